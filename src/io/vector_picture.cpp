// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/vector_picture.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <functional>
#include <variant>
#include <cmath>
#include <vector>

#include "drawing/canvas.hpp"
#include "io/quantities.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento {

namespace {

QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

// A pen one pixel wide with flat ends: a line then covers exactly the
// pixels between its end points.
QPen StrokePen(const StrokeStyle& s)
{
    QPen pen(ToQColor(s.colour), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (s.dotted) pen.setDashPattern({1.0, 1.0});
    return pen;
}

QFont TextFont(const std::string& family, int pixel_size)
{
    QFont font(QString::fromStdString(family));
    font.setPixelSize(pixel_size);
    return font;
}

// Paints shapes, setting the pen, brush and font only when they change: an
// SVG generator starts a new group for every change.
class ShapePainter {
public:
    explicit ShapePainter(QPainter& painter) : painter_(painter) {}

    void Paint(const RectShape& r)
    {
        const QRectF area(r.left, r.top, r.right - r.left, r.bottom - r.top);
        const bool solid = !r.outline.dotted;
        if (r.fill && (*r.fill == r.outline.colour && solid)) return Fill(area, *r.fill);  // the outline is in the fill
        if ((area.width() <= 2 || area.height() <= 2) && solid) {
            if (r.fill) Fill(area, *r.fill);
            return Fill(area, r.outline.colour);  // no inside: the outline is every pixel
        }
        // A solid outline one pixel wide through the outermost pixels' centres
        // and the fill inside it cover the area; a dotted one shows the fill
        // between its dots.
        if (r.fill && !solid) Fill(area, *r.fill);
        Use(StrokePen(r.outline), r.fill && solid ? QBrush(ToQColor(*r.fill)) : QBrush(Qt::NoBrush));
        painter_.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
    }

    void Paint(const PolylineShape& p)
    {
        points_.clear();
        for (const PointF& q : p.points) points_.emplace_back(q.x, q.y);
        Use(StrokePen(p.stroke), brush_.value_or(QBrush()));  // a polyline is not filled
        painter_.drawPolyline(points_.data(), static_cast<int>(points_.size()));
    }

    void Paint(const TextShape& t)
    {
        const QFont font = TextFont(t.family, t.pixel_size);
        if (!font_ || *font_ != font) {
            painter_.setFont(font);
            font_ = font;
        }
        Use(QPen(ToQColor(t.colour)), brush_.value_or(QBrush()));  // text is drawn with the pen
        painter_.drawText(QPointF(t.x, t.baseline), QString::fromStdString(t.text));
    }

private:
    void Fill(const QRectF& area, Colour colour)
    {
        Use(Qt::NoPen, QBrush(ToQColor(colour)));
        painter_.drawRect(area);
    }
    void Use(const QPen& pen, const QBrush& brush)
    {
        if (!pen_ || *pen_ != pen) {
            painter_.setPen(pen);
            pen_ = pen;
        }
        if (!brush_ || *brush_ != brush) {
            painter_.setBrush(brush);
            brush_ = brush;
        }
    }

    QPainter& painter_;
    std::optional<QPen> pen_;
    std::optional<QBrush> brush_;
    std::optional<QFont> font_;
    std::vector<QPointF> points_;
};

// ---------------------------------------------------------------- legend

// The legend's text: 16 pixels high, more in a wide picture (so that it
// stays legible when the picture is shrunk to a page); the spaces grow with it.
int LegendTextHeight(int picture_width) { return std::max(16, picture_width / 70); }

// The longest round length (1, 2 or 5 times a power of ten µm) whose bar is
// at most `pixels` long.
double RoundLength(double micrometres_per_pixel, double pixels)
{
    const double longest = micrometres_per_pixel * pixels;
    double length = std::pow(10.0, std::floor(std::log10(longest)));
    for (const double step : {5.0, 2.0})
        if (length * step <= longest) return length * step;
    return length;
}

int TextWidth(const Font& font, const std::string& text)
{
    const TextSetting setting = TextSettingFor(font);
    if (setting.pixel_size == 0) return 0;
    return QFontMetrics(TextFont(font.family, setting.pixel_size))
        .horizontalAdvance(QString::fromStdString(text));
}

// One item of the legend: drawn with its top-left corner at (x, y).
struct LegendItem {
    int width = 0;
    std::function<void(Surface&, int x, int y)> draw;
};

// "I = 10 mA", "U = 5 V" or "P = 250 mW".
std::string OperatingPointText(const OperatingPoint& p)
{
    const char* symbol = p.quantity == OperatingQuantity::CurrentMilliampere ? "I"
                         : p.quantity == OperatingQuantity::VoltageVolt      ? "U"
                                                                             : "P";
    return FormatC("%s = %.4g %s", symbol, p.value, OperatingUnit(p.quantity));
}

std::vector<LegendItem> LegendItems(const Font& font, int picture_width, const Legend& legend)
{
    const auto number = [&](std::string text) {
        return legend.language == Language::German ? DecimalComma(std::move(text)) : text;
    };
    std::vector<LegendItem> items;
    const auto text_item = [&](const std::string& text) {
        items.push_back({TextWidth(font, text), [text](Surface& s, int x, int y) { s.TextOut(x, y, text); }});
    };
    if (legend.r_ohm) text_item("R = " + number(WithPrefix(*legend.r_ohm, 6, "Ω")));
    if (legend.micrometres_per_pixel && *legend.micrometres_per_pixel > 0 &&
        std::isfinite(*legend.micrometres_per_pixel)) {
        const double per_pixel = *legend.micrometres_per_pixel;
        const double length = RoundLength(per_pixel, std::clamp(picture_width / 3.0, 10.0, 200.0));
        const int bar = std::max(1, static_cast<int>(std::lround(length / per_pixel)));
        const std::string label = number(LengthText(length));
        const int label_width = TextWidth(font, label);
        const int space = font.height / 3;
        items.push_back({bar + space + label_width, [bar, label, space](Surface& s, int x, int y) {
                             // A bar a quarter of the text high with ticks at its ends.
                             const int mid = y + s.font.height / 2, thick = std::max(2, s.font.height / 4);
                             s.brush = Brush{s.pen.colour, BrushStyle::Solid};
                             s.Rectangle(x, mid - thick / 2, x + bar, mid - thick / 2 + thick);
                             s.Rectangle(x, mid - space, x + 1, mid + space);
                             s.Rectangle(x + bar - 1, mid - space, x + bar, mid + space);
                             s.brush.style = BrushStyle::Clear;
                             s.TextOut(x + bar + space, y, label);
                         }});
    }
    if (legend.operating_point)
        text_item(Text(MessageId::LegendOperatingPoint, legend.language,
                       {number(OperatingPointText(*legend.operating_point))}));
    return items;
}

QByteArray Document(const Recording& picture, const QString& title, bool svg)
{
    if (picture.width <= 0 || picture.height <= 0) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // No size in millimetres, which renderers convert at 90 or 96 pixels
        // to the inch: the picture is its view box, one unit per pixel.
        generator.setViewBox(QRect(0, 0, picture.width, picture.height));
        generator.setTitle(title);
        QPainter painter;
        if (!painter.begin(&generator)) return {};
        PaintRecording(painter, picture);
        painter.end();
    } else {
        // One page of the picture's size, 96 pixels to the inch.
        QPdfWriter writer(&buffer);
        constexpr int kResolution = 96;
        writer.setResolution(kResolution);
        writer.setTitle(title);
        writer.setCreator("Karvento");
        const QSizeF points(picture.width * 72.0 / kResolution, picture.height * 72.0 / kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        // The page's device pixels may differ from the picture's by rounding.
        painter.scale(writer.width() / static_cast<double>(picture.width),
                      writer.height() / static_cast<double>(picture.height));
        PaintRecording(painter, picture);
        painter.end();
    }
    return bytes;
}

std::optional<std::string> SaveDocument(const QByteArray& bytes, const std::string& path)
{
    if (bytes.isEmpty()) return std::string("the picture is empty");
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

void PaintRecording(QPainter& painter, const Recording& recording)
{
    painter.save();
    painter.setClipRect(QRectF(0, 0, recording.width, recording.height), Qt::IntersectClip);
    ShapePainter shapes(painter);
    for (const Shape& shape : recording.shapes) std::visit([&](const auto& s) { shapes.Paint(s); }, shape);
    painter.restore();
}

Recording WithLegend(const Recording& picture, const ColourScheme& colours, const Legend& legend)
{
    Font font;
    font.height = LegendTextHeight(picture.width);
    const int pad = font.height / 2, gap = 3 * font.height / 2;
    font.colour = colours.frame_colour;
    const std::vector<LegendItem> items = LegendItems(font, picture.width, legend);
    if (items.empty()) return picture;

    // 1. Rows of items, side by side while they fit the picture's width.
    std::vector<std::vector<const LegendItem*>> rows(1);
    int row_width = 0;
    const int room = std::max(picture.width - 2 * pad, 1);
    for (const LegendItem& item : items) {
        if (!rows.back().empty() && row_width + gap + item.width > room) {
            rows.emplace_back();
            row_width = 0;
        }
        row_width += (rows.back().empty() ? 0 : gap) + item.width;
        rows.back().push_back(&item);
    }
    // 2. The band under the picture, in the background colour.
    const int spacing = font.height / 3, row_height = font.height + spacing;
    const int band = 2 * pad + static_cast<int>(rows.size()) * row_height - spacing;
    Recorder recorder(picture.width, picture.height + band);
    recorder.pen = Pen{colours.background_colour, 1, PenStyle::Solid};
    recorder.brush = Brush{colours.background_colour, BrushStyle::Solid};
    recorder.Rectangle(0, picture.height, picture.width, picture.height + band);
    recorder.pen.colour = colours.frame_colour;
    recorder.font = font;
    int y = picture.height + pad;
    for (const auto& row : rows) {
        int x = pad;
        for (const LegendItem* item : row) {
            item->draw(recorder, x, y);
            x += item->width + gap;
        }
        y += row_height;
    }
    Recording both = picture;
    both.height = recorder.height();
    AppendShifted(both, recorder.recording(), 0, 0);
    return both;
}

QByteArray SvgDocument(const Recording& picture, const QString& title) { return Document(picture, title, true); }

QByteArray PdfDocument(const Recording& picture, const QString& title) { return Document(picture, title, false); }

std::optional<std::string> SaveSvg(const Recording& picture, const std::string& path)
{
    return SaveDocument(SvgDocument(picture, QStringLiteral("Karvento")), path);
}

std::optional<std::string> SavePdf(const Recording& picture, const std::string& path)
{
    return SaveDocument(PdfDocument(picture, QStringLiteral("Karvento")), path);
}

}  // namespace karvento
