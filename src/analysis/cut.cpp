// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/cut.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "analysis/film_network.hpp"

namespace karvento {

namespace {

using Step = GridStep;

// Any nonzero dx decides left or right before dy is looked at; a zero step falls through to Down.
Direction DirectionOf(Step s)
{
    if (s.dx > 0) return Direction::Right;
    if (s.dx < 0) return Direction::Left;
    return s.dy > 0 ? Direction::Up : Direction::Down;
}

// Seen in the direction of travel: a left turn rotates the step a quarter
// turn anticlockwise, a right turn clockwise.
Step Turned(Step s, Turn t) { return t == Turn::Left ? Step{-s.dy, s.dx} : Step{s.dy, -s.dx}; }

// The sideways step of double and serpentine: right for up/down, up for left/right.
Step Sideways(Direction d) { return d == Direction::Up || d == Direction::Down ? Step{1, 0} : Step{0, 1}; }

// Ordered as the Direction enumerators, so FieldReader::direction can cast a matched index and
// FormatCut can index by the enum value.
constexpr std::array<const char*, 4> kDirectionNames{"up", "down", "left", "right"};

// Every parse failure ends here as a CutError with Reason::Syntax, and its message quotes the
// whole cut text before the reason.
[[noreturn]] void SyntaxError(std::string_view text, const std::string& why)
{
    throw CutError(CutError::Reason::Syntax, "cut \"" + std::string(text) + "\": " + why);
}

// Accepts only a field that is entirely a decimal int, with an optional leading minus. "12" gives
// 12 and "-3" gives -3, while "", "12x", "+5" and values beyond the int range give nullopt.
std::optional<int> WholeNumber(std::string_view field)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    return value;
}

// Splits a cut's text at every colon into string_view fields that point into the caller's text, so
// that text must outlive the reader; each accessor reports a bad field through SyntaxError.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text)
    {
        // Empty fields are kept: "plunge::up" gives "plunge", "" and "up". A text without a colon
        // gives one field, so fields_[0] always exists.
        std::size_t from = 0;
        while (true) {
            const std::size_t colon = text.find(':', from);
            fields_.push_back(text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
            if (colon == std::string_view::npos) break;
            from = colon + 1;
        }
    }
    std::size_t size() const { return fields_.size(); }
    std::string_view operator[](std::size_t k) const { return fields_[k]; }

    // Used for lengths and counts. A non-number is rejected first, then anything below `least`;
    // with least 0, "-1" fails as "must be at least 0".
    int number(std::size_t k, const char* name, int least) const
    {
        const auto value = WholeNumber(fields_[k]);
        if (!value) SyntaxError(text_, std::string(name) + " must be a whole number, not \"" + std::string(fields_[k]) + "\"");
        if (*value < least)
            SyntaxError(text_, std::string(name) + " must be at least " + std::to_string(least) + ", not " + std::to_string(*value));
        return *value;
    }
    // Like number but with no lower bound, since a negative offset or pitch points the other way.
    int sideways(std::size_t k, const char* name) const
    {
        const auto value = WholeNumber(fields_[k]);
        if (!value) SyntaxError(text_, std::string(name) + " must be a whole number, not \"" + std::string(fields_[k]) + "\"");
        return *value;
    }
    // Only the exact lowercase names match; "Up" is refused.
    Direction direction(std::size_t k) const
    {
        for (std::size_t d = 0; d < kDirectionNames.size(); ++d)
            if (fields_[k] == kDirectionNames[d]) return static_cast<Direction>(d);
        SyntaxError(text_, "DIR must be up, down, left or right, not \"" + std::string(fields_[k]) + "\"");
    }
    Turn turn(std::size_t k) const
    {
        if (fields_[k] == "left") return Turn::Left;
        if (fields_[k] == "right") return Turn::Right;
        SyntaxError(text_, "TURN must be left or right, not \"" + std::string(fields_[k]) + "\"");
    }
    // "3,4" sets x to 3 and y to 4. "3" has no comma, and "3,4,5" fails because "4,5" is not a
    // whole number; cut is written only when both parts parse.
    void start(std::size_t k, CutShape& cut) const
    {
        const std::string_view f = fields_[k];
        const std::size_t comma = f.find(',');
        const auto x = comma == std::string_view::npos ? std::nullopt : WholeNumber(f.substr(0, comma));
        const auto y = comma == std::string_view::npos ? std::nullopt : WholeNumber(f.substr(comma + 1));
        if (!x || !y) SyntaxError(text_, "the start cell must be X,Y (two whole numbers), not \"" + std::string(f) + "\"");
        cut.x = *x;
        cut.y = *y;
    }

private:
    std::string_view text_;
    std::vector<std::string_view> fields_;
};

struct Form {
    const char* name;
    CutKind kind;
    const char* usage;
};
// Kept in CutKind order, because FormatCut finds a name by casting the kind to an index; each
// usage string also fixes that kind's field count.
constexpr std::array<Form, 4> kForms{{
    {"plunge", CutKind::Plunge, "plunge:X,Y:DIR:LEN"},
    {"l", CutKind::L, "l:X,Y:DIR:LEN:TURN:LEN2"},
    {"double", CutKind::Double, "double:X,Y:DIR:LEN:OFFSET"},
    {"serpentine", CutKind::Serpentine, "serpentine:X,Y:DIR:LEN:PITCH:COUNT"},
}};

// One more than the colons in the usage: "plunge:X,Y:DIR:LEN" gives 4, "double" gives 5, and "l"
// and "serpentine" give 6.
std::size_t FieldCount(const char* usage)
{
    std::size_t count = 1;
    for (const char* c = usage; *c; ++c) count += *c == ':';
    return count;
}

// Lays out the cut cell by cell on a copy of the film in which every cell cut
// so far is insulator.
class PathBuilder {
public:
    // original_ and cut_ are references, so the film and the shape must outlive the builder; film_
    // is the working copy that leg marks as cut.
    PathBuilder(const Film& film, const CutShape& cut) : original_(film), film_(film), cut_(cut) {}

    // The cell of line n (n sideways steps from X,Y) in X,Y's row or column.
    // Counted in long long: an offset or pitch near the int range must
    // not overflow on its way to "leaves the grid".
    CutCell line_start(long long n, const char* which) const
    {
        const Step side = Sideways(cut_.direction);
        // For example, DIR up with X,Y = 2,4 and n = 3 gives 5,4; a negative n steps the other
        // way.
        const long long x = cut_.x + n * side.dx, y = cut_.y + n * side.dy;
        // The cell is narrowed to int only after check_start has thrown for anything outside the
        // grid.
        check_start(x, y, which);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // The far end of the film along DIR from a cell of line n.
    CutCell opposite_start(long long n, const char* which) const
    {
        CutCell cell = line_start(n, which);
        const Step s = StepOf(cut_.direction);
        // The walk reads original_, so cells already cut do not shorten it. On a column that is
        // resistive from row 0 to row 9, a walk starting at row 2 with DIR up ends at row 9.
        while (original_.inside(cell.x + s.dx, cell.y + s.dy) && IsResistive(original_.at(cell.x + s.dx, cell.y + s.dy)))
            cell = {cell.x + s.dx, cell.y + s.dy};
        return cell;
    }

    // Cuts up to `length` cells from `from` on, stepping by `step`, and
    // returns the last cell cut (or nothing). The laser comes to the first
    // cell from the cell cut before when `continues` (the turn of an L).
    std::optional<CutCell> leg(CutCell from, Step step, int length, bool continues = false)
    {
        std::optional<CutCell> last;
        for (int k = 0; k < length; ++k) {
            // Cells cut earlier were turned into Iso just below, so this test stops a leg at them
            // as well; legs never cross.
            if (!film_.inside(from.x, from.y) || !IsResistive(film_.at(from.x, from.y))) break;
            film_.at(from.x, from.y) = Material::Iso;
            // Only a leg's first cell, unless `continues` is set, is marked as starting a plunge.
            cells_.push_back({from, DirectionOf(step), k > 0 || continues});
            last = from;
            from = {from.x + step.dx, from.y + step.dy};
        }
        // This is nullopt when length is 0, or when the first cell is outside the grid or not
        // resistive.
        return last;
    }

    std::vector<TrackCell> finish()
    {
        // This happens when every leg cut nothing, for example with COUNT 0 or an L whose plunge
        // is empty.
        if (cells_.empty()) throw CutError(CutError::Reason::NoCells, "the cut " + FormatCut(cut_) + " has no cells");
        return std::move(cells_);
    }

private:
    void check_start(long long x, long long y, const char* which) const
    {
        std::string where = std::to_string(x);  // built by appending: g++ 12 warns falsely on "(" + string
        where.append(",").append(std::to_string(y));
        // The bounds test comes first so that original_.at is never reached with a cell outside
        // the grid.
        if (x < 0 || y < 0 || x >= original_.columns || y >= original_.rows)
            throw CutError(CutError::Reason::LeavesGrid,
                           std::string("the cut ") + FormatCut(cut_) + " leaves the grid: " + which + " starts at cell " + where +
                               ", outside the " + std::to_string(original_.columns) + " x " +
                               std::to_string(original_.rows) + " cells");
        // An electrode or insulator cell as a start is refused even though it lies inside the
        // grid.
        if (!IsResistive(original_.at(static_cast<int>(x), static_cast<int>(y))))
            throw CutError(CutError::Reason::StartsOutsideFilm, std::string("the cut ") + FormatCut(cut_) + ": " + which +
                                                                    " starts at cell " + where +
                                                                    ", which is not resistive film");
    }

    const Film& original_;
    Film film_;
    const CutShape& cut_;
    std::vector<TrackCell> cells_;
};

}  // namespace

// Rows count from the bottom, so Up increases y.
GridStep StepOf(Direction d)
{
    switch (d) {
    case Direction::Up: return {0, 1};
    case Direction::Down: return {0, -1};
    case Direction::Left: return {-1, 0};
    case Direction::Right: return {1, 0};
    }
    // Reached only for a value outside the four enumerators.
    return {0, 0};
}

CutShape ParseCut(std::string_view text)
{
    const FieldReader fields(text);
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (fields[0] == f.name) form = &f;
    if (form == nullptr) SyntaxError(text, "the type must be plunge, l, double or serpentine");
    // Once this check passes, every index the kind reads below, up to 5, exists.
    if (fields.size() != FieldCount(form->usage))
        SyntaxError(text, std::string("expected ") + form->usage + " (" + std::to_string(FieldCount(form->usage)) +
                              " fields separated by ':')");

    // 1. The fields every cut has: start cell, direction, first length.
    CutShape cut;
    cut.kind = form->kind;
    fields.start(1, cut);
    cut.direction = fields.direction(2);
    // LEN may be 0. Such a cut parses, but every kind then cuts nothing, so CutTrack refuses it
    // with NoCells.
    cut.length = fields.number(3, "LEN", 0);
    // 2. The fields of each kind.
    switch (cut.kind) {
    case CutKind::Plunge: break;
    case CutKind::L:
        cut.turn = fields.turn(4);
        cut.length2 = fields.number(5, "LEN2", 0);
        break;
    case CutKind::Double: cut.offset = fields.sideways(4, "OFFSET"); break;
    case CutKind::Serpentine:
        cut.pitch = fields.sideways(4, "PITCH");
        // A pitch of 0 would put every plunge in the same line.
        if (cut.pitch == 0) SyntaxError(text, "PITCH must not be 0");
        cut.count = fields.number(5, "COUNT", 0);
        break;
    }
    return cut;
}

std::string FormatCut(const CutShape& cut)
{
    // Indexing both name tables by enum value relies on their order.
    const std::string head = std::string(kForms[static_cast<std::size_t>(cut.kind)].name) + ":" + std::to_string(cut.x) +
                             "," + std::to_string(cut.y) + ":" + kDirectionNames[static_cast<std::size_t>(cut.direction)] +
                             ":" + std::to_string(cut.length);
    switch (cut.kind) {
    case CutKind::Plunge: return head;
    case CutKind::L:
        return head + ":" + (cut.turn == Turn::Left ? "left" : "right") + ":" + std::to_string(cut.length2);
    case CutKind::Double: return head + ":" + std::to_string(cut.offset);
    case CutKind::Serpentine: return head + ":" + std::to_string(cut.pitch) + ":" + std::to_string(cut.count);
    }
    return head;
}

std::vector<CutCell> CutPath(const Film& film, const CutShape& cut)
{
    std::vector<CutCell> cells;
    // The same cells in the same order, with the direction and continuation dropped.
    for (const TrackCell& t : CutTrack(film, cut)) cells.push_back(t.cell);
    return cells;
}

std::vector<TrackCell> CutTrack(const Film& film, const CutShape& cut)
{
    PathBuilder path(film, cut);
    const Step forward = StepOf(cut.direction);
    // Plunges that come from the opposite edge run against DIR.
    const Step back{-forward.dx, -forward.dy};
    switch (cut.kind) {
    case CutKind::Plunge: path.leg(path.line_start(0, "the plunge"), forward, cut.length); break;
    case CutKind::L: {
        // 1. The plunge; 2. from beside its last cell, the leg after the turn.
        const auto corner = path.leg(path.line_start(0, "the plunge"), forward, cut.length);
        if (corner) {
            // For example, DIR up (0,1) with TURN right gives (1,0), so a plunge ending at 2,5
            // continues from 3,5. That side cell is not start-checked; off the grid or off the
            // film, the second leg cuts nothing.
            const Step side = Turned(forward, cut.turn);
            // continues is true because the laser turns at the corner instead of starting a new
            // plunge.
            path.leg({corner->x + side.dx, corner->y + side.dy}, side, cut.length2, true);
        }
        break;
    }
    case CutKind::Double: {
        // Both starts are found on the uncut film, then the plunges are cut.
        const CutCell first = path.line_start(0, "the first plunge");
        // The second plunge starts at the far end of the line `offset` beside X,Y and runs back,
        // stopping at cut cells of the first plunge.
        const CutCell second = path.opposite_start(cut.offset, "the second plunge");
        path.leg(first, forward, cut.length);
        path.leg(second, back, cut.length);
        break;
    }
    case CutKind::Serpentine: {
        std::vector<std::pair<CutCell, Step>> plunges;
        for (int n = 0; n < cut.count; ++n) {
            const std::string which = "plunge " + std::to_string(n + 1);
            const long long line = static_cast<long long>(n) * cut.pitch;
            // Every start is checked before the first plunge is cut. c_str() is used only during
            // the call, while `which` still lives.
            plunges.emplace_back(n % 2 == 0 ? path.line_start(line, which.c_str())
                                            : path.opposite_start(line, which.c_str()),
                                 n % 2 == 0 ? forward : back);
        }
        // Later plunges stop at cells that earlier ones cut.
        for (const auto& [start, step] : plunges) path.leg(start, step, cut.length);
        break;
    }
    }
    return path.finish();
}

}  // namespace karvento
