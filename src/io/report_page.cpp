// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report_page.hpp"

#include <QDateTime>
#include <QString>
#include <algorithm>

namespace karvento {

namespace {

std::string CellName(int column, int row) { return "Zelle (" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

}  // namespace

ReportFigures FiguresOf(const CurrentField& field)
{
    ReportFigures f;
    f.peak_current = field.peak_current;
    f.peak_power = field.peak_power;
    f.share_wid1 = field.power_share[static_cast<std::size_t>(material_code(Material::Wid1))];
    f.share_wid2 = field.power_share[static_cast<std::size_t>(material_code(Material::Wid2))];
    return f;
}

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
    page.used_columns = right < 0 ? 0 : right - left + 1;
    page.used_rows = top < 0 ? 0 : top - bottom + 1;
    page.pastes = {{"Widerstand 1", static_cast<double>(a.sheet1), wid1},
                   {"Widerstand 2", static_cast<double>(a.sheet2), wid2}};
}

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

std::string ReportDateNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")).toStdString();
}

std::string GermanCutText(const CutShape& cut)
{
    static const char* const kKinds[] = {"Stichschnitt", "L-Schnitt", "Doppelstichschnitt", "Serpentinenschnitt"};
    static const char* const kDirections[] = {"nach oben", "nach unten", "nach links", "nach rechts"};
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
