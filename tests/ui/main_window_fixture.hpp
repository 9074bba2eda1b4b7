// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's behaviour on fake controls and scripted dialogs, with
// helpers that act as a user would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fakes.hpp"
#include "model/arrangement.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento::test {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kPlusLight{255, 84, 0};
constexpr Colour kMinusLight{0, 171, 255};
constexpr Colour kWid1Light{204, 255, 102};
constexpr Colour kWid2Light{255, 120, 222};
constexpr Colour kWid2Dark{230, 4, 255};

// Strip of resistance material 1 between two electrode columns: L = 4
// cells long, H = 3 rows high, so R = 4/3 Ohm.
constexpr int kStripFirstColumn = 5, kStripLength = 4, kStripFirstRow = 10, kStripHeight = 3;

class MainWindowLogicTest : public ::testing::Test {
protected:
    FakeControls controls;
    ScriptedDialogs dialogs;
    MainWindowLogic window{controls, dialogs};
    // What the handlers leave behind, seen through the behaviour.
    Arrangement& a = window.arrangement();
    const GridGeometry& g = window.grid();
    const Solution& sol = window.solution();
    const ColourScheme& colours = window.colours();
    EditingState& e = window.editing();

    void Start(int width = 1920, int height = 1080) { window.OnCreate({width, height}); }

    int CellCentreX(int column) const { return g.grid_left + column * g.raster + g.raster / 2; }
    int CellCentreY(int row) const { return g.grid_bottom - row * g.raster - g.raster / 2; }
    // A pixel inside the cell that no electrode sign covers.
    Colour CellColour(int column, int row) const
    {
        return window.canvas().pixel(g.grid_left + column * g.raster + 3, g.grid_bottom - row * g.raster - 3);
    }

    void Select(Material m)
    {
        switch (m) {
        case Material::Iso: window.OnInsulatorClicked(); break;
        case Material::Plus: window.OnPlusClicked(); break;
        case Material::Minus: window.OnMinusClicked(); break;
        case Material::Wid1: window.OnResistor1Clicked(); break;
        case Material::Wid2: window.OnResistor2Clicked(); break;
        default:  // a lettered terminal, from the row of terminals
            controls[Control::TerminalChoice].item = LetterIndex(m);
            window.OnTerminalChosen();
            break;
        }
    }

    void Drag(Material m, int column1, int row1, int column2, int row2)
    {
        Select(m);
        window.OnMousePress(CellCentreX(column1), CellCentreY(row1));
        window.OnMouseRelease(CellCentreX(column2), CellCentreY(row2));
    }

    void DrawStrip()
    {
        const int last_column = kStripFirstColumn + kStripLength - 1;
        const int last_row = kStripFirstRow + kStripHeight - 1;
        Drag(Material::Wid1, kStripFirstColumn, kStripFirstRow, last_column, last_row);
        Drag(Material::Plus, kStripFirstColumn - 1, kStripFirstRow, kStripFirstColumn - 1, last_row);
        Drag(Material::Minus, last_column + 1, kStripFirstRow, last_column + 1, last_row);
    }

    void Choose(Control c, int item) { controls[c].item = item; }

    // Exactly one box was shown, of this kind, with these buttons and this text.
    void ExpectOneMessage(MessageKind kind, MessageButtons buttons, const std::string& text)
    {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].kind, kind);
        EXPECT_EQ(dialogs.messages[0].buttons, buttons);
        EXPECT_EQ(dialogs.messages[0].text, text);
    }

    // x of the k-th of n equipotential lines across the strip, in pixels.
    int StripLineX(int k, int n) const
    {
        const double x = kStripFirstColumn + kStripLength - double(kStripLength) * k / (n + 1);
        return g.grid_left + static_cast<int>(std::lround(x * g.raster));
    }

    // Starts of the runs of `colour` along pixel row y from x0 to x1.
    std::vector<int> Runs(int y, int x0, int x1, Colour colour) const
    {
        std::vector<int> starts;
        bool inside = false;
        for (int x = x0; x <= x1; ++x) {
            const bool hit = window.canvas().pixel(x, y) == colour;
            if (hit && !inside) starts.push_back(x);
            inside = hit;
        }
        return starts;
    }

    // A pixel row through the middle row of the strip, about a quarter cell
    // above its bottom: away from the current strokes, and between two dots
    // of the dotted vertical grid lines (a dot every other pixel from grid_top).
    int StripProbeY() const
    {
        const int y = g.grid_bottom - (kStripFirstRow + 1) * g.raster - g.raster / 4;
        return (y - g.grid_top) % 2 == 0 ? y - 1 : y;
    }
    std::vector<int> StripLineRuns(Colour line_colour) const
    {
        return Runs(StripProbeY(), g.grid_left + kStripFirstColumn * g.raster + 1,
                    g.grid_left + (kStripFirstColumn + kStripLength) * g.raster - 1, line_colour);
    }

    bool QuadEquals(Material m, int c0, int r0, int c1, int r1) const
    {
        for (int i = 0; i < kQuadColumns; ++i)
            for (int j = 0; j < kQuadRows; ++j) {
                const bool inside = i >= c0 && i <= c1 && j >= r0 && j <= r1;
                if (a.quad[i][j] != (inside ? m : Material::Iso)) return false;
            }
        return true;
    }
};

}  // namespace karvento::test
