// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/dxf_import.hpp"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <sys/stat.h>

#include "io/import_error.hpp"

namespace karvento {

// Returns µm per named unit, e.g. "mil" gives 25.4, a thousandth of 25400; any other name throws
// ImportBadUnits naming it.
double UnitFromName(std::string_view name)
{
    if (name == "mm") return 1000;
    if (name == "cm") return 10000;
    if (name == "um" || name == "µm") return 1;
    if (name == "inch" || name == "in") return 25400;
    if (name == "mil") return 25.4;
    throw ImportError(MessageId::ImportBadUnits, {std::string(name)});
}

std::string ReadWholeFile(const std::string& path, std::size_t limit)
{
    // stat comes first so a missing path and a directory each get their own message before the
    // file is opened.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw ImportError(MessageId::ImportCannotRead, {path, std::strerror(errno)});
    if (S_ISDIR(st.st_mode)) throw ImportError(MessageId::ImportCannotRead, {path, PlainText(MessageId::FileIsDirectory, Language::English)});
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImportError(MessageId::ImportCannotRead, {path, std::strerror(errno)});
    std::string data;
    char buffer[65536];
    // The final partial chunk makes read fail but leaves gcount above 0, so it is still appended;
    // the next pass reads 0 bytes and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
        // The check follows each 64 KiB chunk, so at most limit + 65536 bytes are held; limit >>
        // 20 gives whole MiB, e.g. 8,388,608 bytes shows as 8.
        if (data.size() > limit) throw ImportError(MessageId::ImportTooLarge, {std::to_string(limit >> 20)});
    }
    // Only bad() marks a read error; eof and fail are expected at the end.
    if (in.bad()) throw ImportError(MessageId::ImportCannotRead, {path, PlainText(MessageId::FileReadError, Language::English)});
    return data;
}

namespace {

// dxflib reads lines into a buffer of this many characters.
constexpr std::size_t kLongestLine = 1000;

// The group codes whose values dxflib reads as numbers: reals, integers.
bool RealGroup(long c)
{
    // Codes in these ranges must hold a real number, checked by IsNumber.
    return (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
           (c >= 1010 && c <= 1059);
}
bool IntegerGroup(long c)
{
    return (c >= 60 && c <= 99) || (c >= 160 && c <= 179) || (c >= 270 && c <= 299) || (c >= 370 && c <= 389) ||
           (c >= 400 && c <= 409) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || (c >= 1060 && c <= 1071);
}

// dxflib takes "nan", "ten" for 0 and "1O" for 1; a value is a number here
// only when all of it is one: digits with an optional sign, for a real a
// decimal point (or comma, which dxflib reads as one) and an exponent, and
// finite.
bool IsNumber(std::string_view v, bool real)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        return i - from;
    };
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t mantissa = digits();
    // An integer is an optional sign and 1 to 18 digits, nothing else: "12" passes, "1.0" and "-"
    // do not.
    if (!real) return mantissa > 0 && mantissa <= 18 && i == v.size();
    if (i < v.size() && (v[i] == '.' || v[i] == ',')) {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point suffice: ".5" and "5." pass, "." does not.
    if (mantissa == 0) return false;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        // An exponent needs digits: "1e" is refused.
        if (digits() == 0) return false;
    }
    if (i != v.size()) return false;
    std::string text(v);
    std::replace(text.begin(), text.end(), ',', '.');
    // strtod reads the comma as a point after the replacement, so "1,5" becomes 1.5; "1e999"
    // overflows to infinity and is refused.
    return std::isfinite(std::strtod(text.c_str(), nullptr));
}

// Checks what dxflib would misread: a count larger than the file could
// hold (dxflib sizes its vertex, knot and control-point arrays from the
// counts an entity announces) and a value of a numeric group that is no
// number, naming the line. Returns normally when the text is plausible.
void CheckText(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Using ≤ includes the piece after a final newline as one more (empty) line.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Length is checked before trimming, so leading blanks count; the number reported is
        // 1-based.
        if (line.size() > kLongestLine)
            throw ImportError(MessageId::ImportDxfLineTooLong, {std::to_string(lines.size() + 1), std::to_string(kLongestLine)});
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // Trailing \r is trimmed, so CRLF files split like LF files.
        lines.push_back(line);
        start = end + 1;
    }
    std::string_view entity;
    // Lines go in pairs, group code then value; a code line that is not a number parses as 0 and
    // is taken as an entity start.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const long code = std::strtol(std::string(lines[i]).c_str(), nullptr, 10);
        const std::string_view value = lines[i + 1];
        if (code == 0) {
            if (value == "EOF") break;
            entity = value;
            continue;
        }
        if ((RealGroup(code) || IntegerGroup(code)) && !IsNumber(value, RealGroup(code)))
            throw ImportError(MessageId::ImportDxfBadNumber, {std::to_string(i + 2), std::string(value.substr(0, 40))});
        const bool count = (entity == "LWPOLYLINE" && code == 90) ||
                           (entity == "SPLINE" && (code == 72 || code == 73 || code == 74)) ||
                           (entity == "LEADER" && code == 76);
        if (!count) continue;
        const long n = std::strtol(std::string(value).c_str(), nullptr, 10);
        // Every announced item needs at least one line, so a count above the file's line count
        // cannot be filled: a 200-line file announcing a billion vertices is refused.
        if (n > static_cast<long>(lines.size())) throw ImportError(MessageId::ImportDxfCount, {std::to_string(i + 2), std::to_string(n)});
    }
}

// One entity's outline; order is the contour count when it was started, so later entities get
// larger numbers, used to sort shapes into file order.
struct Contour {
    std::string layer;
    int order = 0;
    std::vector<Ring> rings;  // one for a contour, the loops of a hatch
    bool hatch = false;
};

// Receives dxflib's callbacks. Each entity callback first calls finish() to close the entity still
// open; start() pushes the new contour, and contours.back() is the one being filled.
class Collector : public DL_CreationAdapter {
public:
    std::vector<Contour> contours;
    std::vector<std::string> comments;
    // Stays −1 when the file has no $INSUNITS, which InsunitsMicrometres turns into 0.
    int insunits = -1;

    void setVariableInt(const std::string& key, int value, int) override
    {
        if (key == "$INSUNITS") insunits = value;
    }
    void addComment(const std::string& comment) override { comments.push_back(comment); }

    void addBlock(const DL_BlockData&) override
    {
        // Closing first keeps an open polyline outside the block from being dropped with it.
        finish();
        in_block_ = true;
    }
    void endBlock() override
    {
        finish();
        in_block_ = false;
    }

    // Vertices arrive later through addVertex; the ring is built in finish(), on endSequence or
    // the next entity.
    void addPolyline(const DL_PolylineData& data) override
    {
        finish();
        if (!wanted()) return;
        // Bits 16 and 64: 3D meshes and polyface meshes, not outlines.
        if (data.flags & (16 | 64)) return;
        polyline_ = true;
        // Bit 1 of the flags marks a closed polyline.
        closed_ = (data.flags & 1) != 0;
        vertices_.clear();
        start(false);
    }
    void addVertex(const DL_VertexData& data) override
    {
        // Vertices of a skipped polyline (mesh, block, paper space) are ignored.
        if (polyline_) vertices_.push_back({data.x, data.y, data.bulge});
    }
    void endSequence() override { finish(); }

    void addCircle(const DL_CircleData& data) override
    {
        finish();
        // Also refuses a NaN radius.
        if (!wanted() || !(data.radius > 0)) return;
        start(false);
        contours.back().rings.push_back(Circle(Map({data.cx, data.cy}), data.radius));
        Spend(contours.back().rings.back().size());
    }
    void addEllipse(const DL_EllipseData& data) override
    {
        finish();
        // Only ellipses whose parameter span reaches a full turn are kept.
        if (!wanted() || std::abs(data.angle2 - data.angle1) < 2 * std::numbers::pi - 1e-9) return;
        start(false);
        Ring ring;
        AppendEllipse(ring, data.cx, data.cy, data.mx, data.my, data.ratio, 0, 2 * std::numbers::pi);
        Spend(ring.size());
        // The ring is traced in file coordinates, then mirrored as a whole.
        contours.back().rings.push_back(Mapped(ring));
    }
    void addSolid(const DL_SolidData& data) override { AddQuad(data); }
    void addTrace(const DL_TraceData& data) override { AddQuad(data); }

    void addHatch(const DL_HatchData&) override
    {
        finish();
        if (!wanted()) return;
        // Each hatch loop becomes a ring of this one contour.
        hatch_ = true;
        start(true);
    }
    void addHatchLoop(const DL_HatchLoopData&) override
    {
        if (hatch_) contours.back().rings.emplace_back();
    }
    void addHatchEdge(const DL_HatchEdgeData& e) override
    {
        // Edges before the first loop have no ring and are dropped.
        if (!hatch_ || contours.back().rings.empty()) return;
        Ring& ring = contours.back().rings.back();
        Ring local;
        // counted holds the points already charged to Spend, so the charge after the switch covers
        // only the rest.
        std::size_t counted = 0;
        switch (e.type) {
        case 0:  // a polyline loop: x, y and an optional bulge per vertex
            for (std::size_t i = 0; i < e.vertices.size(); ++i) {
                const auto& v = e.vertices[i];
                const auto& w = e.vertices[(i + 1) % e.vertices.size()];
                if (v.size() < 2 || w.size() < 2) continue;
                // The modulo joins the last vertex back to the first, closing the loop.
                AppendBulge(local, {v[0], v[1]}, {w[0], w[1]}, v.size() > 2 ? v[2] : 0.0);
                Spend(local.size() - counted);
                counted = local.size();
            }
            break;
        // A line edge adds only its start; the next edge's start ends it.
        case 1: local.push_back({e.x1, e.y1}); break;
        case 2: {
            if (!(e.radius > 0)) break;
            const auto [a0, a1] = EdgeAngles(e);
            AppendArc(local, {e.cx, e.cy}, e.radius, a0, a1);
            break;
        }
        case 3: {
            const auto [a0, a1] = EdgeAngles(e);
            AppendEllipse(local, e.cx, e.cy, e.mx, e.my, e.ratio, a0, a1);
            break;
        }
        case 4: {
            // Fit points are taken when present, otherwise the control points, as plain polygon
            // vertices.
            const auto& points = e.fitPoints.empty() ? e.controlPoints : e.fitPoints;
            for (const auto& p : points)
                if (p.size() >= 2) local.push_back({p[0], p[1]});
            break;
        }
        default: break;
        }
        Spend(local.size() - counted);
        const Ring mapped = Mapped(local);
        ring.insert(ring.end(), mapped.begin(), mapped.end());
    }

    void endEntity() override { finish(); }

    // Ends whatever entity is being collected.
    void finish()
    {
        if (polyline_) {
            polyline_ = false;
            Ring ring;
            const std::size_t n = vertices_.size();
            // A polyline that returns to its start is closed as well.
            std::size_t count = n;
            // A last vertex equal to the first is dropped and the polyline closed: a square given
            // as 5 vertices becomes 4, closed.
            if (n > 2 && vertices_[0].x == vertices_[n - 1].x && vertices_[0].y == vertices_[n - 1].y) {
                closed_ = true;
                count = n - 1;
            }
            // An open polyline yields no ring and its contour is removed below.
            if (closed_ && count >= 2)
                for (std::size_t i = 0; i < count; ++i) {
                    const Vertex& v = vertices_[i];
                    const Vertex& w = vertices_[(i + 1) % count];
                    const std::size_t before = ring.size();
                    AppendBulge(ring, {v.x, v.y}, {w.x, w.y}, v.bulge);
                    Spend(ring.size() - before);
                }
            // Fewer than 3 points enclose nothing, so the contour pushed by start() is removed.
            if (ring.size() >= 3)
                contours.back().rings.push_back(Mapped(ring));
            else
                contours.pop_back();
        }
        if (hatch_) {
            hatch_ = false;
            // Loops with fewer than 3 points are dropped, and the hatch with them when none is
            // left.
            std::erase_if(contours.back().rings, [](const Ring& r) { return r.size() < 3; });
            if (contours.back().rings.empty()) contours.pop_back();
        }
    }

private:
    struct Vertex {
        double x, y, bulge;
    };

    // Entities inside block definitions or in paper space are skipped.
    bool wanted() { return !in_block_ && !getAttributes().isInPaperSpace(); }

    // Counts the points the drawing has become; refuses it beyond the limit.
    void Spend(std::size_t points)
    {
        // The total runs over the whole file; the throw comes once it exceeds kDrawingPointLimit.
        points_ += points;
        if (points_ > kDrawingPointLimit) throw ImportError(MessageId::ImportTooManyPoints, {std::to_string(kDrawingPointLimit)});
    }

    // The angles of an arc or elliptic edge of a hatch, the end within one
    // turn of the start in the edge's direction. Clockwise arcs keep their
    // angles counter-clockwise from a mirrored x axis.
    static std::pair<double, double> EdgeAngles(const DL_HatchEdgeData& e)
    {
        constexpr double kTurn = 2 * std::numbers::pi;
        // For a clockwise edge both angles are negated; fmod keeps the start within one turn of 0.
        const double a0 = std::fmod(e.ccw ? e.angle1 : -e.angle1, kTurn);
        return {a0, ArcEnd(a0, e.ccw ? e.angle2 : -e.angle2, e.ccw)};
    }

    void start(bool hatch)
    {
        Contour c;
        c.layer = getAttributes().getLayer();
        c.order = static_cast<int>(contours.size());
        c.hatch = hatch;
        contours.push_back(std::move(c));
        const DL_Extrusion* e = getExtrusion();
        // The mirroring decided here applies to every point added until the next start().
        mirrored_ = e != nullptr && e->getDirection()[2] < 0;
    }

    // An entity whose extrusion points down has its x axis mirrored.
    Point Map(Point p) const { return mirrored_ ? Point{-p.x, p.y} : p; }
    Ring Mapped(const Ring& r) const
    {
        Ring out;
        out.reserve(r.size());
        for (const Point& p : r) out.push_back(Map(p));
        return out;
    }

    // Each point u of the unit arc is mapped onto major axis (mx, my) and minor axis ratio·(−my,
    // mx): mx = 2, my = 0, ratio 0.5 and u = (0, 1) give (cx, cy + 1).
    static void AppendEllipse(Ring& ring, double cx, double cy, double mx, double my, double ratio, double t0, double t1)
    {
        Ring unit;
        AppendArc(unit, {0, 0}, 1, t0, t1);
        for (const Point& u : unit)
            ring.push_back({cx + u.x * mx - u.y * ratio * my, cy + u.x * my + u.y * ratio * mx});
    }

    void AddQuad(const DL_TraceData& d)
    {
        finish();
        if (!wanted()) return;
        start(false);
        // The corners go 1, 2, 4, 3 around; a triangle repeats corner 3.
        Ring ring{{d.x[0], d.y[0]}, {d.x[1], d.y[1]}, {d.x[3], d.y[3]}, {d.x[2], d.y[2]}};
        // A triangle's fourth corner repeats its third, so the duplicate is dropped.
        if (ring[2] == ring[3]) ring.pop_back();
        Spend(ring.size());
        // A ring of zero area, such as collinear corners, is removed with its contour.
        if (std::abs(SignedArea(ring)) > 0)
            contours.back().rings.push_back(Mapped(ring));
        else
            contours.pop_back();
    }

    bool in_block_ = false;
    bool polyline_ = false, closed_ = false, hatch_ = false, mirrored_ = false;
    std::vector<Vertex> vertices_;
    std::size_t points_ = 0;
};

// µm per unit of $INSUNITS; 0 for none or an unknown code.
double InsunitsMicrometres(int code)
{
    switch (code) {
    case 1: return 25400;        // inch
    case 2: return 304800;       // foot
    case 4: return 1000;         // mm
    case 5: return 10000;        // cm
    case 6: return 1e6;          // m
    case 8: return 0.0254;       // microinch
    case 9: return 25.4;         // mil
    case 13: return 1;           // µm
    case 14: return 100000;      // dm
    // An unknown or missing code gives 0, so ReadDxf falls back to 1000 µm.
    default: return 0;
    }
}

const char* InsunitsName(int code)
{
    switch (code) {
    case 1: return "inch";
    case 2: return "ft";
    case 4: return "mm";
    case 5: return "cm";
    case 6: return "m";
    case 8: return "microinch";
    case 9: return "mil";
    case 13: return "um";
    case 14: return "dm";
    // Unknown codes are named "mm", matching the 1000 µm fallback in ReadDxf.
    default: return "mm";
    }
}

// Settings a file exported by this program carries in comments:
// "karvento pitch P" and "karvento setting KEY VALUE".
void ReadCarriedSettings(const std::vector<std::string>& comments, Geometry& g)
{
    for (const std::string& c : comments) {
        // 15 and 17 are the lengths of the two prefixes; a later pitch comment overrides an
        // earlier one.
        if (c.rfind("karvento pitch ", 0) == 0) g.pitch_um = std::strtod(c.c_str() + 15, nullptr);
        if (c.rfind("karvento setting ", 0) == 0) g.settings.push_back(c.substr(17));
    }
    // A pitch that is not finite or is negative becomes 0.
    if (!std::isfinite(g.pitch_um) || g.pitch_um < 0) g.pitch_um = 0;
}

}  // namespace

Geometry ReadDxf(std::string_view text, double unit_um)
{
    if (text.rfind("AutoCAD Binary DXF", 0) == 0) throw ImportError(MessageId::ImportDxfBinary);
    if (text.find('\0') != std::string_view::npos)
        throw ImportError(MessageId::ImportDxfUnreadable, {PlainText(MessageId::FileNulByte, Language::English)});
    // Counts and numbers are checked before dxflib reads the text.
    CheckText(text);

    Collector collector;
    try {
        DL_Dxf dxf;
        std::istringstream stream{std::string(text)};
        dxf.in(stream, &collector);
        // Closes an entity still open when the file ends.
        collector.finish();
    } catch (const ImportError&) {
        // Import errors from the collector, such as the point limit, pass unchanged; other
        // exceptions become ImportDxfUnreadable.
        throw;
    } catch (const std::exception& e) {
        throw ImportError(MessageId::ImportDxfUnreadable, {e.what()});
    }

    Geometry g;
    ReadCarriedSettings(collector.comments, g);
    const double file_unit = InsunitsMicrometres(collector.insunits);
    // The caller's unit wins when positive, then $INSUNITS, then 1000 µm: $INSUNITS 1 with no
    // override gives 25400 µm per unit.
    const double unit = unit_um > 0 ? unit_um : (file_unit > 0 ? file_unit : 1000);
    // The unit name is left empty when the caller's unit was used.
    g.units = unit_um > 0 ? "" : InsunitsName(collector.insunits);

    // Contours of a layer nest; each shape is painted where its outer
    // contour came in the file.
    std::map<std::string, std::vector<const Contour*>> by_layer;
    // std::map walks layers by name; the later sort restores file order.
    for (const Contour& c : collector.contours)
        if (!c.hatch) by_layer[c.layer].push_back(&c);
    std::vector<std::pair<int, Shape>> ordered;
    // Each hatch is one shape; even-odd makes its inner loops holes.
    for (const Contour& c : collector.contours)
        if (c.hatch) {
            Shape s;
            s.rings = c.rings;
            s.rule = FillRule::EvenOdd;
            s.keys = {{KeyKind::Layer, c.layer}};
            ordered.emplace_back(c.order, std::move(s));
        }
    for (const auto& [layer, contours] : by_layer) {
        std::vector<Ring> rings;
        // A contour that is no hatch holds exactly one ring.
        for (const Contour* c : contours) rings.push_back(c->rings.front());
        std::vector<std::size_t> outer;
        std::vector<Shape> shapes = NestedShapes(rings, {{KeyKind::Layer, layer}}, &outer);
        // outer[k] is read as the index, in rings and so in contours, of shape k's outer contour,
        // whose order places the shape.
        for (std::size_t k = 0; k < shapes.size(); ++k) ordered.emplace_back(contours[outer[k]]->order, std::move(shapes[k]));
    }
    // stable_sort keeps entries with equal order in the sequence they were added.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, shape] : ordered) {
        for (Ring& r : shape.rings)
            for (Point& p : r) p = {p.x * unit, p.y * unit};
        g.shapes.push_back(std::move(shape));
    }
    return g;
}

Geometry ReadDxfFile(const std::string& path, double unit_um)
{
    return ReadDxf(ReadWholeFile(path, kDrawingFileLimit), unit_um);
}

}  // namespace karvento
