// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/svg_import.hpp"

#include <QByteArray>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>
#include <vector>

#include "io/dxf_import.hpp"
#include "io/import_error.hpp"
#include "io/svg_guard.hpp"

namespace karvento {

namespace {

// The elements Qt SVG fills.
bool IsShapeElement(QStringView name)
{
    // Only these elements get a numbering stroke in ScanSvg. A fill from any other element, such
    // as text, stays unnumbered and is dropped in ReadSvg.
    return name == u"path" || name == u"rect" || name == u"circle" || name == u"ellipse" || name == u"polygon" ||
           name == u"polyline";
}

// µm in one unit of an SVG length; nullopt for units this reader does not know.
std::optional<double> LengthUnit(QStringView unit)
{
    // A CSS pixel is 1/96 inch, about 264.58 µm. A point is 1/72 inch and a pica is 1/6 inch.
    // Units such as % or em give nullopt.
    if (unit.isEmpty() || unit == u"px") return 25400.0 / 96;
    if (unit == u"mm") return 1000.0;
    if (unit == u"cm") return 10000.0;
    if (unit == u"in") return 25400.0;
    if (unit == u"pt") return 25400.0 / 72;
    if (unit == u"pc") return 25400.0 / 6;
    return std::nullopt;
}

// A length such as "100mm" in µm.
std::optional<double> Length(QStringView text)
{
    // The number is the longest leading run of number characters, and the rest is the unit. For
    // example, "100mm" gives 100 × 1000 = 100000 µm. A zero, negative, non-finite or unparsable
    // value gives nullopt.
    text = text.trimmed();
    qsizetype n = 0;
    while (n < text.size() && (text[n].isDigit() || text[n] == u'.' || text[n] == u'-' || text[n] == u'+' ||
                               text[n] == u'e' || text[n] == u'E'))
        ++n;
    bool ok = false;
    const double v = text.first(n).toDouble(&ok);
    const std::optional<double> unit = LengthUnit(text.sliced(n).trimmed());
    if (!ok || !unit || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v * *unit;
}

// The own keys come before those of the enclosing elements, nearest first.
struct Element {
    std::vector<ShapeKey> keys;  // own id and classes, then those of the groups around it
};

// Element k in elements is the one stroked in colour k + 1. view_box holds whatever numbers the
// root's viewBox had, so it can hold fewer or more than four.
struct Scan {
    QByteArray rewritten;        // every shape stroked in a colour that numbers it
    std::vector<Element> elements;
    QString width, height, units_name;
    std::vector<double> view_box;
    std::vector<std::string> settings;
    double pitch_um = 0;
    std::vector<std::string> ignored;  // what was left out (see Geometry::ignored)
};

// How a left-out part is named in the report: as written, shortened.
std::string Named(const QString& text)
{
    // simplified() folds runs of whitespace. Text longer than 80 characters is cut to 77 and
    // followed by "...", so a name never exceeds 80 characters.
    const QString simple = text.simplified();
    return (simple.size() > 80 ? simple.first(77) + u"..."_qs : simple).toStdString();
}

// The label attribute is matched by its local name, so a prefixed form such as inkscape:label also
// counts.
void AddNameKeys(const QXmlStreamAttributes& a, std::vector<ShapeKey>& keys, bool label)
{
    const QString id = a.value(QLatin1StringView("id")).toString();
    if (!id.isEmpty()) keys.push_back({KeyKind::Element, id.toStdString()});
    for (const QString& c : a.value(QLatin1StringView("class")).toString().split(u' ', Qt::SkipEmptyParts))
        keys.push_back({KeyKind::Element, c.toStdString()});
    if (label)
        for (const QXmlStreamAttribute& at : a)
            if (at.name() == u"label" && !at.value().isEmpty()) keys.push_back({KeyKind::Element, at.value().toString().toStdString()});
}

// 1. Reads the document once: the root's size, the keys of every shape
//    element, and a copy in which shape k is stroked in colour k + 1 (the
//    painter then says which element it is drawing). The copy leaves out
//    whatever would read outside the file: pictures, references to other
//    files, the document type declaration with its entities, processing
//    instructions (a style sheet) and imported styles; and <use>
//    references that close a circle.
Scan ScanSvg(const QByteArray& bytes)
{
    // The structure check reads the same bytes first. The element counter below counts start tags
    // the same way, including those inside left-out pictures, so that cut[element] refers to the
    // same element.
    const std::vector<bool> cut = CheckSvgStructure(bytes);
    Scan scan;
    QXmlStreamReader in(bytes);
    QXmlStreamWriter out(&scan.rewritten);
    std::vector<std::vector<ShapeKey>> groups;  // keys of the open elements around
    std::vector<bool> styles;                   // whether each open element is a <style>
    bool root = true;
    std::size_t element = 0;                    // start tags so far
    // This counts nesting depth, so only the picture's own end tag ends the skipping.
    int skipped = 0;                            // open elements of a picture left out
    while (!in.atEnd()) {
        const QXmlStreamReader::TokenType token = in.readNext();
        if (skipped > 0) {
            // Start tags inside a picture still advance element, which keeps the numbering in step
            // with CheckSvgStructure.
            if (token == QXmlStreamReader::StartElement) ++skipped, ++element;
            if (token == QXmlStreamReader::EndElement) --skipped;
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes a = in.attributes();
            const bool cut_use = element < cut.size() && cut[element];
            ++element;
            // The picture is reported only for attributes that RefersOutside flags, but it is left
            // out either way. Nothing is pushed onto groups or styles and no start tag is written,
            // so the skipped end tag leaves both stacks and the writer balanced.
            if (in.name() == u"image") {
                for (const QXmlStreamAttribute& at : a)
                    if (RefersOutside(at.name(), at.value()))
                        scan.ignored.push_back(Named(u"<image %1=\"%2\">"_qs.arg(at.qualifiedName(), at.value())));
                skipped = 1;
                continue;
            }
            // The root is the first start element read outside a left-out picture.
            if (root) {
                root = false;
                scan.width = a.value(QLatin1StringView("width")).toString();
                scan.height = a.value(QLatin1StringView("height")).toString();
                // The viewBox is split on whitespace and commas: "0 0 200 100" gives [0, 0, 200,
                // 100]. A part that is not a number becomes 0.
                for (const QString& v : a.value(QLatin1StringView("viewBox")).toString().split(QRegularExpression(u"[\\s,]+"_qs), Qt::SkipEmptyParts))
                    scan.view_box.push_back(v.toDouble());
                // A missing attribute reads as 0, which ReadSvg treats as no pitch.
                scan.pitch_um = a.value(QLatin1StringView("data-karvento-pitch")).toDouble();
                for (const QString& s : a.value(QLatin1StringView("data-karvento-settings")).toString().split(u';', Qt::SkipEmptyParts))
                    scan.settings.push_back(s.toStdString());
            }
            std::vector<ShapeKey> own;
            AddNameKeys(a, own, true);
            // The element as it was written (prefixes and all), a shape
            // with its stroke added.
            out.writeStartElement(in.qualifiedName().toString());
            // The namespace declarations of each element are written again, keeping the default
            // and prefixed forms apart.
            for (const QXmlStreamNamespaceDeclaration& d : in.namespaceDeclarations()) {
                if (d.prefix().isEmpty())
                    out.writeDefaultNamespace(d.namespaceUri().toString());
                else
                    out.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            }
            const bool shape = IsShapeElement(in.name());
            QString style;
            // An attribute that refers outside is dropped and listed. A cut <use> loses its href,
            // so Qt SVG has no reference to follow. A shape's own style is held back so it can be
            // merged with the stroke.
            for (const QXmlStreamAttribute& at : a) {
                if (RefersOutside(at.name(), at.value())) {
                    scan.ignored.push_back(Named(u"%1=\"%2\""_qs.arg(at.qualifiedName(), at.value())));
                    continue;
                }
                if (cut_use && at.name() == u"href") continue;
                if (shape && at.qualifiedName() == u"style")
                    style = at.value().toString();
                else
                    out.writeAttribute(at.qualifiedName().toString(), at.value().toString());
            }
            if (shape) {
                Element e;
                e.keys = own;
                // Walking the open elements from the innermost outward gives the order of the
                // keys. For example, <g id="a" class="b"><path id="p"/></g> gives p, a, b.
                for (auto g = groups.rbegin(); g != groups.rend(); ++g) e.keys.insert(e.keys.end(), g->begin(), g->end());
                scan.elements.push_back(std::move(e));
                // Colours are 24 bits wide. Throwing once the size reaches 0xffffff keeps the
                // highest colour written at #fffffe.
                if (scan.elements.size() >= 0xffffff) throw ImportError(MessageId::ImportSvgUnreadable);
                // The third shape, for example, gets stroke:#000003, which CaptureEngine reads
                // back as element 2. Opacity 1 and width 1 make sure a pen is set.
                const QString stroke = QString::asprintf("stroke:#%06x;stroke-opacity:1;stroke-width:1",
                                                         static_cast<unsigned>(scan.elements.size()));
                // The stroke comes after the element's own declarations, so within the style it
                // takes the place of any stroke given there.
                out.writeAttribute(u"style"_qs, style.trimmed().isEmpty() ? stroke : style + QChar(u';') + stroke);
            }
            // Every element pushes its keys, not only groups, so each end tag pops exactly one
            // entry.
            groups.push_back(std::move(own));
            styles.push_back(in.name() == u"style");
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!groups.empty()) groups.pop_back();
            if (!styles.empty()) styles.pop_back();
            out.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // The whole text run of a <style> that contains @import is dropped, not only the
            // import rule.
            if (!styles.empty() && styles.back() && in.text().contains(u"@import", Qt::CaseInsensitive)) {
                scan.ignored.push_back("<style> @import");
                break;
            }
            // CDATA sections stay CDATA in the copy.
            if (in.isCDATA())
                out.writeCDATA(in.text().toString());
            else
                out.writeCharacters(in.text().toString());
            break;
        case QXmlStreamReader::Comment: out.writeComment(in.text().toString()); break;
        // The declaration is not written, so any entities it declared are gone. References to
        // entities are dropped on the next line.
        case QXmlStreamReader::DTD: scan.ignored.push_back("<!DOCTYPE>"); break;
        case QXmlStreamReader::EntityReference: scan.ignored.push_back(Named(u"&%1;"_qs.arg(in.name()))); break;
        case QXmlStreamReader::ProcessingInstruction:
            // The XML declaration itself is not reported.
            if (in.processingInstructionTarget() != u"xml")
                scan.ignored.push_back(Named(u"<?%1 %2?>"_qs.arg(in.processingInstructionTarget(), in.processingInstructionData())));
            break;
        default: break;
        }
    }
    // If root is still true, the document had no element.
    if (in.hasError() || root) throw ImportError(MessageId::ImportSvgUnreadable);
    return scan;
}

struct Painted {
    QPainterPath path;   // in user units of the document
    QBrush brush;
    int element = -1;    // index into Scan::elements, −1 until its stroke says
};

// 2. A paint device that keeps what is painted on it as paths.
class CaptureEngine : public QPaintEngine {
public:
    // The engine claims every feature.
    CaptureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<Painted> painted;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        // The current transform is stored so each captured path can be mapped into the coordinates
        // it is drawn in.
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyBrush) brush_ = state.brush();
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
    }
    // Qt SVG fills a shape without a pen, then strokes it without a brush:
    // the stroke's colour numbers the fill before it. A fill no stroke
    // numbers (text) is no shape.
    void drawPath(const QPainterPath& path) override
    {
        // A fill needs a brush with some opacity and a path that is not empty.
        const bool fills = brush_.style() != Qt::NoBrush && brush_.color().alpha() != 0 && !path.isEmpty();
        // The pen colour's low 24 bits, minus one, give the element. For example, #000003 gives 2,
        // while #000000 gives −1.
        const int element = pen_.style() == Qt::NoPen ? -1 : static_cast<int>(pen_.color().rgb() & 0xffffff) - 1;
        // A stroke numbers only the last fill, and only if that fill is still unnumbered. A later
        // stroke cannot renumber it.
        if (fills) painted.push_back({transform_.map(path), brush_, element});
        else if (element >= 0 && !painted.empty() && painted.back().element < 0) painted.back().element = element;
    }
    // Rectangles, ellipses and polygons all go through drawPath, so they are numbered the same
    // way.
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            drawPath(p);
        }
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) drawRects(std::vector<QRectF>{QRectF(rects[i])}.data(), 1);
    }
    void drawEllipse(const QRectF& r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        drawPath(p);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // An open polyline has no fill, so it neither adds a fill nor numbers one.
        if (mode == PolylineMode) return;
        QPainterPath p;
        p.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        p.closeSubpath();
        // The fill rule is kept so ReadSvg can pass it on as the shape's rule.
        p.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(p);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }
    // Lines, points, pixmaps, images and text are captured neither as fills nor as numbers.
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

private:
    QTransform transform_;
    QBrush brush_;
    QPen pen_;
};

class CaptureDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // The engine is mutable because paintEngine() is const.
    mutable CaptureEngine engine;

protected:
    // The device reports 1000 × 1000 pixels at 96 dpi. At that resolution 1000 pixels are 1000 /
    // 96 × 25.4 ≈ 264.6 mm, reported as 265.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 1000;
        case PdmWidthMM:
        case PdmHeightMM: return 265;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

}  // namespace

// The steps run in order: scan and rewrite the document, render the copy into the capture device,
// then flatten the captured paths into rings.
Geometry ReadSvg(const std::string& bytes, double unit_um)
{
    const Scan scan = ScanSvg(QByteArray::fromStdString(bytes));
    QSvgRenderer renderer(scan.rewritten);
    if (!renderer.isValid()) throw ImportError(MessageId::ImportSvgUnreadable);
    const QRectF view = renderer.viewBoxF();

    // 3. The size of a user unit in µm.
    Geometry g;
    // For example, width="100mm" with viewBox="0 0 200 100" gives 100000 / 200 = 500 µm per user
    // unit in "mm". Without a usable width or a four-number viewBox with a positive width, the
    // unit is one CSS pixel in "px".
    double unit = unit_um;
    if (unit <= 0) {
        const std::optional<double> width = Length(scan.width);
        unit = 25400.0 / 96;
        g.units = "px";
        if (width && scan.view_box.size() == 4 && scan.view_box[2] > 0) {
            unit = *width / scan.view_box[2];
            QString suffix = scan.width.trimmed();
            while (!suffix.isEmpty() && !suffix.front().isLetter()) suffix.remove(0, 1);
            g.units = suffix.isEmpty() ? "px" : suffix.toStdString();
        }
    }
    // A pitch that is not finite or is 0 or less counts as none.
    g.pitch_um = std::isfinite(scan.pitch_um) && scan.pitch_um > 0 ? scan.pitch_um : 0;
    g.settings = scan.settings;
    g.ignored = scan.ignored;

    CaptureDevice device;
    {
        QPainter painter(&device);
        renderer.render(&painter, view);
    }

    // 4. Flatten each path with a tolerance of 0.005 µm, y upwards. A ring
    //    that encloses no area or leaves the finite numbers (a scale of 0 or
    //    of 1e300) is no shape.
    constexpr double kFine = 100;  // flattening units per µm
    // The transform gives y' = (bottom − y) · unit · 100, which puts the view's bottom at 0 with y
    // growing upwards. Flattening happens in these fine coordinates, and the points are divided by
    // kFine back to µm afterwards.
    const QTransform to_fine(unit * kFine, 0, 0, -unit * kFine, 0, view.bottom() * unit * kFine);
    std::size_t points = 0;
    for (const Painted& p : device.engine.painted) {
        Shape s;
        s.rule = p.path.fillRule() == Qt::OddEvenFill ? FillRule::EvenOdd : FillRule::NonZero;
        for (const QPolygonF& polygon : p.path.toSubpathPolygons(to_fine)) {
            // Points count across all shapes, including rings that are dropped later.
            points += static_cast<std::size_t>(polygon.size());
            if (points > kDrawingPointLimit) throw ImportError(MessageId::ImportTooManyPoints, {std::to_string(kDrawingPointLimit)});
            Ring ring;
            bool finite = true;
            for (const QPointF& q : polygon) {
                ring.push_back({q.x() / kFine, q.y() / kFine});
                finite = finite && std::isfinite(ring.back().x) && std::isfinite(ring.back().y);
            }
            // A repeated closing point is removed, so the ring lists each corner once.
            if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
            const double area = finite ? std::abs(SignedArea(ring)) : 0;
            if (ring.size() >= 3 && area > 0 && std::isfinite(area)) s.rings.push_back(std::move(ring));
        }
        if (s.rings.empty()) continue;
        // A fill with no valid element number, such as text, is left out even when it has rings.
        if (p.element < 0 || p.element >= static_cast<int>(scan.elements.size())) continue;
        s.keys = scan.elements[static_cast<std::size_t>(p.element)].keys;
        // Only solid fills add a colour key, written as #rrggbb. Gradients and patterns add none.
        if (p.brush.style() == Qt::SolidPattern) s.keys.push_back({KeyKind::Colour, p.brush.color().name().toStdString()});
        g.shapes.push_back(std::move(s));
    }
    return g;
}

Geometry ReadSvgFile(const std::string& path, double unit_um)
{
    return ReadSvg(ReadWholeFile(path, kDrawingFileLimit), unit_um);
}

}  // namespace karvento
