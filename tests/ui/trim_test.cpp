// SPDX-License-Identifier: GPL-3.0-or-later
// Laser cuts in the desktop program: picking the start with the mouse, the
// path on the region view, the cut as one step of the history, and the
// German texts of sweeps and refinements.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/exact_film.hpp"
#include "drawing/cut_path.hpp"
#include "model/format.hpp"
#include "model/quantity_text.hpp"
#include "model/si_number.hpp"
#include "main_window_fixture.hpp"
#include "ui/trim_panel.hpp"

namespace karvento::test {
namespace {

TEST_F(MainWindowLogicTest, PickingTheStartOfACutPaintsNothing)
{
    Start();
    DrawStrip();
    const Arrangement before = a;
    struct Pick {
        int column = -1, row = -1;
        std::optional<Direction> direction;
    } pick;
    const auto begin = [&] {
        window.BeginCutPick([&](int column, int row, std::optional<Direction> direction) {
            pick = {column, row, direction};
        });
    };
    struct Case {
        int c0, r0, c1, r1;
        std::optional<Direction> direction;
    };
    const Case cases[] = {{6, 10, 6, 14, Direction::Up},   {6, 12, 6, 10, Direction::Down},
                          {6, 10, 9, 11, Direction::Right}, {6, 10, 2, 12, Direction::Left},
                          {6, 10, 6, 10, std::nullopt}};
    for (const Case& c : cases) {
        begin();
        EXPECT_TRUE(window.picking());
        window.OnMousePress(CellCentreX(c.c0), CellCentreY(c.r0));
        window.OnMouseRelease(CellCentreX(c.c1), CellCentreY(c.r1));
        EXPECT_FALSE(window.picking());
        EXPECT_EQ(pick.column, c.c0);
        EXPECT_EQ(pick.row, c.r0);
        EXPECT_EQ(pick.direction, c.direction);
    }
    EXPECT_TRUE(a == before);
    EXPECT_FALSE(controls[Control::RedoButton].enabled);
    // A release off the grid leaves the pick waiting; painting works again after it.
    begin();
    window.OnMousePress(CellCentreX(6), CellCentreY(10));
    window.OnMouseRelease(g.grid_right + 30, 5);
    EXPECT_TRUE(window.picking());
    window.OnMousePress(CellCentreX(6), CellCentreY(10));
    window.OnMouseRelease(CellCentreX(6), CellCentreY(11));
    Drag(Material::Wid2, 1, 1, 1, 1);
    EXPECT_EQ(a.quad[1][1], Material::Wid2);
}

TEST_F(MainWindowLogicTest, ACutIsOneStepOfTheHistory)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    const std::vector<std::pair<int, int>> cells = {{6, 10}, {6, 11}, {7, 11}};
    window.ShowCutPath(cells);
    EXPECT_EQ(window.canvas().pixel(CellCentreX(6), CellCentreY(10)), kKerfStartColour);
    EXPECT_EQ(window.canvas().pixel(CellCentreX(7), CellCentreY(11)), kKerfColour);
    EXPECT_EQ(CellColour(6, 10), colours.material(Material::Wid1));   // the material shows around the kerf
    EXPECT_TRUE(sol.result_valid);                                      // showing the path changes nothing

    window.ApplyCut(cells);
    for (const auto& [i, j] : cells) EXPECT_EQ(a.quad[i][j], Material::Iso);
    EXPECT_FALSE(sol.result_valid);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Abgleichschnitt (3 Zellen) (Strg+Z)");
    window.OnUndoClicked();
    for (const auto& [i, j] : cells) EXPECT_EQ(a.quad[i][j], Material::Wid1);

    window.ApplyCut({{g.nx, 0}});   // outside the grid: refused, nothing cut
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(a.quad[g.nx][0], Material::Iso);
}

// A strip 20 cells long and 6 high of material 1 between full-height electrodes.
Film Strip()
{
    Film film(22, 6, Material::Wid1);
    for (int j = 0; j < 6; ++j) {
        film.at(0, j) = Material::Plus;
        film.at(21, j) = Material::Minus;
    }
    return film;
}

// A plunge up through the middle of the strip, all six cells.
CutShape PlungeAcrossTheStrip()
{
    CutShape cut;
    cut.kind = CutKind::Plunge;
    cut.x = 10;
    cut.length = 6;
    return cut;
}

TEST(TrimTexts, ACutThatCannotBeMadeSaysWhyInGerman)
{
    const Film film = Strip();
    CutShape cut;
    cut.kind = CutKind::Plunge;
    cut.length = 3;
    cut.x = 0;   // an electrode cell
    EXPECT_EQ(PlanCut(film, cut).problem,
              "Die Startzelle liegt nicht in einem Widerstandsbereich: bitte eine Zelle aus Widerstand 1 oder 2 "
              "wählen.");
    cut.x = 10;
    cut.length = 0;
    EXPECT_EQ(PlanCut(film, cut).problem, "Der Schnitt hat keine Zellen: bitte eine Länge größer als 0 angeben.");
    cut.length = 3;
    const CutPlan plan = PlanCut(film, cut);
    EXPECT_EQ(plan.problem, "");
    EXPECT_EQ(CutCells(plan.path), (std::vector<std::pair<int, int>>{{10, 0}, {10, 1}, {10, 2}}));
}

TEST(TrimTexts, SweepSummaries)
{
    const Film film = Strip();
    const CutShape cut = PlungeAcrossTheStrip();
    const std::vector<CutCell> path = CutPath(film, cut);
    // Across the whole strip: the last cell would sever it.
    const SweepResult severed = Sweep(film, path);
    const std::string text = SweepSummary(severed);
    EXPECT_NE(text.find("Ungeschnitten: R = 3,33333 Ω"), std::string::npos) << text;
    EXPECT_NE(text.find("würde den Widerstand durchtrennen: keine leitende Verbindung zwischen den Elektroden"),
              std::string::npos)
        << text;
    // Trimmed to a target between two steps.
    const double target = (severed.steps[1].r + severed.steps[2].r) / 2;
    const SweepResult trimmed = Sweep(film, path, {target});
    ASSERT_TRUE(trimmed.trim && trimmed.trim->reached);
    const std::string trim_text = SweepSummary(trimmed);
    EXPECT_NE(trim_text.find("Abgleich: 3 Zellen"), std::string::npos) << trim_text;
    EXPECT_NE(trim_text.find("mit einem Schnitt von einer Zelle Breite lässt sich R nur so fein einstellen"),
              std::string::npos)
        << trim_text;
    EXPECT_EQ(CutCells(trimmed).size(), 3u);
}

TEST(TrimTexts, TheKerfFieldTakesWidthsTheRefinedCellsDraw)
{
    struct Case {
        const char* text;
        double pitch_um;
        double cells;   // when accepted
        bool accepted;
    };
    const Case cases[] = {{"", 100, 1.0, true},      {"  ", 100, 1.0, true},  {"100", 100, 1.0, true},
                          {"50", 100, 0.5, true},    {"25", 100, 0.25, true},
                          {"150", 100, 1.5, true},   {"0", 100, 0, false},    {"-20", 100, 0, false},
                          {"abc", 100, 0, false},    {"inf", 100, 0, false},  {"30", 100, 0, false}};
    for (const Case& c : cases) {
        const KerfInput kerf = KerfFromField(c.text, c.pitch_um);
        EXPECT_EQ(kerf.problem.empty(), c.accepted) << c.text << ": " << kerf.problem;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(kerf.cells, c.cells) << c.text;
        }
    }
    EXPECT_EQ(KerfFromField("0", 100).problem,
              "Bitte eine Schnittbreite größer als 0 in µm eingeben, oder das Feld leer lassen (eine Zelle).");
    EXPECT_NE(KerfFromField("30", 100).problem.find("lässt sich in Zellen von 100 µm nicht genau zeichnen"),
              std::string::npos);
}

TEST(TrimTexts, TheDrawnShapesSweepBesideTheGrids)
{
    const Film film = Strip();
    const CutShape cut = PlungeAcrossTheStrip();
    // Across the whole strip: the grid's sweep stops before the last cell.
    const SweepResult grid = Sweep(film, CutPath(film, cut));
    ASSERT_EQ(grid.end, SweepEnd::Severed);
    ShapeSweepOptions options;
    options.max_nodes = 20'000;
    const ShapeSweepResult shape = SweepDrawnShape(film, CutTrack(film, cut), grid.steps.size(), options);
    ASSERT_TRUE(shape.uncut.available());
    // The uncut strip is the same in every level: the grid's R.
    EXPECT_NEAR(shape.uncut.r, grid.r0, 1e-9 * grid.r0);
    const auto rows = ShapeSweepTable(grid, shape);
    ASSERT_EQ(rows.size(), grid.steps.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        EXPECT_EQ(rows[n][0], std::to_string(n + 1));
        ASSERT_TRUE(shape.steps[n].available());
        // The drawn shape differs from the grid only at the kerf's tip.
        // The window's number, decimal comma and all, read back.
        const auto value = ParseAmountValue(rows[n][2], units::kOhm, DecimalMarks::PointOrComma);
        ASSERT_TRUE(value) << rows[n][2];
        EXPECT_NE(rows[n][2].find(','), std::string::npos) << rows[n][2];
        EXPECT_NEAR(*value, grid.steps[n].r, 0.1 * grid.steps[n].r) << n;
        EXPECT_EQ(*value, std::stod(FormatC("%.9g", shape.steps[n].r)));
    }
    const std::string text = ShapeSweepSummary(shape, 50);
    EXPECT_NE(text.find("Gezeichnete Form (Schnittbreite 50 µm, jede Zelle in k × k Zellen geteilt, k = 1, 2"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Nach " + std::to_string(grid.steps.size()) + " geschnittenen Zellen: R = "), std::string::npos)
        << text;
    EXPECT_NE(ShapeSweepSummary(shape, 0).find("(Schnittbreite eine Zelle,"), std::string::npos);
    // A target: the cut at which the drawn shape reaches it (its R at the
    // step before is below it), or how far the cut swept falls short.
    const std::size_t last = grid.steps.size();
    const double target = (shape.steps[1].r + shape.steps[2].r) / 2;
    const std::string trimmed = ShapeSweepSummary(shape, 0, target);
    EXPECT_NE(trimmed.find("Zielwert der gezeichneten Form mit 3 geschnittenen Zellen erreicht: R = " +
                           FormatGerman("%.9g", shape.steps[2].r) + " ± "),
              std::string::npos)
        << trimmed;
    // With the cell size: the interpolated length, and where a cut that
    // holds to a quarter cell (a kerf of half a cell) stops.
    const auto between = InterpolateTrim(shape, target, 0.25);
    ASSERT_TRUE(between);
    EXPECT_GT(between->length_cells, 2);
    EXPECT_LT(between->length_cells, 3);
    const std::string interpolated = ShapeSweepSummary(shape, 50, target, 100);
    EXPECT_NE(interpolated.find("Zwischen den Stufen linear interpoliert erreicht die Form den Zielwert bei einer "
                                "Schnittlänge von " + FormatGerman("%.4g", between->length_cells) + " Zellen (" +
                                LengthText(static_cast<Extended>(between->length_cells * 100)) +
                                "); ein Schnitt, der auf 0,25 Zellen (25 µm) genau hält"),
              std::string::npos)
        << interpolated;
    EXPECT_NE(ShapeSweepSummary(shape, 0, shape.uncut.r / 2).find("Zielwert der gezeichneten Form schon ungeschnitten erreicht"), std::string::npos);
    const std::string short_of = ShapeSweepSummary(shape, 0, shape.steps[last - 1].r + 0.5);
    EXPECT_NE(short_of.find("Die gezeichnete Form erreicht den Zielwert in den " + std::to_string(last) +
                            " simulierten Zellen nicht: es fehlen 500 mΩ."),
              std::string::npos)
        << short_of;
    // Nothing solved: no value, and why.
    ShapeSweepResult none;
    none.end = ShapeSweepEnd::Cancelled;
    EXPECT_EQ(ShapeSweepSummary(none, 0),
              "Gezeichnete Form (Schnittbreite eine Zelle, jede Zelle in k × k Zellen geteilt, k = keine): kein Wert. "
              "Abgebrochen.");
    EXPECT_EQ(ShapeSweepTable(grid, none)[0][2], "–");
}

TEST(TrimTexts, RefinementSummaryComparesTheShapeWithTheGrid)
{
    const std::vector<RefinementLevel> levels = {{1, 10, 2.0, 0.01, 0}, {2, 40, 2.1, 0.01, 0}, {4, 160, 2.15, 0.02, 0}};
    ContinuumEstimate estimate{2.2, 0.05, 1.0, true};
    const std::string text = RefinementSummary(levels, estimate, 2.0000001, RefinementEnd::Converged);
    EXPECT_EQ(text,
              "R der gezeichneten Form: 2,2 Ω ± 0,05 (beobachtete Ordnung 1,00)\n"
              "R des Gitters: 2,0000001 Ω (exakte Rechnung)\n"
              "Unterschied: +10,0000 %\n"
              "Die verlangte Genauigkeit ist erreicht.");
    estimate.order = std::nan("");
    const std::string without = RefinementSummary(levels, estimate, std::nullopt, std::nullopt);
    EXPECT_NE(without.find("R des Gitters: 2 Ω (Analyse, k = 1)"), std::string::npos) << without;
    EXPECT_EQ(without.find("Ordnung"), std::string::npos) << without;
    // Solvers apart by more than 1e-6: the analysis solver's grid R beside the exact one.
    const std::string apart = RefinementSummary(levels, estimate, 1.9998, std::nullopt);
    EXPECT_NE(apart.find("R des Gitters: 1,9998 Ω (exakte Rechnung)\n"
                         "R des Gitters im Analyse-Löser (k = 1): 2 Ω, +1,00e-04 relativ zur exakten Rechnung\n"),
              std::string::npos)
        << apart;
    EXPECT_EQ(text.find("Analyse-Löser"), std::string::npos) << text;
}

}  // namespace
}  // namespace karvento::test
