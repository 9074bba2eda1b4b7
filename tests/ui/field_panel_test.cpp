// SPDX-License-Identifier: GPL-3.0-or-later
// The figures part of the analysis window: numbers as typed, hints for what
// cannot be used, and the figures of a solved strip.
#include "ui/field_panel.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/exact_film.hpp"
#include "analysis/sheet_scale.hpp"
#include "model/calculate.hpp"

namespace karvento {
namespace {

TEST(FieldPanel, NumbersAsTyped)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {{"2.5", 2.5}, {" 2,5 ", 2.5}, {"-3", -3.0}, {"+1e3", 1000.0}, {"0", 0.0},
                          {"", std::nullopt}, {"zwei", std::nullopt}, {"2.5.1", std::nullopt},
                          {"1 000", std::nullopt}, {"inf", std::nullopt}, {"1e999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseFieldNumber(c.text), c.value) << c.text;
}

// A strip of material 1, 8 cells long and 4 high, between full-height
// electrodes: 2 ohm, the current crossing each cell 1/4 A per cell width.
class SolvedStrip : public ::testing::Test {
protected:
    SolvedStrip()
    {
        Arrangement a;
        for (int j = 0; j < 4; ++j) {
            a.quad[0][j] = Material::Plus;
            for (int i = 1; i <= 8; ++i) a.quad[i][j] = Material::Wid1;
            a.quad[9][j] = Material::Minus;
        }
        const GridGeometry grid = GeometryForGrid(10, 4, 40);
        auto solution = std::make_unique<Solution>();
        auto work = std::make_unique<CalcWorkspace>();
        EXPECT_EQ(Calculate(a, grid, *solution, *work), CalcOutcome::Success);
        film = FilmOf(a, grid.nx, grid.ny);
        field = *ComputeCurrentField(film, CornerPotentials(*solution, film));
    }
    FieldPanelInput Input(const char* cell, const char* value, const char* tcr1, const char* tcr2, const char* limit)
    {
        FieldPanelInput in;
        in.text = {cell, value, tcr1, tcr2, limit};
        return in;
    }
    Film film;
    CurrentField field;
};

TEST_F(SolvedStrip, WithoutAResultThereAreNoFigures)
{
    const FieldPanelView view = ComputeFieldPanel(nullptr, Input("100", "10", "", "", ""));
    EXPECT_EQ(view.figures, "Noch kein Ergebnis: bitte zuerst „Rechnung starten“.");
}

TEST_F(SolvedStrip, InputThatCannotBeUsedGetsAHintAtItsField)
{
    FieldPanelInput in = Input("abc", "0", "x", "", "-1");
    const FieldPanelView view = ComputeFieldPanel(&field, in);
    EXPECT_EQ(view.hints[0], "Bitte eine Zahl eingeben, z. B. 2,5.");
    EXPECT_EQ(view.hints[1], GermanText(AnalysisProblem::Current));
    EXPECT_EQ(view.hints[2], "Bitte eine Zahl eingeben, z. B. 2,5.");
    EXPECT_EQ(view.hints[3], "");
    EXPECT_EQ(view.hints[4], GermanText(AnalysisProblem::PowerLimit));
    // The figures that need no units still show; none computed from nonsense.
    EXPECT_NE(view.figures.find("R = 2 Ω"), std::string::npos) << view.figures;
    EXPECT_EQ(view.figures.find("A/mm"), std::string::npos) << view.figures;
    EXPECT_EQ(view.figures.find("Temperaturkoeffizient"), std::string::npos) << view.figures;
    in.quantity = OperatingQuantity::VoltageVolt;
    EXPECT_EQ(ComputeFieldPanel(&field, in).hints[1], GermanText(AnalysisProblem::Voltage));
}

TEST_F(SolvedStrip, FiguresInPhysicalUnits)
{
    // 10 mA through a strip 4 cells of 100 µm wide: 10 mA / 0.4 mm = 0.025
    // A/mm everywhere; power density J²·R_sheet = 6.25e-4 W/mm².
    const FieldPanelView view = ComputeFieldPanel(&field, Input("100", "10", "250", "-80", "0,001"));
    for (const std::string& hint : view.hints) EXPECT_EQ(hint, "");
    const std::string& f = view.figures;
    EXPECT_NE(f.find("Widerstand 1 100,000 %"), std::string::npos) << f;
    EXPECT_NE(f.find("Temperaturkoeffizient der Anordnung: 250,00 ppm/K"), std::string::npos) << f;
    EXPECT_NE(f.find("I = 10 mA, U = 0,02 V, P = 0,2 mW"), std::string::npos) << f;
    EXPECT_NE(f.find("Stromdichte bei der Auflösung der Zeichnung: höchstens 0,025 A/mm, im Mittel über den "
                     "stromführenden Film 0,025 A/mm"),
              std::string::npos)
        << f;
    EXPECT_NE(f.find("Leistungsdichte bei der Auflösung der Zeichnung: höchstens 0,000625 W/mm²"), std::string::npos) << f;
    // Without an averaged peak the verdict is on the cell's value, and says so.
    EXPECT_NE(f.find("Grenze 0,001 W/mm² (Zellwert bei der Auflösung der Zeichnung): eingehalten"), std::string::npos)
        << f;
    EXPECT_NE(ComputeFieldPanel(&field, Input("100", "10", "", "", "0.0005")).figures.find("ÜBERSCHRITTEN"),
              std::string::npos);
    EXPECT_NE(f.find("Größte Stromdichte: 2,5 A/mm bei 1 A"), std::string::npos) << f;
}

// The same strip of a 100 ohm per square paste: 200 ohm, and 10 mA take
// 100 times the power and voltage; the current densities stay.
TEST_F(SolvedStrip, TheOperatingPointUsesThePastesResistance)
{
    const CurrentField paste = ScaledField(field, 100.0L);
    const std::string f = ComputeFieldPanel(&paste, Input("100", "10", "", "", "")).figures;
    EXPECT_NE(f.find("R = 200 Ω"), std::string::npos) << f;
    EXPECT_NE(f.find("I = 10 mA, U = 2 V, P = 20 mW"), std::string::npos) << f;
    EXPECT_NE(f.find("Stromdichte bei der Auflösung der Zeichnung: höchstens 0,025 A/mm"), std::string::npos) << f;
}

TEST_F(SolvedStrip, ThePeakSizeIsAnInputWithItsHint)
{
    FieldPanelInput in = Input("100", "10", "", "", "");
    EXPECT_EQ(AveragedPeakRequest(&field, in)->side_cells, 0.25);   // 25 µm when left empty
    in.text[static_cast<std::size_t>(FieldInput::PeakSize)] = "50";
    EXPECT_EQ(AveragedPeakRequest(&field, in)->side_cells, 0.5);
    EXPECT_FALSE(AveragedPeakRequest(nullptr, in));
    for (const char* wrong : {"0", "-5", "abc"}) {
        in.text[static_cast<std::size_t>(FieldInput::PeakSize)] = wrong;
        const FieldPanelView view = ComputeFieldPanel(&field, in);
        EXPECT_FALSE(view.hints[static_cast<std::size_t>(FieldInput::PeakSize)].empty()) << wrong;
        EXPECT_FALSE(AveragedPeakRequest(&field, in)) << wrong;
        EXPECT_EQ(view.figures.find("W/mm²"), std::string::npos) << view.figures;
    }
}

// On a uniform strip the mean over a square of any size is the uniform
// density, and the limit is judged on it.
TEST_F(SolvedStrip, TheAveragedPeakOfAUniformStripIsItsDensity)
{
    const FieldPanelInput in = Input("100", "10", "", "", "0.001");
    const AveragedPeak peak = AveragedPeakOf(film, *AveragedPeakRequest(&field, in));
    ASSERT_TRUE(peak.available());
    const std::string f = ComputeFieldPanel(&field, in, {false, &peak}).figures;
    EXPECT_NE(f.find("Gemittelte Spitzen-Leistungsdichte: 0,000625 W/mm² ± "), std::string::npos) << f;
    EXPECT_NE(f.find("Gemittelte Spitzen-Stromdichte: 0,025 A/mm ± "), std::string::npos) << f;
    EXPECT_NE(f.find("(über ein Quadrat von 25 µm)"), std::string::npos) << f;
    EXPECT_NE(f.find("Grenze 0,001 W/mm² (gemittelte Spitze): eingehalten"), std::string::npos) << f;
}

TEST_F(SolvedStrip, TheVerdictWaitsForTheAveragedPeakAndThenUsesIt)
{
    const FieldPanelInput in = Input("100", "10", "", "", "0.0005");
    const std::string running = ComputeFieldPanel(&field, in, {true, nullptr}).figures;
    EXPECT_NE(running.find("werden berechnet"), std::string::npos) << running;
    EXPECT_NE(running.find("Grenze 0,0005 W/mm²: das Urteil folgt mit der gemittelten Spitze."), std::string::npos)
        << running;
    EXPECT_EQ(running.find("ÜBERSCHRITTEN"), std::string::npos) << running;
    // The cell's 6.25e-4 W/mm² exceeds the limit; an averaged value below it
    // passes (as at a corner, where the cell's value is the larger).
    AveragedPeak peak = AveragedPeakOf(film, *AveragedPeakRequest(&field, in));
    peak.power *= 0.5;
    const std::string done = ComputeFieldPanel(&field, in, {false, &peak}).figures;
    EXPECT_NE(done.find("Grenze 0,0005 W/mm² (gemittelte Spitze): eingehalten"), std::string::npos) << done;
    // A peak without a second level has no value: said so, judged on the cell.
    AveragedPeak none;
    none.end = AveragedPeakEnd::MemoryBudget;
    const std::string unavailable = ComputeFieldPanel(&field, in, {false, &none}).figures;
    EXPECT_NE(unavailable.find("keine, schon die ersten Stufen"), std::string::npos) << unavailable;
    EXPECT_NE(unavailable.find("(Zellwert bei der Auflösung der Zeichnung): ÜBERSCHRITTEN"), std::string::npos)
        << unavailable;
}

}  // namespace
}  // namespace karvento
