// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/drawn_shape.hpp"
#include "chart/trim_chart.hpp"
#include "io/quantities.hpp"
#include "io/vector_picture.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento {

namespace {

// The page is laid out in tenths of a millimetre.
constexpr double kBodyText = 30;      // 3 mm, about 8.5 pt
constexpr double kTitleText = 52;     // about 15 pt
constexpr double kGap = 40;           // between the parts of the page
constexpr double kChartHeight = 600;  // the trim chart, beside the cut's table
constexpr double kMinPicture = 400;   // the picture is never squeezed below this
constexpr int kTableRows = 12;        // rows of the cut's table at most

// ---------------------------------------------------------------- words

std::string Comma(std::string number) { return DecimalComma(std::move(number)); }

std::string Number(double v, const char* format = "%.6g") { return Comma(FormatC(format, v)); }

std::string Ohm(Extended r, int digits = 6) { return Comma(WithPrefix(r, digits, "Ω")); }

std::string Length(double micrometres) { return Comma(LengthText(micrometres)); }

std::string CellName(int column, int row) { return "Zelle (" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

QString Html(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

struct Row {
    std::string label, value;
};

// Rows of a label and its value, as an HTML table across the width.
QString Rows(const std::vector<Row>& rows, int label_percent, bool bold_first = false)
{
    QString html = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bool bold = bold_first && k == 0;
        html += "<tr><td width=\"" + QString::number(label_percent) + "%\" style=\"color:#555555\">" + Html(rows[k].label) + "</td><td>" +
                (bold ? "<b>" : "") + Html(rows[k].value) + (bold ? "</b>" : "") + "</td></tr>";
    }
    return html + "</table>";
}

QString Heading(const std::string& text)
{
    return "<p style=\"margin-bottom:6px\"><b style=\"font-size:" + QString::number(kBodyText * 1.2) + "px\">" +
           Html(text) + "</b></p>";
}

// ---------------------------------------------------------------- parts

QString HeaderHtml(const ReportPage& page)
{
    return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td><b style=\"font-size:" +
           QString::number(kTitleText) + "px\">Karvento – Bericht</b></td><td align=\"right\">" + Html(page.date) +
           "</td></tr></table><p style=\"margin-top:8px\">Datei: <b>" + Html(page.file_name) + "</b></p>";
}

QString ArrangementHtml(const ReportPage& page)
{
    std::vector<Row> rows;
    rows.push_back({"Widerstand", page.r_ohm ? "R = " + Ohm(*page.r_ohm, 18) : std::string("noch nicht berechnet")});
    std::string pastes;
    for (const ReportPaste& p : page.pastes) {
        if (!pastes.empty()) pastes += "; ";
        pastes += p.name + ": " + Ohm(p.ohm_per_square) + "/□" + (p.used ? "" : " (nicht verwendet)");
    }
    if (!pastes.empty()) rows.push_back({"Pasten (Flächenwiderstand)", pastes});
    const auto size = [&](int columns, int rows_) {
        std::string text = std::to_string(columns) + " × " + std::to_string(rows_) + " Zellen";
        if (page.cell_size_um)
            text += " = " + Length(columns * *page.cell_size_um) + " × " + Length(rows_ * *page.cell_size_um);
        return text;
    };
    rows.push_back({"Zellgröße, Raster", (page.cell_size_um ? Length(*page.cell_size_um) : std::string("nicht angegeben")) +
                                             "; Raster " + size(page.columns, page.rows)});
    rows.push_back({"Abmessungen der Anordnung", size(page.used_columns, page.used_rows)});
    return Rows(rows, 24, true);
}

QString FiguresHtml(const ReportFigures& f, int label_percent)
{
    std::vector<Row> rows;
    if (f.peak_current)
        rows.push_back({"Größte Stromdichte bei 1 A", Number(static_cast<double>(f.peak_current->value), "%.4g") +
                                                          " A je Zellbreite in " +
                                                          CellName(f.peak_current->column, f.peak_current->row) +
                                                          ", das " +
                                                          Number(static_cast<double>(f.peak_current->ratio_to_mean), "%.2f") +
                                                          "-Fache des Mittels"});
    if (f.peak_power)
        rows.push_back({"Größte Leistung bei 1 A", Number(static_cast<double>(f.peak_power->value), "%.4g") + " W in " +
                                                       CellName(f.peak_power->column, f.peak_power->row) + ", das " +
                                                       Number(static_cast<double>(f.peak_power->ratio_to_mean), "%.2f") +
                                                       "-Fache des Mittels"});
    rows.push_back({"Anteile an der Leistung", "Widerstand 1: " + Number(static_cast<double>(f.share_wid1 * 100), "%.3f") +
                                                   " %, Widerstand 2: " +
                                                   Number(static_cast<double>(f.share_wid2 * 100), "%.3f") + " %"});
    if (f.layout_tcr_ppm) rows.push_back({"Temperaturkoeffizient", Number(*f.layout_tcr_ppm, "%.2f") + " ppm/K"});
    if (f.operating_point)
        rows.push_back({"Arbeitspunkt", Number(f.operating_point->value, "%.4g") + " " +
                                            OperatingUnit(f.operating_point->quantity)});
    if (const auto& p = f.physical) {
        rows.push_back({"Strom, Spannung, Leistung", "I = " + Number(p->current_a * 1e3, "%.4g") + " mA, U = " +
                                                         Number(p->voltage_v, "%.4g") + " V, P = " +
                                                         Number(p->power_w * 1e3, "%.4g") + " mW"});
        rows.push_back({"Zellwerte (Auflösung der Zeichnung)",
                        "Stromdichte höchstens " + Number(p->peak_current_density_a_per_mm, "%.4g") + " A/mm, im Mittel " +
                            Number(p->mean_current_density_a_per_mm, "%.4g") + " A/mm; Leistungsdichte höchstens " +
                            Number(p->peak_power_density_w_per_mm2, "%.4g") + " W/mm², im Mittel " +
                            Number(p->mean_power_density_w_per_mm2, "%.4g") + " W/mm²"});
        if (const auto& a = p->averaged) {
            std::string value = "Leistungsdichte " + Number(a->power_density_w_per_mm2, "%.4g") + " W/mm² ± " +
                                Number(a->power_uncertainty, "%.2g") + ", Stromdichte " +
                                Number(a->current_density_a_per_mm, "%.4g") + " A/mm ± " +
                                Number(a->current_uncertainty, "%.2g");
            if (!a->settled) value += "; " + std::string(PlainText(MessageId::AveragedNotSettled, Language::German));
            rows.push_back({"Gemittelte Spitze (" + Text(MessageId::AveragedOverSquare, Language::German,
                                                         {Number(a->peak_size_um, "%.4g")}) + ")",
                            value});
        }
        if (p->within_limit && f.power_limit_w_per_mm2)
            rows.push_back({"Grenze " + Number(*f.power_limit_w_per_mm2, "%.4g") + " W/mm²" +
                                (p->averaged ? " (gemittelte Spitze)" : " (Zellwert)"),
                            *p->within_limit ? "eingehalten" : "ÜBERSCHRITTEN"});
    }
    return Heading("Stromfluss") + Rows(rows, label_percent);
}

std::string SweepEndText(const SweepResult& s)
{
    switch (s.end) {
    case SweepEnd::PathDone: return "Der Schnitt ist vollständig.";
    case SweepEnd::TargetReached: return "Der Zielwert ist erreicht.";
    case SweepEnd::Severed:
        return "Die nächste Zelle" +
               (s.severed_by ? " (" + std::to_string(s.severed_by->x) + ", " + std::to_string(s.severed_by->y) + ")"
                             : std::string()) +
               " würde den Widerstand durchtrennen.";
    case SweepEnd::Cancelled: return "Abgebrochen.";
    case SweepEnd::NotSolvable: return "Die ungeschnittene Anordnung ist nicht lösbar.";
    }
    return "";
}

// R of the drawn shape with its error: "2,58662 Ω ± 12 µΩ".
std::string Estimate(const ContinuumEstimate& e) { return Ohm(e.r) + " ± " + Ohm(e.error, 2); }

std::string ShapeEndText(const ShapeSweepResult& d)
{
    switch (d.end) {
    case ShapeSweepEnd::Converged: return "jede Stufe in der verlangten Genauigkeit";
    case ShapeSweepEnd::NodeLimit: return "nicht jede Stufe in der verlangten Genauigkeit: die nächste Teilung hätte zu viele Knoten";
    case ShapeSweepEnd::MemoryBudget:
        return "nicht jede Stufe in der verlangten Genauigkeit: die nächste Teilung bräuchte zu viel Speicher";
    case ShapeSweepEnd::OutOfMemory:
        return "nicht jede Stufe in der verlangten Genauigkeit: für die nächste Teilung reichte der Speicher nicht";
    case ShapeSweepEnd::Cancelled: return "abgebrochen";
    case ShapeSweepEnd::CornerContact:
        return d.shape.contact_in_path ? ContactInPathText(*d.shape.contact_in_path, Language::German)
                                       : std::string("der Strompfad führt über einen Eckpunkt");
    case ShapeSweepEnd::NotSolvable: break;
    }
    return "nicht lösbar";
}

// The rows of the drawn shape's sweep: its kerf and levels, how far the
// refinement got, and the cut that reaches the target in the drawn shape
// (the grid's sweep stops where the grid reaches it: the drawn shape may
// need more cells than were simulated, and the page says so).
void AddShapeRows(std::vector<Row>& rows, const ReportTrim& t)
{
    const ShapeSweepResult& d = *t.shape;
    std::string levels;
    for (const ShapeSweepLevel& l : d.levels) levels += (levels.empty() ? "k = " : ", ") + std::to_string(l.k);
    std::string value = "Schnittbreite " + (t.kerf_um ? Length(*t.kerf_um) : std::string("eine Zelle"));
    if (!levels.empty()) value += ", " + levels;
    if (!d.uncut.available()) {
        rows.push_back({"Gezeichnete Form", value + "; kein Wert: " + ShapeEndText(d)});
        return;
    }
    rows.push_back({"Gezeichnete Form", value + "; " + ShapeEndText(d)});
    if (d.severed_step)
        rows.push_back({"", "Ab der " + std::to_string(*d.severed_step + 1) + ". Zelle kein Wert: " +
                                (d.severed_at ? ContactInPathText(*d.severed_at, Language::German)
                                              : std::string("die Form ist durchgeschnitten"))});
    if (!t.target_ohm) return;
    const double target = *t.target_ohm;
    if (const auto n = DrawnShapeTrimLength(d, target)) {
        const ContinuumEstimate& e = *n == 0 ? d.uncut : d.steps[*n - 1];
        std::string text = (*n == 0 ? std::string("ungeschnitten") : std::to_string(*n) + " Zellen") + ", R = " +
                           Estimate(e) + ", Überschreitung " + Ohm(e.r - target);
        if (e.r - e.error < target) text += " (knapp: innerhalb des Fehlers)";
        rows.push_back({"Abgleich (gezeichnete Form)", text});
        return;
    }
    std::size_t last = 0;
    for (std::size_t n = 0; n < d.steps.size(); ++n)
        if (d.steps[n].available()) last = n + 1;
    const double r = last > 0 ? d.steps[last - 1].r : d.uncut.r;
    rows.push_back({"Abgleich (gezeichnete Form)", "Zielwert in den " + std::to_string(last) +
                                                       " simulierten Zellen nicht erreicht, es fehlen " + Ohm(target - r)});
}

QString TrimTextHtml(const ReportTrim& t, int label_percent)
{
    const SweepResult& s = t.sweep;
    std::vector<Row> rows{{"Schnitt", GermanCutText(t.cut)}};
    if (t.target_ohm) rows.push_back({"Zielwert", Ohm(*t.target_ohm)});
    if (s.end != SweepEnd::NotSolvable) {
        rows.push_back({"Ungeschnitten", "R = " + Ohm(s.r0)});
        if (!s.steps.empty()) {
            const SweepStep& last = s.steps.back();
            rows.push_back({"Nach " + std::to_string(last.step) + " Zellen",
                            "R = " + Ohm(last.r) + " (" + Comma(FormatC("%+.3f", 100 * (last.r / s.r0 - 1))) + " %)"});
        }
        // Beside the drawn shape the grid's trim is named as such.
        const std::string trim = t.shape ? "Abgleich (Gitter)" : "Abgleich";
        if (s.trim && s.trim->reached)
            rows.push_back({trim, std::to_string(s.trim->cut_length) + " Zellen, Überschreitung " +
                                      Ohm(s.trim->overshoot) + ", letzte Stufe " + Ohm(s.trim->sensitivity) +
                                      " je Zelle"});
        else if (s.trim)
            rows.push_back({trim, "Zielwert nicht erreicht, es fehlen " + Ohm(-s.trim->overshoot)});
        if (t.shape) AddShapeRows(rows, t);
    }
    rows.push_back({"Ende", SweepEndText(s)});
    return Rows(rows, label_percent);
}

// The steps the table shows: all when they fit, otherwise evenly spread
// from the first to the last, with the step that reached the target.
std::vector<std::size_t> TableSteps(const ReportTrim& t)
{
    const std::size_t n = t.sweep.steps.size();
    std::vector<std::size_t> chosen;
    const std::size_t room = kTableRows - 1;  // the first row is the uncut film
    if (n <= room) {
        for (std::size_t k = 0; k < n; ++k) chosen.push_back(k);
        return chosen;
    }
    for (std::size_t k = 0; k < room; ++k) chosen.push_back(k * (n - 1) / (room - 1));
    // The steps that reached the target, the grid's and the drawn shape's,
    // in place of rows next to the last one.
    std::size_t replace = room - 2;
    const auto keep = [&](std::size_t cut_length) {
        if (cut_length == 0 || cut_length > n) return;
        if (std::find(chosen.begin(), chosen.end(), cut_length - 1) != chosen.end()) return;
        chosen[replace--] = cut_length - 1;
    };
    if (t.sweep.trim && t.sweep.trim->reached) keep(static_cast<std::size_t>(t.sweep.trim->cut_length));
    if (t.shape && t.target_ohm)
        if (const auto shape = DrawnShapeTrimLength(*t.shape, *t.target_ohm)) keep(*shape);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// The drawn shape's cell of the cut's table: R ± its error, or "–".
QString ShapeCell(const ContinuumEstimate* e)
{
    return "<td align=\"right\">" + Html(e && e->available() ? Estimate(*e) : std::string("–")) + "</td>";
}

QString CutTableHtml(const ReportTrim& t)
{
    const ShapeSweepResult* shape = t.shape ? &*t.shape : nullptr;
    QString html = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse\">"
                   "<tr style=\"background-color:#e8e8e8\"><th align=\"right\">Zellen</th><th align=\"center\">"
                   "Zelle</th><th align=\"right\">" +
                   QString(shape ? "R des Gitters" : "R") + "</th><th align=\"right\">ΔR</th>" +
                   (shape ? "<th align=\"right\">R der gezeichneten Form</th>" : "") + "</tr>";
    html += "<tr><td align=\"right\">0</td><td align=\"center\">–</td><td align=\"right\">" + Html(Ohm(t.sweep.r0)) +
            "</td><td></td>" + (shape ? ShapeCell(&shape->uncut) : QString()) + "</tr>";
    for (const std::size_t k : TableSteps(t)) {
        const SweepStep& s = t.sweep.steps[k];
        html += "<tr><td align=\"right\">" + QString::number(s.step) + "</td><td align=\"center\">(" +
                QString::number(s.cell.x) + ", " + QString::number(s.cell.y) + ")</td><td align=\"right\">" +
                Html(Ohm(s.r)) + "</td><td align=\"right\">" + Html((s.dr >= 0 ? "+" : "") + Ohm(s.dr, 4)) + "</td>";
        if (shape) html += ShapeCell(k < shape->steps.size() ? &shape->steps[k] : nullptr);
        html += "</tr>";
    }
    return html + "</table>";
}

QString ContinuumHtml(const ReportContinuum& c, int label_percent)
{
    std::vector<Row> rows;
    std::string value = "R = " + Ohm(c.estimate.r, 9);
    if (std::isfinite(c.estimate.error)) value += " ± " + Ohm(c.estimate.error, 2);
    if (std::isfinite(c.estimate.order)) value += " (beobachtete Ordnung " + Number(c.estimate.order, "%.2f") + ")";
    rows.push_back({"R der gezeichneten Form", value});
    if (!c.levels.empty()) {
        const double grid = c.grid_r ? *c.grid_r : c.levels.front().r;
        rows.push_back({"R des Gitters", "R = " + Ohm(grid, 9) + (c.grid_r ? " (exakte Rechnung)" : " (Analyse, k = 1)")});
        rows.push_back({"Unterschied", Comma(FormatC("%+.4f", 100 * (c.estimate.r / grid - 1))) + " %"});
        std::string levels;
        for (const RefinementLevel& l : c.levels) levels += (levels.empty() ? "k = " : ", ") + std::to_string(l.k);
        rows.push_back({"Stufen", levels + " (" + std::to_string(c.levels.back().nodes) + " Knoten in der feinsten Stufe)"});
    }
    return Heading("Genauigkeit: R der gezeichneten Form") + Rows(rows, label_percent);
}

// A block of text laid out across `width`.
std::unique_ptr<QTextDocument> Block(const QString& html, double width)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font("Arial");
    font.setPixelSize(static_cast<int>(kBodyText));
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setTextWidth(width);
    doc->setHtml(html);
    return doc;
}

void Draw(QPainter& painter, QTextDocument& doc, double x, double y)
{
    painter.save();
    painter.translate(x, y);
    doc.drawContents(&painter);
    painter.restore();
}

void Rule(QPainter& painter, double y, double width)
{
    painter.setPen(QPen(QColor(160, 160, 160), 3));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

}  // namespace

void PaintReport(QPainter& painter, const QRectF& area, double pixels_per_mm, const ReportPage& page)
{
    painter.save();
    painter.translate(area.topLeft());
    const double unit = pixels_per_mm / 10;
    painter.scale(unit, unit);
    const double width = area.width() / unit, height = area.height() / unit;
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. The text, laid out first: the picture takes the room that is left.
    //    The figures and the continuum estimate stand side by side; the
    //    trim chart beside the sweep's summary and the cut's table.
    const double half = (width - kGap) / 2;
    const auto header = Block(HeaderHtml(page), width);
    const auto arrangement = Block(ArrangementHtml(page), width);
    const auto caption = Block("<p style=\"color:#555555\">Ansicht: " + Html(page.view_name) + "</p>", width);
    const bool both = page.figures && page.continuum;
    std::unique_ptr<QTextDocument> figures, continuum, trim_heading, trim_text;
    if (page.figures) figures = Block(FiguresHtml(*page.figures, both ? 40 : 24), both ? half : width);
    if (page.continuum) continuum = Block(ContinuumHtml(*page.continuum, both ? 40 : 24), both ? half : width);
    const bool chart = page.trim && page.trim->sweep.end != SweepEnd::NotSolvable;
    // The cut's table is wider with the drawn shape's column.
    const double side = width * (page.trim && page.trim->shape ? 0.55 : 0.42);
    if (page.trim) trim_heading = Block(Heading("Abgleich"), width);
    if (page.trim)
        trim_text = Block(TrimTextHtml(*page.trim, chart ? 30 : 24) + (chart ? CutTableHtml(*page.trim) : QString()),
                          chart ? side : width);

    const auto tall = [](const std::unique_ptr<QTextDocument>& doc) { return doc ? doc->size().height() : 0.0; };
    const double analyses = both ? std::max(tall(figures), tall(continuum)) : tall(figures) + tall(continuum);
    const double trim = chart ? std::max(kChartHeight, tall(trim_text)) : tall(trim_text);
    double used = tall(header) + kGap + tall(arrangement) + kGap;
    if (analyses > 0) used += analyses + kGap;
    if (trim > 0) used += tall(trim_heading) + trim + kGap;
    const bool picture = page.picture.width > 0 && page.picture.height > 0;
    if (picture) used += tall(caption) + kGap;

    // 2. Top to bottom.
    double y = 0;
    Draw(painter, *header, 0, y);
    y += tall(header) + kGap / 2;
    Rule(painter, y, width);
    y += kGap / 2;
    Draw(painter, *arrangement, 0, y);
    y += tall(arrangement) + kGap;
    if (picture) {
        const double room = std::max(height - used, kMinPicture);
        const double scale = std::min(width / page.picture.width, room / page.picture.height);
        const double w = page.picture.width * scale, h = page.picture.height * scale;
        painter.save();
        painter.translate((width - w) / 2, y);
        painter.scale(scale, scale);
        PaintRecording(painter, page.picture);
        painter.restore();
        Draw(painter, *caption, (width - w) / 2, y + h + kGap / 4);
        y += h + tall(caption) + kGap;
    }
    if (analyses > 0) {
        if (figures) Draw(painter, *figures, 0, y);
        if (continuum) Draw(painter, *continuum, both ? half + kGap : 0, both ? y : y + tall(figures));
        y += analyses + kGap;
    }
    if (trim_heading) {
        Draw(painter, *trim_heading, 0, y);
        y += tall(trim_heading);
    }
    if (chart) {
        const ShapeSweepResult* shape = page.trim->shape ? &*page.trim->shape : nullptr;
        TrimChartTexts texts{"Schnittlänge in Zellen", "R in Ohm", "Empfindlichkeit in Ohm je Zelle",
                             shape ? "R des Gitters" : "R", "Anstieg je Zelle", "Zielwert"};
        texts.shape_series = "R der gezeichneten Form ± Fehler";
        const std::unique_ptr<QChart> trim_chart(BuildTrimChart(page.trim->sweep, page.trim->target_ohm, texts, shape));
        PaintChart(*trim_chart, QSize(600, 460), painter, QRectF(0, y, width - side - kGap, kChartHeight));
        Draw(painter, *trim_text, width - side, y);
    } else if (trim_text) {
        Draw(painter, *trim_text, 0, y);
    }
    painter.restore();
}

std::optional<std::string> WriteReportPdf(const ReportPage& page, const std::string& path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        constexpr int kResolution = 600;
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QString::fromStdString("Karvento – Bericht: " + page.file_name));
        writer.setCreator("Karvento");
        QPainter painter;
        if (!painter.begin(&writer)) return std::string("the PDF could not be started");
        PaintReport(painter, QRectF(0, 0, writer.width(), writer.height()), kResolution / 25.4, page);
        if (!painter.end()) return std::string("the PDF could not be finished");
    }
    if (bytes.isEmpty()) return std::string("the PDF is empty");
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace karvento
