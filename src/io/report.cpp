// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <variant>

#include <QAbstractAxis>
#include <QFontMetricsF>
#include <QLegend>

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
// All sizes on the page are in tenths of a millimetre.
constexpr double kSmallText = 26;     // about 7.4 pt: the smallest text on the page
constexpr double kTitleText = 52;     // about 15 pt
// 7 pt in tenths of a millimetre: 254 tenths per inch over 72 points per inch, about 24.7.
constexpr double kMinText = 7 * 254.0 / 72;  // 7 pt: smaller text is left out of the picture
constexpr double kGap = 40;           // between the parts of the page
constexpr double kChartHeight = 540;  // the trim chart, beside the cut's table
constexpr double kMinPicture = 400;   // the picture is never squeezed below this
// Used only when the text leaves less than kMinPicture for the picture on the first page.
constexpr double kMaxSharedPicture = 0.45;  // of the page's height, when the text needs a second page
constexpr double kBarWidth = 300;     // the colour bar beside the picture
// One row goes to the uncut film, so at most 11 sweep steps are listed.
constexpr int kTableRows = 12;        // rows of the cut's table at most

// ---------------------------------------------------------------- words

std::string Comma(std::string number) { return DecimalComma(std::move(number)); }

// Every number on the page goes through DecimalComma, so the German text reads "2,5" rather than
// "2.5".
std::string Number(double v, const char* format = "%.6g") { return Comma(FormatC(format, v)); }

std::string Ohm(Extended r, int digits = 6) { return Comma(WithPrefix(r, digits, "Ω")); }

std::string Length(double micrometres) { return Comma(LengthText(micrometres)); }

std::string CellName(int column, int row) { return "Zelle (" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

// Names, units and file names are escaped before they go into the HTML, so a '<' or '&' in them
// cannot break a table.
QString Html(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

// A non-empty `html` is inserted unescaped in place of the value; it is used for the coloured
// verdict markup.
struct Row {
    std::string label, value;
    QString html{};  // in place of the value, as it stands
};

// Rows of a label and its value, as an HTML table across the width.
QString Rows(const std::vector<Row>& rows, int label_percent, bool bold_first = false)
{
    // The label column takes `label_percent` of the width and the value column the rest. With
    // bold_first, only the value of the first row is bold.
    QString html = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bool bold = bold_first && k == 0;
        html += "<tr><td width=\"" + QString::number(label_percent) + "%\" style=\"color:#555555\">" + Html(rows[k].label) + "</td><td>" +
                (bold ? "<b>" : "") + (rows[k].html.isEmpty() ? Html(rows[k].value) : rows[k].html) +
                (bold ? "</b>" : "") + "</td></tr>";
    }
    return html + "</table>";
}

QString Heading(const std::string& text)
{
    // Page units act as pixels here, because Block sets the font's pixel size to kBodyText and the
    // painter is scaled to tenths of a millimetre. 1.2 × 30 gives 3.6 mm.
    return "<p style=\"margin-bottom:6px\"><b style=\"font-size:" + QString::number(kBodyText * 1.2) + "px\">" +
           Html(text) + "</b></p>";
}

// ---------------------------------------------------------------- parts

// The title and the title block: project, part, revision, author, date
// and the file, two columns of label and value.
QString HeaderHtml(const ReportPage& page)
{
    const ReportTitle& t = page.title;
    const auto cell = [](const std::string& label, const std::string& value) {
        return "<td width=\"14%\" style=\"color:#555555\">" + Html(label) + "</td><td width=\"36%\"><b>" + Html(value) +
               "</b></td>";
    };
    // Three rows of two label/value pairs; 14 % + 36 % twice fill the width.
    return "<p><b style=\"font-size:" + QString::number(kTitleText) +
           "px\">Karvento – Bericht</b></p>"
           "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" style=\"margin-top:6px\">"
           "<tr>" + cell("Projekt", t.project) + cell("Teil", t.part) + "</tr>"
           "<tr>" + cell("Revision", t.revision) + cell("Bearbeiter", t.author) + "</tr>"
           "<tr>" + cell("Datum", page.date) + cell("Datei", page.file_name) + "</tr></table>";
}

// R as far as it is known, and where its last digit comes from.
QString ResistanceHtml(const ReportPage& page)
{
    // Without a computed R, only the placeholder row is shown.
    if (!page.r_ohm) return Rows({{"Widerstand", "noch nicht berechnet"}}, 24);
    // The drawn shape's estimate is used only when its error is finite and above zero. Otherwise
    // the grid's R is rounded to a relative uncertainty of kGridModelAgreement.
    const bool estimated = page.continuum && std::isfinite(page.continuum->estimate.error) &&
                           page.continuum->estimate.error > 0;
    std::string value, basis;
    if (estimated) {
        const ContinuumEstimate& e = page.continuum->estimate;
        value = RoundedOhm(e.r, e.error);
        basis = "R der gezeichneten Form, gerundet auf ihren geschätzten Fehler ± " + Ohm(e.error, 2);
    } else {
        const double uncertainty = std::fabs(static_cast<double>(*page.r_ohm)) * kGridModelAgreement;
        value = RoundedOhm(*page.r_ohm, uncertainty);
        basis = "R des Gitters, gerundet auf die Abweichung des Gittermodells von der Zeichnung (bis " +
                Number(kGridModelAgreement * 100, "%.3g") + " %; nicht geschätzt)";
    }
    // The rounded R in large type (1.4 × body). Below it, in small type, the basis of the rounding
    // and the grid's R to 18 digits.
    return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr><td width=\"24%\" style=\"color:#555555\">"
           "Widerstand</td><td><b style=\"font-size:" +
           QString::number(kBodyText * 1.4) + "px\">R = " + Html(value) +
           "</b></td></tr><tr><td></td><td style=\"font-size:" + QString::number(kSmallText) + "px;color:#555555\">" +
           Html(basis) + "</td></tr><tr><td></td><td style=\"font-size:" + QString::number(kSmallText) +
           "px;color:#555555\">R des Gitters mit allen Stellen: R = " + Html(Ohm(*page.r_ohm, 18)) +
           "</td></tr></table>";
}

QString ArrangementHtml(const ReportPage& page)
{
    std::vector<Row> rows;
    std::string pastes;
    for (const ReportPaste& p : page.pastes) {
        if (!pastes.empty()) pastes += "; ";
        // Pastes are joined by "; ", and one not used in the arrangement is flagged after its
        // value.
        pastes += p.name + ": " + Ohm(p.ohm_per_square) + "/□" + (p.used ? "" : " (nicht verwendet)");
    }
    if (!pastes.empty()) rows.push_back({"Pasten (Flächenwiderstand)", pastes});
    // Physical size is added only with a known cell size. 40 × 20 cells at 25 µm give "40 × 20
    // Zellen = 1 mm × 500 µm", since 1000 µm switches to mm.
    const auto size = [&](int columns, int rows_) {
        std::string text = std::to_string(columns) + " × " + std::to_string(rows_) + " Zellen";
        if (page.cell_size_um)
            text += " = " + Length(columns * *page.cell_size_um) + " × " + Length(rows_ * *page.cell_size_um);
        return text;
    };
    // The whole raster.
    rows.push_back({"Zellgröße, Raster", (page.cell_size_um ? Length(*page.cell_size_um) : std::string("nicht angegeben")) +
                                             "; Raster " + size(page.columns, page.rows)});
    // The arrangement's own columns and rows.
    rows.push_back({"Abmessungen der Anordnung", size(page.used_columns, page.used_rows)});
    return ResistanceHtml(page) + Rows(rows, 24);
}

// A limit judged: "eingehalten, 38 % Reserve" in green or "ÜBERSCHRITTEN
// um 1313 %" in red, from the value and the limit.
QString Verdict(bool kept, double value, double limit)
{
    // Reserve is 100 · (1 − value/limit): 0.62 against a limit of 1 gives 38 %. Excess is 100 ·
    // (value/limit − 1): 14.13 against 1 gives 1313 %. A limit of 0 or below is reported as 0 %
    // reserve.
    if (kept)
        return "<b style=\"color:#1a7f37\">eingehalten, " +
               Html(Number(limit > 0 ? 100 * (1 - value / limit) : 0, "%.0f")) + " % Reserve</b>";
    return "<b style=\"color:#c62828\">ÜBERSCHRITTEN um " + Html(Number(100 * (value / limit - 1), "%.0f")) + " %</b>";
}

QString FiguresHtml(const ReportFigures& f, int label_percent)
{
    std::vector<Row> rows;
    // Per cell at 1 A only where no operating point is given: the figures
    // at the operating point say it in A/mm and W/mm².
    if (!f.physical) {
        // The per-cell peaks at 1 A appear only without an operating point. With one, the physical
        // block below names the same cells in A/mm and W/mm².
        if (f.peak_current)
            rows.push_back({"Größte Stromdichte bei 1 A",
                            Number(static_cast<double>(f.peak_current->value), "%.4g") + " A je Zellbreite in " +
                                CellName(f.peak_current->column, f.peak_current->row) + ", das " +
                                Number(static_cast<double>(f.peak_current->ratio_to_mean), "%.2f") + "-Fache des Mittels"});
        if (f.peak_power)
            rows.push_back({"Größte Leistung bei 1 A",
                            Number(static_cast<double>(f.peak_power->value), "%.4g") + " W in " +
                                CellName(f.peak_power->column, f.peak_power->row) + ", das " +
                                Number(static_cast<double>(f.peak_power->ratio_to_mean), "%.2f") + "-Fache des Mittels"});
    }
    // Shares are fractions, shown as percent to three decimals.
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
        // Appends the hottest cell's name when it is known, and nothing otherwise.
        const auto at = [](const std::optional<HotSpot>& h) {
            return h ? " in " + CellName(h->column, h->row) : std::string();
        };
        rows.push_back({"Zellwerte (Auflösung der Zeichnung)",
                        "Stromdichte höchstens " + Number(p->peak_current_density_a_per_mm, "%.4g") + " A/mm" +
                            at(f.peak_current) + ", im Mittel " + Number(p->mean_current_density_a_per_mm, "%.4g") +
                            " A/mm; Leistungsdichte höchstens " + Number(p->peak_power_density_w_per_mm2, "%.4g") +
                            " W/mm²" + at(f.peak_power) + ", im Mittel " +
                            Number(p->mean_power_density_w_per_mm2, "%.4g") + " W/mm²"});
        if (const auto& a = p->averaged) {
            std::string value = "Leistungsdichte " + Number(a->power_density_w_per_mm2, "%.4g") + " W/mm² ± " +
                                Number(a->power_uncertainty, "%.2g") + ", Stromdichte " +
                                Number(a->current_density_a_per_mm, "%.4g") + " A/mm ± " +
                                Number(a->current_uncertainty, "%.2g");
            // The settled note is appended to the value, not given a row of its own.
            if (!a->settled) value += "; " + std::string(PlainText(MessageId::AveragedNotSettled, Language::German));
            rows.push_back({"Gemittelte Spitze (" + Text(MessageId::AveragedOverSquare, Language::German,
                                                         {Number(a->peak_size_um, "%.4g")}) + ")",
                            value});
        }
        // The verdict row needs both a judgement and a limit. Its value is given as HTML so the
        // colour survives.
        if (p->within_limit && f.power_limit_w_per_mm2) {
            // The value the limit is judged on: the averaged peak where it
            // was computed, the hottest cell's otherwise.
            const double judged = p->averaged ? p->averaged->power_density_w_per_mm2 : p->peak_power_density_w_per_mm2;
            rows.push_back({"Grenze " + Number(*f.power_limit_w_per_mm2, "%.4g") + " W/mm²" +
                                (p->averaged ? " (gemittelte Spitze)" : " (Zellwert)"),
                            "", Verdict(*p->within_limit, judged, *f.power_limit_w_per_mm2)});
        }
    }
    return Heading("Stromfluss") + Rows(rows, label_percent);
}

std::string SweepEndText(const SweepResult& s)
{
    switch (s.end) {
    case SweepEnd::PathDone: return "Der Schnitt ist vollständig.";
    case SweepEnd::TargetReached: return "Der Zielwert ist erreicht.";
    case SweepEnd::Severed:
        // The blocking cell is named only when the sweep recorded it.
        return "Die nächste Zelle" +
               (s.severed_by ? " (" + std::to_string(s.severed_by->x) + ", " + std::to_string(s.severed_by->y) + ")"
                             : std::string()) +
               " würde den Widerstand durchtrennen.";
    case SweepEnd::Cancelled: return "Abgebrochen.";
    case SweepEnd::NotSolvable: return "Die ungeschnittene Anordnung ist nicht lösbar.";
    }
    // Reached only for an end value outside the listed cases.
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
        // The specific contact description is used when one was found; otherwise a general
        // sentence.
        return d.shape.contact_in_path ? ContactInPathText(*d.shape.contact_in_path, Language::German)
                                       : std::string("der Strompfad führt über einen Eckpunkt");
    // Shares the "nicht lösbar" text below with any end value not listed.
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
    // Called only when `t.shape` is set.
    const ShapeSweepResult& d = *t.shape;
    std::string levels;
    // Levels read "k = 1, 2, 4" in the order they were refined.
    for (const ShapeSweepLevel& l : d.levels) levels += (levels.empty() ? "k = " : ", ") + std::to_string(l.k);
    std::string value = "Schnittbreite " + (t.kerf_um ? Length(*t.kerf_um) : std::string("eine Zelle"));
    if (!levels.empty()) value += ", " + levels;
    // Without an uncut value there is nothing to compare, so only the summary row is written.
    if (!d.uncut.available()) {
        rows.push_back({"Gezeichnete Form", value + "; kein Wert: " + ShapeEndText(d)});
        return;
    }
    rows.push_back({"Gezeichnete Form", value + "; " + ShapeEndText(d)});
    // severed_step counts from 0; stored step 4 reads "Ab der 5. Zelle".
    if (d.severed_step)
        rows.push_back({"", "Ab der " + std::to_string(*d.severed_step + 1) + ". Zelle kein Wert: " +
                                (d.severed_at ? ContactInPathText(*d.severed_at, Language::German)
                                              : std::string("die Form ist durchgeschnitten"))});
    if (!t.target_ohm) return;
    const double target = *t.target_ohm;
    // n = 0 means the uncut shape already reaches the target; otherwise steps[n − 1] is the n-th
    // cut cell. "knapp" marks a result whose lower error bound r − error lies below the target.
    if (const auto n = DrawnShapeTrimLength(d, target)) {
        const ContinuumEstimate& e = *n == 0 ? d.uncut : d.steps[*n - 1];
        std::string text = (*n == 0 ? std::string("ungeschnitten") : std::to_string(*n) + " Zellen") + ", R = " +
                           Estimate(e) + ", Überschreitung " + Ohm(e.r - target);
        if (e.r - e.error < target) text += " (knapp: innerhalb des Fehlers)";
        rows.push_back({"Abgleich (gezeichnete Form)", text});
        return;
    }
    // Without a reaching step, the shortfall is measured from the last step with a value, or from
    // the uncut shape when none has one.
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
    // An unsolvable arrangement shows only the cut, the target and the end.
    if (s.end != SweepEnd::NotSolvable) {
        rows.push_back({"Ungeschnitten", "R = " + Ohm(s.r0)});
        if (!s.steps.empty()) {
            const SweepStep& last = s.steps.back();
            // The change is relative to the uncut R: 100 Ω to 103.5 Ω reads "+3,500 %".
            rows.push_back({"Nach " + std::to_string(last.step) + " Zellen",
                            "R = " + Ohm(last.r) + " (" + Comma(FormatC("%+.3f", 100 * (last.r / s.r0 - 1))) + " %)"});
        }
        // Beside the drawn shape the grid's trim is named as such.
        const std::string trim = t.shape ? "Abgleich (Gitter)" : "Abgleich";
        // An unreached target leaves a negative overshoot, so its negation is the amount still
        // missing.
        if (s.trim && s.trim->reached)
            rows.push_back({trim, std::to_string(s.trim->cut_length) + " Zellen, Überschreitung " +
                                      Ohm(s.trim->overshoot) + ", letzte Stufe " + Ohm(s.trim->sensitivity) +
                                      " je Zelle"});
        else if (s.trim)
            rows.push_back({trim, "Zielwert nicht erreicht, es fehlen " + Ohm(-s.trim->overshoot)});
        // The drawn shape's rows follow the grid's trim.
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
    // Spread evenly with both ends kept: for 100 steps, k · 99 / 10 gives indices 0, 9, 19, … 99.
    for (std::size_t k = 0; k < room; ++k) chosen.push_back(k * (n - 1) / (room - 1));
    // The steps that reached the target, the grid's and the drawn shape's,
    // in place of rows next to the last one.
    std::size_t replace = room - 2;
    const auto keep = [&](std::size_t cut_length) {
        // Cut length 0 is the uncut row, already shown; a length beyond the sweep has no row.
        if (cut_length == 0 || cut_length > n) return;
        // A step already listed needs no slot.
        if (std::find(chosen.begin(), chosen.end(), cut_length - 1) != chosen.end()) return;
        chosen[replace--] = cut_length - 1;
    };
    if (t.sweep.trim && t.sweep.trim->reached) keep(static_cast<std::size_t>(t.sweep.trim->cut_length));
    if (t.shape && t.target_ohm)
        if (const auto shape = DrawnShapeTrimLength(*t.shape, *t.target_ohm)) keep(*shape);
    // Replaced slots can break the order, so the indices are sorted again.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// The drawn shape's cell of the cut's table: R ± its error, or "–".
QString ShapeCell(const ContinuumEstimate* e)
{
    // An estimate without a value shows "–" rather than an empty cell.
    return "<td align=\"right\">" + Html(e && e->available() ? Estimate(*e) : std::string("–")) + "</td>";
}

QString CutTableHtml(const ReportTrim& t)
{
    const ShapeSweepResult* shape = t.shape ? &*t.shape : nullptr;
    // The drawn shape's column and the "R des Gitters" header appear only when a shape sweep
    // exists.
    QString html = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" style=\"border-collapse:collapse\">"
                   "<tr style=\"background-color:#e8e8e8\"><th align=\"right\">Zellen</th><th align=\"center\">"
                   "Zelle</th><th align=\"right\">" +
                   QString(shape ? "R des Gitters" : "R") + "</th><th align=\"right\">ΔR</th>" +
                   (shape ? "<th align=\"right\">R der gezeichneten Form</th>" : "") + "</tr>";
    // The uncut row: 0 cells, no cell, R0 and no ΔR.
    html += "<tr><td align=\"right\">0</td><td align=\"center\">–</td><td align=\"right\">" + Html(Ohm(t.sweep.r0)) +
            "</td><td></td>" + (shape ? ShapeCell(&shape->uncut) : QString()) + "</tr>";
    // The first column shows each step's own number, not its index in the sweep.
    for (const std::size_t k : TableSteps(t)) {
        const SweepStep& s = t.sweep.steps[k];
        html += "<tr><td align=\"right\">" + QString::number(s.step) + "</td><td align=\"center\">(" +
                QString::number(s.cell.x) + ", " + QString::number(s.cell.y) + ")</td><td align=\"right\">" +
                Html(Ohm(s.r)) + "</td><td align=\"right\">" + Html((s.dr >= 0 ? "+" : "") + Ohm(s.dr, 4)) + "</td>";
        // The shape sweep may have fewer steps than the grid's; missing ones show "–".
        if (shape) html += ShapeCell(k < shape->steps.size() ? &shape->steps[k] : nullptr);
        html += "</tr>";
    }
    return html + "</table>";
}

QString ContinuumHtml(const ReportContinuum& c, int label_percent)
{
    std::vector<Row> rows;
    std::string value = "R = " + Ohm(c.estimate.r, 9);
    // Error and observed order are shown only when finite.
    if (std::isfinite(c.estimate.error)) value += " ± " + Ohm(c.estimate.error, 2);
    if (std::isfinite(c.estimate.order)) value += " (beobachtete Ordnung " + Number(c.estimate.order, "%.2f") + ")";
    rows.push_back({"R der gezeichneten Form", value});
    if (!c.levels.empty()) {
        // Without an exact grid R, the first level (k = 1) stands in and is labelled as such.
        const double grid = c.grid_r ? *c.grid_r : c.levels.front().r;
        rows.push_back({"R des Gitters", "R = " + Ohm(grid, 9) + (c.grid_r ? " (exakte Rechnung)" : " (Analyse, k = 1)")});
        // Estimate 2.5 Ω against grid 2.49 Ω gives 100 · (2.5/2.49 − 1), "+0,4016 %".
        rows.push_back({"Unterschied", Comma(FormatC("%+.4f", 100 * (c.estimate.r / grid - 1))) + " %"});
        std::string levels;
        for (const RefinementLevel& l : c.levels) levels += (levels.empty() ? "k = " : ", ") + std::to_string(l.k);
        // The node count is taken from the last level in the list.
        rows.push_back({"Stufen", levels + " (" + std::to_string(c.levels.back().nodes) + " Knoten in der feinsten Stufe)"});
    }
    return Heading("Genauigkeit: R der gezeichneten Form") + Rows(rows, label_percent);
}

// A block of text laid out across `width`.
std::unique_ptr<QTextDocument> Block(const QString& html, double width)
{
    // The font's pixel size equals kBodyText page units. Without margins and with a fixed width,
    // size().height() is the height the layout reserves for the block.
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
    // save/restore keeps the translation from carrying into the next part.
    painter.save();
    painter.translate(x, y);
    doc.drawContents(&painter);
    painter.restore();
}

void Rule(QPainter& painter, double y, double width)
{
    // 0.3 mm grey line across the full width.
    painter.setPen(QPen(QColor(160, 160, 160), 3));
    painter.drawLine(QPointF(0, y), QPointF(width, y));
}

// The picture's shapes without the text that would be smaller than 7 pt
// at `scale` (the signs in the cells of a large arrangement: the legend
// names the colours).
Recording ReadableOnly(const Recording& picture, double scale)
{
    // Non-text shapes are always kept. A text is kept when its size times the scale reaches 7 pt:
    // 11 px at scale 2 gives 22 units, below 24.7, so it is dropped.
    Recording kept{picture.width, picture.height, {}};
    for (const Shape& shape : picture.shapes) {
        const auto* text = std::get_if<TextShape>(&shape);
        if (text == nullptr || text->pixel_size * scale >= kMinText) kept.shapes.push_back(shape);
    }
    return kept;
}

// The text's pixel size of a recorder's default font.
int RecordedTextSize()
{
    // Draws one character and reads back its recorded pixel size. 11 stands in when the recording
    // holds no text.
    Recorder probe(10, 10);
    probe.TextOut(0, 0, "0");
    const Recording& r = probe.recording();
    const auto* text = r.shapes.empty() ? nullptr : std::get_if<TextShape>(&r.shapes.front());
    return text && text->pixel_size > 0 ? text->pixel_size : 11;
}

// The colour bar in `width` × `height` (page units), its text at the
// page's small size.
void PaintColourBar(QPainter& painter, const ReportColourBar& bar, double x, double y, double width, double height)
{
    // The recording is scaled so its text lands at kSmallText: recorded at 11 px, scale 26/11 ≈
    // 2.36. The recorder is sized width/scale so that, after scaling, it fills the given box.
    const double scale = kSmallText / RecordedTextSize();
    Recorder recorder(static_cast<int>(width / scale), static_cast<int>(height / scale));
    DrawColourBar(recorder, SetColours(true), bar.range, bar.unit);
    painter.save();
    painter.translate(x, y);
    painter.scale(scale, scale);
    PaintRecording(painter, recorder.recording());
    painter.restore();
}

// The legend's swatches in rows across `width`; returns its height.
double PaintLegend(QPainter* painter, const std::vector<ReportSwatch>& legend, double x, double y, double width)
{
    // A null painter only measures; PaintReport calls it that way first to reserve the legend's
    // height.
    if (legend.empty()) return 0;
    QFont font("Arial");
    font.setPixelSize(static_cast<int>(kBodyText));
    const QFontMetricsF metrics(font);
    const double box = kBodyText, line = kBodyText * 1.5, space = kBodyText;
    double cx = 0, cy = 0;
    for (const ReportSwatch& s : legend) {
        const QString text = QString::fromStdString(s.text);
        const double w = box + space / 3 + metrics.horizontalAdvance(text);
        // A swatch moves to a new row only if it is not the first in its row and would cross the
        // width. A single swatch wider than the width stays on its row.
        if (cx > 0 && cx + w > width) cx = 0, cy += line;
        if (painter != nullptr) {
            painter->setPen(QPen(QColor(90, 90, 90), 2));
            painter->setBrush(QColor(s.colour.r, s.colour.g, s.colour.b));
            painter->drawRect(QRectF(x + cx, y + cy + (line - box) / 2, box, box));
            painter->setFont(font);
            painter->setPen(Qt::black);
            // The text's baseline is placed so its ascent and descent are centred in the row,
            // beside the centred box.
            painter->drawText(QPointF(x + cx + box + space / 3, y + cy + (line + metrics.ascent() - metrics.descent()) / 2),
                              text);
        }
        cx += w + space;
    }
    // Height of all rows, including the last.
    return cy + line;
}

// The chart's words at `pixel_size` (the chart is laid out at the size
// it is painted at).
void ReadableChart(QChart& chart, double pixel_size)
{
    QFont font("Arial");
    // Rounded up, so 26 units stay 26 and a fraction never shrinks the text.
    font.setPixelSize(static_cast<int>(std::ceil(pixel_size)));
    for (QAbstractAxis* axis : chart.axes()) {
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
        // An axis with an empty title shows no title.
        axis->setTitleVisible(!axis->titleText().isEmpty());
    }
    if (chart.legend() != nullptr) chart.legend()->setFont(font);
    chart.setTitleFont(font);
}

// A part of the page: its height and how it paints itself at a top edge.
struct Part {
    // The height decides page breaks; paint must draw within it from the given top edge.
    double height = 0;
    std::function<void(double y)> paint;
};

}  // namespace

void PaintReport(QPainter& painter, const QRectF& area, double pixels_per_mm, const ReportPage& page,
                 const std::function<bool()>& new_page)
{
    painter.save();
    painter.translate(area.topLeft());
    // One unit is a tenth of a millimetre: at 600 dpi that is about 2.36 pixels, and a 180 mm wide
    // area becomes 1800 units.
    const double unit = pixels_per_mm / 10;
    painter.scale(unit, unit);
    const double width = area.width() / unit, height = area.height() / unit;
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. The text, laid out first: the picture takes the room that is left
    //    on the first page. The figures and the continuum estimate stand
    //    side by side; the trim chart beside the sweep's summary and the
    //    cut's table.
    const double half = (width - kGap) / 2;
    const auto header = Block(HeaderHtml(page), width);
    const auto arrangement = Block(ArrangementHtml(page), width);
    const auto caption = Block("<p style=\"color:#555555\">Ansicht: " + Html(page.view_name) +
                                   " (die Anordnung mit einer Zelle Rand)</p>",
                               width);
    // Figures and continuum share a line only when both exist, each half the width with a 40 %
    // label column.
    const bool both = page.figures && page.continuum;
    std::unique_ptr<QTextDocument> figures, continuum, trim_heading, trim_text;
    if (page.figures) figures = Block(FiguresHtml(*page.figures, both ? 40 : 24), both ? half : width);
    if (page.continuum) continuum = Block(ContinuumHtml(*page.continuum, both ? 40 : 24), both ? half : width);
    // A sweep that could not solve the uncut arrangement has no curve to chart.
    const bool chart = page.trim && page.trim->sweep.end != SweepEnd::NotSolvable;
    // Beside the chart; with the drawn shape's column across the page below it.
    const double side = width * 0.42;
    // With a drawn shape the table needs the full width, so the chart goes above it instead of
    // beside it.
    const bool beside = chart && !page.trim->shape;
    std::unique_ptr<QTextDocument> chart_caption;
    if (page.trim) trim_heading = Block(Heading("Abgleich"), width);
    // Beside the chart the text is 42 % of the width, at the right.
    if (page.trim)
        trim_text = Block(TrimTextHtml(*page.trim, beside ? 30 : 24) + (chart ? CutTableHtml(*page.trim) : QString()),
                          beside ? side : width);
    if (chart)
        chart_caption = Block("<p style=\"color:#555555\">Links R in Ohm, rechts die Empfindlichkeit in Ohm je Zelle</p>",
                              beside ? width - side - kGap : width);

    // A block that was not made counts as height 0.
    const auto tall = [](const std::unique_ptr<QTextDocument>& doc) { return doc ? doc->size().height() : 0.0; };
    std::vector<Part> parts;
    // The part's height includes half a gap, so the rule a quarter gap below the header sits
    // midway between the header and the next part.
    parts.push_back({tall(header) + kGap / 2, [&](double y) {
                         Draw(painter, *header, 0, y);
                         Rule(painter, y + tall(header) + kGap / 4, width);
                     }});
    parts.push_back({tall(arrangement), [&](double y) { Draw(painter, *arrangement, 0, y); }});
    // The picture, if any, is inserted here later: after the arrangement and before the figures.
    const std::size_t picture_at = parts.size();
    // The lambdas capture locals by reference and so must run before PaintReport returns, which
    // the loop at its end ensures.
    if (both)
        parts.push_back({std::max(tall(figures), tall(continuum)), [&](double y) {
                             Draw(painter, *figures, 0, y);
                             Draw(painter, *continuum, half + kGap, y);
                         }});
    else if (figures)
        parts.push_back({tall(figures), [&](double y) { Draw(painter, *figures, 0, y); }});
    else if (continuum)
        parts.push_back({tall(continuum), [&](double y) { Draw(painter, *continuum, 0, y); }});
    if (trim_heading) {
        // Beside the drawn shape's column the table takes the width, and
        // the chart stands above it.
        const bool stacked = chart && page.trim->shape;
        // Three layouts: text alone; chart, caption and text stacked; or chart with caption beside
        // the text, as tall as the taller side.
        const double body = !chart   ? tall(trim_text)
                            : stacked ? kChartHeight + tall(chart_caption) + kGap / 2 + tall(trim_text)
                                      : std::max(kChartHeight + tall(chart_caption), tall(trim_text));
        // `stacked` is captured by value because it lives only within this if block, while the
        // lambda runs after the block ends.
        parts.push_back({tall(trim_heading) + body, [&, stacked](double y) {
                             Draw(painter, *trim_heading, 0, y);
                             y += tall(trim_heading);
                             if (!chart) {
                                 Draw(painter, *trim_text, 0, y);
                                 return;
                             }
                             const ShapeSweepResult* shape = page.trim->shape ? &*page.trim->shape : nullptr;
                             // The axes are named below the chart: no turned text.
                             TrimChartTexts texts{"Schnittlänge in Zellen", "", "", shape ? "R des Gitters" : "R",
                                                  "Anstieg je Zelle", "Zielwert"};
                             texts.shape_series = "R der gezeichneten Form ± Fehler";
                             // The chart is built and sized only at paint time, with its fonts set
                             // to the small text size before painting, so it is laid out at that
                             // size.
                             const std::unique_ptr<QChart> trim_chart(
                                 BuildTrimChart(page.trim->sweep, page.trim->target_ohm, texts, shape));
                             // Stacked, the chart spans the width; otherwise it takes the space
                             // left of the text column.
                             const QRectF target(0, y, stacked ? width : width - side - kGap, kChartHeight);
                             ReadableChart(*trim_chart, kSmallText);
                             PaintChart(*trim_chart, target.size().toSize(), painter, target);
                             Draw(painter, *chart_caption, 0, y + kChartHeight);
                             // Stacked, the text goes below the caption after half a gap;
                             // otherwise it goes into the right-hand column at the chart's top.
                             if (stacked)
                                 Draw(painter, *trim_text, 0, y + kChartHeight + tall(chart_caption) + kGap / 2);
                             else
                                 Draw(painter, *trim_text, width - side, y);
                         }});
    }

    // 2. The picture, with the legend under it and the colour bar beside it:
    //    as large as the width and the first page's room allow, and when the
    //    text needs a second page anyway, at most a share of the page.
    const bool picture = page.picture.width > 0 && page.picture.height > 0;
    if (picture) {
        double text = 0;
        // Each part's height plus the gap that follows it.
        for (const Part& p : parts) text += p.height + kGap;
        const double bar = page.colour_bar ? kBarWidth + kGap / 2 : 0;
        const double legend = PaintLegend(nullptr, page.legend, 0, 0, width);
        const double extra = legend + tall(caption) + kGap / 2;
        // When the first page has less than kMinPicture left, the text will spill anyway. The
        // picture then takes up to 45 % of the page minus legend and caption, but never less than
        // kMinPicture: for a page 2670 tall, max(400, 1201.5 − extra).
        double room = height - text - extra;
        if (room < kMinPicture) room = std::max(kMinPicture, height * kMaxSharedPicture - extra);
        // The picture is scaled to fit both the width beside the colour bar and the room; the
        // tighter limit wins.
        const double scale = std::min((width - bar) / page.picture.width, room / page.picture.height);
        const double w = page.picture.width * scale, h = page.picture.height * scale;
        // The bar stays at least 50 mm tall beside a flat picture; the part reserves the taller of
        // the picture and the bar.
        const double bar_height = std::max(h, 500.0);
        const double shown = std::max(h, page.colour_bar ? bar_height : 0.0);
        parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(picture_at),
                     Part{shown + extra, [&, scale, w, h, bar, bar_height, shown](double y) {
                              // Centred within the width left of the colour bar.
                              const double left = (width - bar - w) / 2;
                              painter.save();
                              painter.translate(left, y);
                              painter.scale(scale, scale);
                              // Text too small at this scale is filtered out here.
                              PaintRecording(painter, ReadableOnly(page.picture, scale));
                              painter.restore();
                              if (page.colour_bar)
                                  PaintColourBar(painter, *page.colour_bar, width - kBarWidth, y, kBarWidth, bar_height);
                              // Below the picture or bar: the legend after a quarter gap, then the
                              // caption under it.
                              double below = y + shown + kGap / 4;
                              below += PaintLegend(&painter, page.legend, 0, below, width);
                              Draw(painter, *caption, 0, below);
                          }});
    }

    // 3. Top to bottom; a part that does not fit below the one before
    //    begins a new page.
    double y = 0;
    for (const Part& p : parts) {
        // A page break is taken only after something is on the page and only when new_page()
        // returns true. A part taller than a page still starts at the top of its own page.
        if (y > 0 && y + p.height > height && new_page()) y = 0;
        p.paint(y);
        y += p.height + kGap;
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
        // 600 dpi, so PaintReport gets 600/25.4 ≈ 23.6 pixels per millimetre.
        constexpr int kResolution = 600;
        writer.setResolution(kResolution);
        // Portrait A4 with 15 mm margins on every side.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(QString::fromStdString("Karvento – Bericht: " + page.file_name));
        writer.setCreator("Karvento");
        QPainter painter;
        if (!painter.begin(&writer)) return std::string("the PDF could not be started");
        PaintReport(painter, QRectF(0, 0, writer.width(), writer.height()), kResolution / 25.4, page,
                    [&] { return writer.newPage(); });
        if (!painter.end()) return std::string("the PDF could not be finished");
    }
    if (bytes.isEmpty()) return std::string("the PDF is empty");
    // The finished PDF is written to its path in one go, only after it is complete in memory.
    return WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace karvento
