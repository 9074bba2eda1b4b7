// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/trim_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "analysis/film_solver.hpp"
#include "analysis/trim_quality.hpp"

namespace karvento {

namespace {

// True only for a cell on the grid whose material is resistive. Cells off the grid count as not
// film, so the width walk below stops at the film's edge.
bool Film_(const Film& film, int i, int j) { return film.inside(i, j) && IsResistive(film.at(i, j)); }

// Where a cut may come in: a film cell whose neighbour against the
// direction is neither film nor an electrode, and the width of the film
// along the direction from there.
struct Entry {
    int x = 0, y = 0;
    Direction direction = Direction::Up;
    int width = 0;  // cells of film from the entry on in the direction
};

// Runs once per direction. It collects every resistive cell whose cell one step back is off the
// grid or of material Iso. Any other material behind a cell blocks entry there. Directions with no
// entries are dropped, so an edge index counts only the directions that have entries, not a fixed
// direction.
std::vector<std::vector<Entry>> EntriesOf(const Film& film)
{
    std::vector<std::vector<Entry>> by_direction;
    for (Direction d : {Direction::Up, Direction::Down, Direction::Right, Direction::Left}) {
        const GridStep s = StepOf(d);
        std::vector<Entry> entries;
        // Along the edge: columns for up and down, rows for left and right.
        for (int i = 0; i < film.columns; ++i)
            for (int j = 0; j < film.rows; ++j) {
                if (!Film_(film, i, j)) continue;
                const int bx = i - s.dx, by = j - s.dy;
                if (film.inside(bx, by) && film.at(bx, by) != Material::Iso) continue;
                int width = 0;
                // Counts the unbroken resistive cells from the entry onward. For example, an entry
                // at (3, 0) going Up through film rows 0 to 9 gives width 10.
                for (int x = i, y = j; Film_(film, x, y); x += s.dx, y += s.dy) ++width;
                entries.push_back({i, j, d, width});
            }
        const bool vertical = d == Direction::Up || d == Direction::Down;
        // The sort runs along the edge: column then row for vertical cuts, row then column for
        // horizontal ones. Adjacent indices are then adjacent starts, which the walk in PlanTrim
        // relies on when it steps the index.
        std::sort(entries.begin(), entries.end(), [vertical](const Entry& a, const Entry& b) {
            return vertical ? std::tie(a.x, a.y) < std::tie(b.x, b.y) : std::tie(a.y, a.x) < std::tie(b.y, b.x);
        });
        if (!entries.empty()) by_direction.push_back(std::move(entries));
    }
    return by_direction;
}

// The deepest plunge the depth rule allows from an entry.
int DeepestOf(const Entry& e, double max_depth) { return static_cast<int>(std::floor(max_depth * e.width + 1e-9)); }

// One candidate in the search space: the entry (edge, index), and the
// parameters of its kind.
struct Candidate {
    CutKind kind = CutKind::Plunge;
    int edge = 0, index = 0;
    int length = 0;     // plunge length (L, double, serpentine)
    int turn = 0;       // L: 0 left, 1 right
    int side = 0;       // offset or pitch (signed)
    // The ordering key for the memo map. A plunge candidate carries zeros in length, turn and
    // side, so each entry has exactly one plunge key.
    auto key() const { return std::tie(kind, edge, index, length, turn, side); }
    friend bool operator<(const Candidate& a, const Candidate& b) { return a.key() < b.key(); }
};

class Planner {
public:
    // When the uncut film fails to compute, r0_ and the uncut figures stay 0. Callers must check
    // status() before calling Evaluate.
    Planner(const Film& film, const TrimPlanOptions& options) : film_(film), options_(options), entries_(EntriesOf(film))
    {
        status_ = base_.compute(film);
        if (status_ != FilmStatus::Ok) return;
        r0_ = base_.resistance();
        // These uncut figures are the baseline for every plan's noise rise and tip factor.
        const FlowFigures uncut = FlowFiguresOf(film, base_.solve().potential, 1.0);
        a_eff0_ = uncut.a_eff;
        tip0_ = uncut.tip_power;
    }

    FilmStatus status() const { return status_; }
    double r0() const { return r0_; }
    int tried() const { return tried_; }
    const std::vector<std::vector<Entry>>& entries() const { return entries_; }

    // The cut a candidate stands for (its lengths as long as the film allows).
    CutShape CutOf(const Candidate& c) const
    {
        const Entry& e = entries_[static_cast<std::size_t>(c.edge)][static_cast<std::size_t>(c.index)];
        CutShape cut;
        cut.kind = c.kind;
        cut.x = e.x;
        cut.y = e.y;
        cut.direction = e.direction;
        // columns + rows serves as an open-ended second leg or plunge count. Evaluate stops at the
        // first cell that reaches the rise, and Trimmed cuts the shape down to it.
        const int far = film_.columns + film_.rows;
        switch (c.kind) {
        // A plunge ignores c.length and goes as deep as the depth rule allows. Its stopping point
        // comes from Evaluate.
        case CutKind::Plunge: cut.length = DeepestOf(e, options_.max_depth); break;
        case CutKind::L:
            cut.length = c.length;
            cut.turn = c.turn == 0 ? Turn::Left : Turn::Right;
            cut.length2 = far;
            break;
        case CutKind::Double:
            cut.length = c.length;
            cut.offset = c.side;
            break;
        case CutKind::Serpentine:
            cut.length = c.length;
            cut.pitch = c.side;
            cut.count = far;
            break;
        }
        return cut;
    }

    std::optional<TrimPlan> Evaluate(const Candidate& c)
    {
        // Misses are cached as well as successes. A candidate the walk revisits therefore costs no
        // second solve, and tried_ counts only fresh evaluations.
        const auto known = memo_.find(c);
        if (known != memo_.end()) return known->second;
        const std::optional<TrimPlan> plan = Evaluate(CutOf(c));
        memo_[c] = plan;
        return plan;
    }

    std::optional<TrimPlan> Evaluate(const CutShape& cut)
    {
        // Counted for every shape tried, including ones whose path does not fit.
        ++tried_;
        std::vector<CutCell> path;
        try {
            path = CutPath(film_, cut);
        } catch (const CutError&) {
            return std::nullopt;
        }
        // The trimmer stops at the target: the cut ends where the lowest
        // part reaches it, and must not cross more than the rule allows
        // before.
        const std::vector<double> depths = CutDepths(film_, path, cut.direction);
        // With r0_ = 100 and the default rise 1/0.7, the target is about 142.86.
        const double needed = r0_ * options_.rise;
        // Each evaluation starts from a copy of the uncut factorisation and cuts the path one cell
        // at a time. Only the resistance is recomputed until the target is reached.
        FilmSolver solver = base_.clone();
        for (std::size_t n = 0; n < path.size(); ++n) {
            // The depth rule is checked before each cell is cut. A path that crosses more than
            // max_depth before reaching the target yields no plan.
            if (depths[n] > options_.max_depth + 1e-12) return std::nullopt;
            if (solver.cut({path[n]}, CutSolve::Resistance) != FilmStatus::Ok) return std::nullopt;
            const double r = solver.resistance();
            if (r < needed) continue;
            TrimPlan plan;
            plan.cut = Trimmed(cut, static_cast<int>(n + 1));
            // If Trimmed turned the cut into a plunge, the plan is dropped here. The plunge
            // candidate of the same entry already covers it, so dropping it avoids a duplicate
            // under another kind.
            if (plan.cut.kind != cut.kind) return std::nullopt;  // another kind's plan
            plan.cut_length = static_cast<int>(n + 1);
            plan.rise = r / r0_;
            plan.depth = depths[n];
            // A full potential solve happens only once, at the stopping cell, to get the flow
            // figures.
            const FlowFigures now = FlowFiguresOf(solver.film(), solver.solve().potential, 1.0);
            plan.noise_db = NoiseRiseDb(a_eff0_, now.a_eff);
            plan.tip_factor = now.tip_power / tip0_;
            return plan;
        }
        return std::nullopt;
    }

private:
    // The cut shortened to the first `cells` of its path; a cut that
    // reaches the rise within its first plunge becomes a plunge (that
    // kind's plan, not this one's).
    CutShape Trimmed(CutShape cut, int cells) const
    {
        CutShape first = cut;
        first.kind = CutKind::Plunge;
        if (cut.kind != CutKind::Plunge && cells <= static_cast<int>(CutPath(film_, first).size())) {
            first.length = cells;
            return first;
        }
        switch (cut.kind) {
        case CutKind::Plunge: cut.length = cells; break;
        case CutKind::L: cut.length2 = cells - static_cast<int>(CutPath(film_, first).size()); break;
        case CutKind::Double: break;  // both plunges as planned: the trimmer stops in the second
        case CutKind::Serpentine: {
            // As many plunges as the path needs.
            int count = 1;
            // Counts start at 1 and grow until the path has at least `cells` cells, capped at
            // cut.count.
            for (int used = 0; count < cut.count; ++count) {
                CutShape some = cut;
                some.count = count;
                used = static_cast<int>(CutPath(film_, some).size());
                if (used >= cells) break;
            }
            cut.count = count;
            break;
        }
        }
        return cut;
    }

    const Film& film_;
    TrimPlanOptions options_;
    std::vector<std::vector<Entry>> entries_;
    FilmStatus status_ = FilmStatus::NotComputed;
    FilmSolver base_;  // the uncut film, cloned for every cut
    double r0_ = 0, a_eff0_ = 0, tip0_ = 0;
    int tried_ = 0;
    std::map<Candidate, std::optional<TrimPlan>> memo_;
};

// Rounds to hundredths as an integer: 1.231 and 1.234 both give 123 and tie, so the next key
// decides. Non-finite values rank last.
long long Rounded(double v) { return std::isfinite(v) ? std::llround(v * 100.0) : std::numeric_limits<long long>::max(); }

}  // namespace

bool RanksBefore(const TrimPlan& a, const TrimPlan& b)
{
    // Comparison is lexicographic. The formatted cut breaks the remaining ties, so two plans with
    // different text are never equal.
    return std::make_tuple(Rounded(a.noise_db), Rounded(a.tip_factor), a.cut_length, FormatCut(a.cut)) <
           std::make_tuple(Rounded(b.noise_db), Rounded(b.tip_factor), b.cut_length, FormatCut(b.cut));
}

std::optional<TrimPlan> EvaluatePlan(const Film& film, const CutShape& cut, const TrimPlanOptions& options)
{
    // A fresh Planner is built on every call, so the uncut film is factorised again for each cut.
    Planner planner(film, options);
    if (planner.status() != FilmStatus::Ok) return std::nullopt;
    return planner.Evaluate(cut);
}

namespace {

// Every value of each parameter of a candidate of `kind` from entry
// (edge, index): lengths 1 … deepest, turns, offsets and pitches.
struct Domain {
    std::vector<int> lengths, turns, sides;
};

Domain DomainOf(CutKind kind, const Entry& e, const TrimPlanOptions& options)
{
    Domain d;
    const int deepest = DeepestOf(e, options.max_depth);
    switch (kind) {
    case CutKind::Plunge:
        // Plunges need a single dummy value in each list, because CutOf ignores them.
        d.lengths = {0};
        d.turns = {0};
        d.sides = {0};
        return d;
    case CutKind::L: d.turns = {0, 1}; d.sides = {0}; break;
    case CutKind::Double:
        d.turns = {0};
        // Offsets ±1 to ±kMaxPlanOffset, with zero excluded.
        for (int o = -kMaxPlanOffset; o <= kMaxPlanOffset; ++o)
            if (o != 0) d.sides.push_back(o);
        break;
    case CutKind::Serpentine:
        d.turns = {0};
        for (int p = -kMaxPlanPitch; p <= kMaxPlanPitch; ++p)
            if (std::abs(p) >= 2) d.sides.push_back(p);
        break;
    }
    // When deepest is 0 the lengths list is empty, so that entry yields no L, double or serpentine
    // candidates.
    for (int l = 1; l <= deepest; ++l) d.lengths.push_back(l);
    return d;
}

// Every `stride`-th value, and the last.
std::vector<int> Sample(const std::vector<int>& values, std::size_t stride)
{
    std::vector<int> out;
    // For values 1 to 10, stride 3 gives 1, 4, 7, 10 and stride 4 gives 1, 5, 9, 10.
    for (std::size_t i = 0; i < values.size(); i += stride) out.push_back(values[i]);
    if (!values.empty() && out.back() != values.back()) out.push_back(values.back());
    return out;
}

}  // namespace

TrimPlanResult PlanTrim(const Film& film, const TrimPlanOptions& options, std::stop_token stop)
{
    TrimPlanResult result;
    Planner planner(film, options);
    result.status = planner.status();
    if (result.status != FilmStatus::Ok) return result;
    result.r0 = planner.r0();
    const auto& entries = planner.entries();

    std::map<Candidate, TrimPlan> found;
    // Returns true only when a plan was found and stored. A stop request sets cancelled and
    // returns false before any solve.
    const auto consider = [&](const Candidate& c) -> bool {
        if (stop.stop_requested()) {
            result.cancelled = true;
            return false;
        }
        if (c.edge < 0 || c.edge >= static_cast<int>(entries.size())) return false;
        if (c.index < 0 || c.index >= static_cast<int>(entries[static_cast<std::size_t>(c.edge)].size())) return false;
        const std::optional<TrimPlan> plan = planner.Evaluate(c);
        if (plan) found.emplace(c, *plan);
        return plan.has_value();
    };
    const auto entry = [&](const Candidate& c) -> const Entry& {
        return entries[static_cast<std::size_t>(c.edge)][static_cast<std::size_t>(c.index)];
    };

    for (CutKind kind : {CutKind::Plunge, CutKind::L, CutKind::Double, CutKind::Serpentine}) {
        // 1. Every candidate (exhaustive), or every plunge and a coarse
        //    sample of the others.
        std::vector<Candidate> seeds;
        for (int edge = 0; edge < static_cast<int>(entries.size()); ++edge) {
            const auto& line = entries[static_cast<std::size_t>(edge)];
            // For a line of 40 entries the stride is 5, giving starts 0, 5, …, 35. Lines shorter
            // than 16 entries are taken whole.
            const std::size_t entry_stride = options.exhaustive ? 1 : std::max<std::size_t>(1, line.size() / 8);
            for (std::size_t index = 0; index < line.size(); index += entry_stride) {
                const Domain d = DomainOf(kind, line[index], options);
                // For deepest 9 the stride is 3, giving lengths 1, 4, 7 and 9.
                const std::size_t length_stride = options.exhaustive ? 1 : std::max<std::size_t>(1, d.lengths.size() / 3);
                const std::size_t side_stride = options.exhaustive ? 1 : 4;
                for (int length : Sample(d.lengths, length_stride))
                    for (int turn : d.turns)
                        for (int side : Sample(d.sides, side_stride)) {
                            const Candidate c{kind, edge, static_cast<int>(index), length, turn, side};
                            consider(c);
                            if (result.cancelled) return result;
                        }
            }
        }
        if (options.exhaustive) continue;
        // 2. From the best few of this kind, walk to neighbours while that
        //    improves the plan, with steps halving down to one.
        std::vector<std::pair<Candidate, TrimPlan>> ranked;
        // found also holds plans of earlier kinds, so only this kind's plans are ranked.
        for (const auto& [c, plan] : found)
            if (c.kind == kind) ranked.push_back({c, plan});
        std::sort(ranked.begin(), ranked.end(),
                  [](const auto& a, const auto& b) { return RanksBefore(a.second, b.second); });
        if (ranked.size() > 4) ranked.resize(4);
        // at and best are copies, so the walk moves them without touching ranked.
        for (auto [at, best] : ranked) {
            const auto& line = entries[static_cast<std::size_t>(at.edge)];
            // For a line of 64 entries the steps are 4, 2 and 1. The same step also moves the
            // length and the side.
            for (int step = std::max<int>(1, static_cast<int>(line.size()) / 16); step >= 1; step /= 2) {
                // Repeats at one step size while any neighbour improves. The neighbours are built
                // from the position at the start of each pass.
                for (bool moved = true; moved;) {
                    moved = false;
                    std::vector<Candidate> near;
                    for (int s : {-step, step}) {
                        Candidate c = at;
                        c.index += s;
                        near.push_back(c);
                        c = at;
                        c.length += s;
                        if (kind != CutKind::Plunge) near.push_back(c);
                        c = at;
                        c.side += s;
                        // Side moves stay inside DomainOf's rules: nonzero, a pitch of at least 2,
                        // and within the offset or pitch limit.
                        if (kind != CutKind::L && kind != CutKind::Plunge && c.side != 0 && (kind != CutKind::Serpentine || std::abs(c.side) >= 2) &&
                            std::abs(c.side) <= (kind == CutKind::Double ? kMaxPlanOffset : kMaxPlanPitch))
                            near.push_back(c);
                    }
                    if (kind == CutKind::L) {
                        Candidate c = at;
                        c.turn = 1 - c.turn;
                        near.push_back(c);
                    }
                    for (const Candidate& c : near) {
                        if (c.index < 0 || c.index >= static_cast<int>(line.size())) continue;
                        // Lengths outside 1 to the entry's deepest are skipped. entry(c) uses the
                        // same edge as at.
                        if (kind != CutKind::Plunge && (c.length < 1 || c.length > DeepestOf(entry(c), options.max_depth)))
                            continue;
                        if (!consider(c)) {
                            if (result.cancelled) return result;
                            continue;
                        }
                        // Present because consider returned true only after storing the plan.
                        const TrimPlan& plan = found.at(c);
                        if (RanksBefore(plan, best)) {
                            best = plan;
                            at = c;
                            moved = true;
                        }
                    }
                }
            }
        }
    }

    // 3. The best distinct plans.
    std::vector<TrimPlan> plans;
    std::set<std::string> seen;
    // Different candidates can be trimmed to the same shape. Only the first in candidate order is
    // kept for each formatted cut.
    for (const auto& [c, plan] : found)
        if (seen.insert(FormatCut(plan.cut)).second) plans.push_back(plan);
    std::sort(plans.begin(), plans.end(), RanksBefore);
    if (plans.size() > options.keep) plans.resize(options.keep);
    result.plans = std::move(plans);
    // Counts shapes evaluated, including those that failed, but not memo hits.
    result.tried = planner.tried();
    return result;
}

}  // namespace karvento
