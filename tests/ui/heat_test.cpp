// SPDX-License-Identifier: GPL-3.0-or-later
// Self-heating in the desktop program: the heated zone dragged on the grid,
// the temperature view, a suggestion taken over as one step of the history,
// and the "Erwärmung" tab's inputs and German texts.
#include <gtest/gtest.h>

#include "analysis/exact_film.hpp"
#include "drawing/cells.hpp"
#include "drawing/density.hpp"
#include "main_window_fixture.hpp"
#include "ui/heat_panel.hpp"

namespace karvento::test {
namespace {

// A zone pick takes the next press, drag and release on the grid as the corners of a rectangle
// handed to the callback, instead of painting cells.
TEST_F(MainWindowLogicTest, DraggingAZonePaintsNothing)
{
    Start();
    DrawStrip();
    const Arrangement before = a;
    const int steps = window.history().count();
    // Stays empty unless BeginZonePick's callback runs, so the ASSERT_TRUE below proves the
    // release delivered the zone.
    std::optional<CellRect> zone;
    window.BeginZonePick([&](CellRect z) { zone = z; });
    EXPECT_TRUE(window.picking());
    // The press at cell (8, 12) and the release at (3, 9) run backwards on both axes, so the
    // ordering has to happen in the window.
    window.OnMousePress(CellCentreX(8), CellCentreY(12));
    // While the mouse moves the outline follows it from the press cell.
    window.OnMouseMove(CellCentreX(3), CellCentreY(9), true);
    ASSERT_TRUE(window.drag_outline());
    // The outline starts at the smaller of the two columns: press column 8 and mouse column 3 give
    // a left edge at grid_left + 3 · raster.
    EXPECT_EQ(window.drag_outline()->left, g.grid_left + 3 * g.raster);
    window.OnMouseRelease(CellCentreX(3), CellCentreY(9));
    EXPECT_FALSE(window.picking());
    ASSERT_TRUE(zone);
    EXPECT_EQ(*zone, (CellRect{3, 9, 8, 12}));   // corners ordered
    // An unchanged arrangement and an unchanged history count show that the pick painted no cell
    // and left no undo step.
    EXPECT_TRUE(a == before);
    EXPECT_EQ(window.history().count(), steps);
}

TEST_F(MainWindowLogicTest, TemperatureViewOutlinesTheHottestCellAndTheZone)
{
    Start();
    DrawStrip();
    // The map holds the temperatures column by column, so index i · ny + j is cell (i, j); every
    // cell starts at 25 °C.
    TemperatureMap map{g.nx, g.ny, std::vector<double>(static_cast<std::size_t>(g.nx) * g.ny, 25.0), 6, 11};
    map.temperature_c[static_cast<std::size_t>(6 * g.ny + 11)] = 80.0;
    window.ShowTemperatureView(map, CellRect{1, 1, 3, 2});
    // Rows count upward from grid_bottom, so the top edge of row 11 lies at grid_bottom − 12 ·
    // raster; the probe, one pixel in from the left edge and half a cell down, sits on the hot
    // cell's outline.
    const int left = g.grid_left + 6 * g.raster, top = g.grid_bottom - 12 * g.raster;
    EXPECT_EQ(window.canvas().pixel(left + 1, top + g.raster / 2), kHotSpotOutline);
    // This probe sits on the left edge of the zone {1, 1, 3, 2}, at column 1.
    EXPECT_EQ(window.canvas().pixel(g.grid_left + 1 * g.raster, g.grid_bottom - 2 * g.raster), kZoneOutline);
    // The coolest cells in the map's first colour, the hottest in its last.
    const DensityRange range = TemperatureRangeOf(map);
    // Cell (20, 20) keeps 25 °C, the lowest value in the map, and cell (6, 11) holds 80 °C, the
    // highest.
    EXPECT_EQ(CellColour(20, 20), DensityColour(range, 25.0));
    EXPECT_EQ(CellColour(6, 11), DensityColour(range, 80.0));
    // The export and the report draw the view shown again as shapes: the
    // colour bar in degrees Celsius and the zone's outline come with it.
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Temperature);
    // Each flag is set once any shape of the redrawn view is the degree-Celsius label, or an
    // unfilled rectangle in the zone's colour.
    bool celsius = false, zone = false;
    for (const Shape& s : window.ShownViewWithLegend(colours).shapes) {
        if (const auto* t = std::get_if<TextShape>(&s)) celsius = celsius || t->text == "\u00b0C";
        if (const auto* r = std::get_if<RectShape>(&s)) zone = zone || (!r->fill && r->outline.colour == kZoneOutline);
    }
    EXPECT_TRUE(celsius);
    EXPECT_TRUE(zone);
}

// A preview only repaints the canvas; an applied suggestion replaces the arrangement as a single
// history step, whatever the number of cells it changes.
TEST_F(MainWindowLogicTest, ASuggestionIsOneStepOfTheHistory)
{
    Start();
    DrawStrip();
    Arrangement after = a;
    // The suggestion differs from the drawn strip in two cells: one strip cell becomes Iso, and
    // its neighbour in the row before becomes material 1.
    after.quad[kStripFirstColumn + 1][kStripFirstRow] = Material::Iso;
    after.quad[kStripFirstColumn + 1][kStripFirstRow - 1] = Material::Wid1;
    const Arrangement before = a;
    window.ShowPreview(after);
    EXPECT_TRUE(a == before);   // a preview changes nothing
    // The canvas already shows the new cell even though the arrangement is unchanged.
    EXPECT_EQ(CellColour(kStripFirstColumn + 1, kStripFirstRow - 1), colours.material(Material::Wid1));
    window.ApplyArrangement(after, "Gleichmäßigkeit verbessern");
    EXPECT_TRUE(a == after);
    // The label given to ApplyArrangement becomes the undo button's tooltip.
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Gleichmäßigkeit verbessern (Strg+Z)");
    // A single undo restores both changed cells, and a single redo brings both back.
    window.OnUndoClicked();
    EXPECT_TRUE(a == before);
    window.OnRedoClicked();
    EXPECT_TRUE(a == after);
}

// Each of the sixteen fields gets a usable default in field order, and then only the listed fields
// are overwritten, so a case differs from a readable panel in just the fields it names.
HeatPanelInput Typed(std::initializer_list<std::pair<HeatField, const char*>> changes)
{
    HeatPanelInput in;
    const char* defaults[kHeatFieldCount] = {"24", "635", "10", "25", "25", "100", "", "100", "500", "20",
                                             "",   "",    "50", "1",  "100", "300"};
    for (int k = 0; k < kHeatFieldCount; ++k) in.text[static_cast<std::size_t>(k)] = defaults[k];
    for (auto [field, text] : changes) in.text[static_cast<std::size_t>(field)] = text;
    return in;
}

TEST(HeatPanel, ReadsTheInputsAndHintsWhatCannotBeUsed)
{
    // Spaces around the text and a decimal comma still read as 24.5.
    const HeatPanelRead fine = ReadHeatPanel(Typed({{HeatField::Conductivity, " 24,5 "}}));
    ASSERT_TRUE(fine.input && fine.drive);
    EXPECT_EQ(fine.input->substrate.conductivity_w_per_mk, 24.5);
    EXPECT_EQ(fine.input->tcr.wid2, 0.0);   // empty: 0
    // The default drive is a power in mW, as set by the Drive field's default text.
    EXPECT_EQ(fine.drive->quantity, OperatingQuantity::PowerMilliwatt);
    EXPECT_EQ(fine.sweep_points, 20);
    for (const std::string& h : fine.hints) EXPECT_EQ(h, "");

    struct Case {
        HeatField field;
        const char* text;
        AnalysisProblem problem;
    };
    const Case cases[] = {
        {HeatField::Conductivity, "0", AnalysisProblem::Conductivity},
        {HeatField::Thickness, "dick", AnalysisProblem::Thickness},
        {HeatField::HeatTransfer, "-10", AnalysisProblem::HeatTransfer},
        {HeatField::Ambient, "-300", AnalysisProblem::Ambient},
        {HeatField::Reference, "", AnalysisProblem::Reference},
        {HeatField::Tcr1, "x", AnalysisProblem::Tcr1},
        {HeatField::Drive, "0", AnalysisProblem::Power},
        {HeatField::SweepTo, "-1", AnalysisProblem::SweepRange},
        {HeatField::SweepPoints, "1", AnalysisProblem::SweepRange},
        {HeatField::SubstrateSize, "25x", AnalysisProblem::SubstrateSize},
        {HeatField::SubstrateOffset, "3", AnalysisProblem::SubstrateSize},
        {HeatField::AdhesiveThickness, "0", AnalysisProblem::Adhesive},
        {HeatField::TerminationResistance, "-1", AnalysisProblem::Termination},
        {HeatField::TemperatureLimit, "20", AnalysisProblem::TemperatureLimit},  // below the ambient
    };
    // Each case spoils one field: its hint must be that problem's German text, and it must be the
    // only non-empty hint.
    for (const Case& c : cases) {
        const HeatPanelRead read = ReadHeatPanel(Typed({{c.field, c.text}}));
        EXPECT_EQ(read.hints[static_cast<std::size_t>(c.field)], GermanText(c.problem)) << c.text;
        int others = 0;
        for (const std::string& h : read.hints) others += !h.empty();
        EXPECT_EQ(others, 1) << c.text;
        // This relies on the order of HeatField: the fields before Drive and those from
        // SubstrateSize on make up the HeatInput. A bad one leaves no input, while a bad drive or
        // sweep field still leaves the input.
        const bool substrate = c.field < HeatField::Drive || c.field >= HeatField::SubstrateSize;
        EXPECT_EQ(read.input.has_value(), !substrate) << c.text;
    }

    // The substrate as a German user types it.
    const HeatPanelRead sized = ReadHeatPanel(Typed({{HeatField::SubstrateSize, " 25,4 × 12,7 "}, {HeatField::SubstrateOffset, "1,5; 2"}}));
    ASSERT_TRUE(sized.input);
    EXPECT_EQ(sized.input->substrate.area.size_mm, (std::array<double, 2>{25.4, 12.7}));
    EXPECT_EQ(sized.input->substrate.area.offset_mm, (std::array<double, 2>{1.5, 2.0}));
    // The drawing-area text sets a flag instead of a size.
    const HeatPanelRead drawing = ReadHeatPanel(Typed({{HeatField::SubstrateSize, kDrawingAreaText}}));
    ASSERT_TRUE(drawing.input);
    EXPECT_TRUE(drawing.input->substrate.area.drawing_area);
    const HeatPanelRead fallback = ReadHeatPanel(Typed({}));
    ASSERT_TRUE(fallback.input);
    EXPECT_FALSE(fallback.input->substrate.area.size_mm);   // the default 25.4 × 25.4, the drawing centred
    EXPECT_FALSE(fallback.input->substrate.area.offset_mm);
}

TEST(HeatPanel, GermanTexts)
{
    // A strip 20 cells long, 4 high, of material 1 at 10 ohm per square.
    Film film(22, 4, Material::Wid1);
    for (int j = 0; j < 4; ++j) {
        film.at(0, j) = Material::Plus;
        film.at(21, j) = Material::Minus;
    }
    SetPastes(film, 10, 10);
    HeatInput in;
    in.substrate.area.drawing_area = true;
    in.substrate.heat_transfer_w_per_m2k = 10;
    in.cell_size_um = 100;
    in.substrate.conductivity_w_per_mk = 1e9;
    in.tcr = {3000, 3000};
    HeatSolver solver;
    // compute's result tests false when nothing stopped it; solve and sweep below need this step
    // first.
    ASSERT_FALSE(solver.compute(film, in));
    const OperatingPoint drive{OperatingQuantity::PowerMilliwatt, 1};
    const HeatResult steady = solver.solve(drive);
    ASSERT_EQ(steady.outcome, HeatOutcome::Steady);
    const TemperatureFigures figures = FilmTemperatures(film, steady.state->temperature_c, 25);
    // No zone is passed as the last argument, so the text mentions none.
    const std::string text = HeatFiguresText(steady, solver.cold_resistance(), drive, 25, figures, std::nullopt);
    EXPECT_NE(text.find("R kalt: 50 Ω"), std::string::npos) << text;
    EXPECT_NE(text.find("R warm: "), std::string::npos) << text;
    EXPECT_NE(text.find("Gleichmäßigkeit U = "), std::string::npos) << text;
    EXPECT_EQ(text.find("Zone"), std::string::npos) << text;

    // Cold, 100 mA through 50 Ω is already 0.5 W, against the 1 mW of the steady case. With 3000
    // ppm/K in both pastes, the solver finds no steady state.
    const OperatingPoint strong{OperatingQuantity::CurrentMilliampere, 100};
    const HeatResult runaway = solver.solve(strong);
    ASSERT_EQ(runaway.outcome, HeatOutcome::Runaway);
    const std::string away = HeatFiguresText(runaway, solver.cold_resistance(), strong, 25, std::nullopt, std::nullopt);
    EXPECT_NE(away.find("Thermisches Durchgehen: bei 100 mA gibt es keinen stabilen Zustand"), std::string::npos) << away;
    // Without a steady state there is no warm resistance to report.
    EXPECT_EQ(away.find("R warm"), std::string::npos) << away;

    // The zone {0, 0, 21, 3} covers all 22 × 4 cells of the straight strip, and the suggestion's
    // text is the HeatNotMeander message.
    EXPECT_EQ(UniformityText(ImproveUniformity(film, in, drive, {0, 0, 21, 3})),
              PlainText(MessageId::HeatNotMeander, Language::German));
    // Three powers from 0 to 0.001 are requested, and the text counts all three as computed.
    const HeatSweep sweep = solver.sweep(0, 0.001, 3, OperatingQuantity::PowerMilliwatt);
    EXPECT_EQ(PowerSweepText(sweep, 3), "3 von 3 Leistungen berechnet.");
}

}  // namespace
}  // namespace karvento::test
