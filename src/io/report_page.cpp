// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report_page.hpp"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "io/quantities.hpp"
#include "model/format.hpp"

namespace karvento {

namespace {

// Builds the German cell label used in cut descriptions, e.g. column 3, row 5 gives "Zelle (3,
// 5)".
std::string CellName(int column, int row) { return "Zelle (" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

}  // namespace

// Copies the field's peak current and peak power, and reads each resistor paste's power share from
// power_share at that material's code; the other ReportFigures fields keep their defaults.
ReportFigures FiguresOf(const CurrentField& field)
{
    ReportFigures f;
    f.peak_current = field.peak_current;
    f.peak_power = field.peak_power;
    f.share_wid1 = field.power_share[static_cast<std::size_t>(material_code(Material::Wid1))];
    f.share_wid2 = field.power_share[static_cast<std::size_t>(material_code(Material::Wid2))];
    return f;
}

// Finds the bounding box of all non-Iso cells to get the used width and height. Each paste gets
// its sheet resistance and a flag for whether any cell is made of it.
void DescribeArrangement(ReportPage& page, const Arrangement& a, const GridGeometry& grid)
{
    page.columns = grid.nx;
    page.rows = grid.ny;
    int left = grid.nx, right = -1, bottom = grid.ny, top = -1;
    bool wid1 = false, wid2 = false;
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j) {
            const Material m = a.quad[i][j];
            if (m == Material::Iso) continue;
            left = std::min(left, i), right = std::max(right, i), bottom = std::min(bottom, j), top = std::max(top, j);
            wid1 = wid1 || m == Material::Wid1;
            wid2 = wid2 || m == Material::Wid2;
        }
    // right stays −1 only when every cell is Iso, so the used size is 0 rather than a negative
    // span; e.g. non-Iso cells in columns 2…4 give 4 − 2 + 1 = 3.
    page.used_columns = right < 0 ? 0 : right - left + 1;
    page.used_rows = top < 0 ? 0 : top - bottom + 1;
    page.pastes = {{"Widerstand 1", static_cast<double>(a.sheet1), wid1},
                   {"Widerstand 2", static_cast<double>(a.sheet2), wid2}};
}

// Lists only materials that occur somewhere on the grid, Iso included, in a fixed order:
// electrodes, resistors, terminals, insulator. A resistor's value is appended only when
// page.pastes has an entry for it, so DescribeArrangement must run first for values to appear.
std::vector<ReportSwatch> MaterialLegend(const ReportPage& page, const Arrangement& a, const GridGeometry& grid)
{
    std::array<bool, kMaterialCount> present{};
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j) present[static_cast<std::size_t>(material_code(a.quad[i][j]))] = true;
    const ColourScheme colours = SetColours(true);
    const auto paste = [&](std::size_t k) {
        return k < page.pastes.size() ? ": " + DecimalComma(WithPrefix(page.pastes[k].ohm_per_square, 6, "Ω")) + "/□"
                                      : std::string();
    };
    std::vector<ReportSwatch> legend;
    const auto add = [&](Material m, const std::string& text) {
        if (present[static_cast<std::size_t>(material_code(m))]) legend.push_back({colours.material(m), text});
    };
    add(Material::Plus, "Elektrode +");
    add(Material::Minus, "Elektrode −");
    add(Material::Wid1, "Widerstand 1" + paste(0));
    add(Material::Wid2, "Widerstand 2" + paste(1));
    // Terminal codes are taken as consecutive from TerminalA, and the k-th one is labelled with
    // the letter 'A' + k.
    for (int k = 0; k < kLetterCount; ++k)
        add(static_cast<Material>(material_code(Material::TerminalA) + k),
            std::string("Anschluss ") + static_cast<char>('A' + k));
    add(Material::Iso, "Isolator");
    return legend;
}

// Crops the view to the non-Iso bounding box plus one cell of margin, clamped to the grid, and
// uses the whole grid when every cell is Iso. The view is shifted so the crop's corner lands at
// (0, 0).
Recording ReportPicture(const Recording& view, const Arrangement& a, const GridGeometry& grid)
{
    int left = grid.nx, right = -1, bottom = grid.ny, top = -1;
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j)
            if (a.quad[i][j] != Material::Iso)
                left = std::min(left, i), right = std::max(right, i), bottom = std::min(bottom, j), top = std::max(top, j);
    if (right < 0) left = 0, right = grid.nx - 1, bottom = 0, top = grid.ny - 1;
    constexpr int kMargin = 1;  // cells
    left = std::max(left - kMargin, 0), bottom = std::max(bottom - kMargin, 0);
    right = std::min(right + kMargin, grid.nx - 1), top = std::min(top + kMargin, grid.ny - 1);
    // In pixels, with the grid line on each side (cell (i, j) spans
    // grid_left + i·raster … + raster, its bottom line at grid_bottom − j·raster).
    const int r = grid.raster;
    // The +1 keeps the closing grid line; e.g. raster 10, grid_left 5, columns 2…4 give x0 = 25,
    // x1 = 56, width 31. Rows grow upward, so the top row gives the smaller y.
    const int x0 = grid.grid_left + left * r, x1 = grid.grid_left + (right + 1) * r + 1;
    const int y0 = grid.grid_bottom - (top + 1) * r, y1 = grid.grid_bottom - bottom * r + 1;
    Recording cut;
    cut.width = std::max(x1 - x0, 0);
    cut.height = std::max(y1 - y0, 0);
    AppendShifted(cut, view, -x0, -y0);
    return cut;
}

// Falls back to the plain prefixed value when R is zero or not finite, or when the uncertainty is
// not a positive finite number. Otherwise R is rounded to the place of the uncertainty's leading
// digit.
std::string RoundedOhm(Extended r_ohm, double uncertainty_ohm)
{
    if (!std::isfinite(static_cast<double>(r_ohm)) || r_ohm == 0 || !(uncertainty_ohm > 0) || !std::isfinite(uncertainty_ohm))
        return DecimalComma(WithPrefix(r_ohm, 6, "Ω"));
    static const char* const kPrefixes[] = {"p", "n", "µ", "m", "", "k", "M", "G", "T"};
    const long double magnitude = std::fabs(static_cast<long double>(r_ohm));
    // The prefix that leaves one to three digits before the point, and the
    // place of the uncertainty's leading digit in its units.
    for (int group = std::clamp(static_cast<int>(std::floor(std::log10(magnitude) / 3)), -4, 4);; ++group) {
        const long double unit = std::pow(10.0L, 3 * group);
        const int place = static_cast<int>(std::floor(std::log10(uncertainty_ohm / static_cast<double>(unit))));
        // At least the leading digit of R itself.
        const int lead = static_cast<int>(std::floor(std::log10(magnitude / unit)));
        // Keeps at least R's leading digit when the uncertainty exceeds R; e.g. R = 5, u = 50
        // gives place 1 and lead 0, so last = 0 and the result is "5 Ω".
        const int last = std::min(place, lead);
        const long double step = std::pow(10.0L, last);
        const long double rounded = std::round(r_ohm / unit / step) * step;
        if (std::fabs(rounded) >= 1000 && group < 4) continue;  // 999,96 → 1,000 k
        // Example: R = 1234.5, u = 20 uses group k, place −2 and lead 0, so the value rounds to
        // 1.23 and prints "1,23 kΩ"; a positive last shows no decimals.
        const std::string number = FormatC("%.*Lf", std::max(-last, 0), rounded);
        return DecimalComma(number) + " " + kPrefixes[group + 4] + "Ω";
    }
}

// Without physical factors or an operating point the bar keeps its unscaled unit. Otherwise the
// factors are passed along with a " bei <value> <unit>" suffix, where the value uses %.4g and a
// decimal comma.
BarUnit ReportDensityUnit(DensityQuantity quantity, const ReportFigures& figures)
{
    if (!figures.physical || !figures.operating_point) return DensityBarUnit(quantity, Language::German, std::nullopt);
    const PhysicalFactors factors{figures.physical->current_density_per_unit, figures.physical->power_density_per_unit};
    const std::string at = " bei " + DecimalComma(FormatC("%.4g", figures.operating_point->value)) + " " +
                           OperatingUnit(figures.operating_point->quantity);
    return DensityBarUnit(quantity, Language::German, factors, at);
}

// Returns an empty caption for any value outside the three listed views.
std::string ViewCaption(View view)
{
    switch (view) {
    case View::Regions: return "Bereiche";
    case View::Network: return "R-Netzwerk";
    case View::Equipotentials: return "Äquipotential-Linien";
    }
    return "";
}

std::string DensityCaption(bool logarithmic, bool power)
{
    return std::string(power ? "Leistungsdichte" : "Stromdichte") +
           (logarithmic ? ", logarithmische Skala" : ", lineare Skala");
}

// Local time, formatted as day.month.year, hours:minutes.
std::string ReportDateNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")).toStdString();
}

// Indexes both tables by the enum's value, so the enum order must match the table order. The base
// text (kind, start cell, direction, length) is followed by a clause specific to the kind.
std::string GermanCutText(const CutShape& cut)
{
    static const char* const kKinds[] = {"Stichschnitt", "L-Schnitt", "Doppelstichschnitt", "Serpentinenschnitt"};
    static const char* const kDirections[] = {"nach oben", "nach unten", "nach links", "nach rechts"};
    // Only exactly one cell takes the singular "Zelle".
    const auto cells = [](int n) { return std::to_string(n) + (n == 1 ? " Zelle" : " Zellen"); };
    std::string text = std::string(kKinds[static_cast<int>(cut.kind)]) + " ab " + CellName(cut.x, cut.y) + " " +
                       kDirections[static_cast<int>(cut.direction)] + ", " + cells(cut.length);
    switch (cut.kind) {
    case CutKind::Plunge: break;
    case CutKind::L:
        text += ", dann " + std::string(cut.turn == Turn::Left ? "nach links" : "nach rechts") + " abbiegend " +
                cells(cut.length2);
        break;
    case CutKind::Double: text += ", zweiter Stich um " + cells(cut.offset) + " versetzt"; break;
    case CutKind::Serpentine:
        text += ", " + std::to_string(cut.count) + " Stiche im Abstand von " + cells(cut.pitch);
        break;
    }
    return text;
}

}  // namespace karvento
