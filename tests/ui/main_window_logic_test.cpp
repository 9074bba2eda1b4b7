// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's behaviour, driven through fake controls and scripted
// dialogs on a real canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing/cut_path.hpp"
#include "fakes.hpp"
#include "main_window_fixture.hpp"
#include "model/arrangement.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento::test {
namespace {

// ---------------------------------------------------------------- start-up

TEST_F(MainWindowLogicTest, StartupOnFullHdScreenPlacesControlsAndDrawsEmptyGrid)
{
    // The default size is 1920 × 1080, the same as the client size checked below.
    Start();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(controls.window_caption, "PROGRAMM    K A R V E N T O          VERSION 02.01   STAND 06.09.2015");
    EXPECT_EQ(controls.client_width, 1920);
    EXPECT_EQ(controls.client_height, 1080);
    EXPECT_EQ(window.canvas().width(), 1920);
    EXPECT_EQ(window.canvas().height(), 1080);

    // The button sits 20 pixels right of the drawing area, whose right edge is at 1645 for this
    // width.
    const FakeControl& explanation_button = controls[Control::ExplanationButton];
    EXPECT_EQ(std::vector<int>({explanation_button.left, explanation_button.top, explanation_button.width, explanation_button.height}),
              std::vector<int>({1665, 5, 220, 25}));
    EXPECT_EQ(controls[Control::RasterList].left, 1845);
    EXPECT_EQ(controls[Control::ElectrodeNoteLabel].left, 5);
    EXPECT_EQ(controls[Control::ReleaseLabel].top, 616);
    EXPECT_EQ(controls[Control::PlusButton].caption, "     Positive Elektrode bearbeiten          R_Fläche = 1 nOhm");
    EXPECT_EQ(controls[Control::ResistanceButton].caption, "Berechneten Ersatz-Widerstand zwischen den Elektroden anzeigen");
    EXPECT_EQ(controls[Control::ExplanationButton].caption, "Erklärenden Text anzeigen");
    // The result controls stay off until a calculation succeeds, while the material buttons work
    // at once.
    for (Control c : {Control::CalculateButton, Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList})
        EXPECT_FALSE(controls[c].enabled);
    EXPECT_TRUE(controls[Control::PlusButton].enabled);
    EXPECT_FALSE(controls[Control::PressLabel].visible);
    EXPECT_FALSE(controls[Control::ReleaseLabel].visible);
    // Item 6 of the raster list is raster 40, as the raster tests show.
    EXPECT_EQ(controls[Control::RasterList].item, 6);
    EXPECT_EQ(controls[Control::ViewChoice].item, -1);
    EXPECT_EQ(controls[Control::BackgroundChoice].item, 0);
    EXPECT_EQ(controls[Control::Sheet1Swatch].colour, kWid1Light);
    EXPECT_EQ(controls[Control::Sheet1Label].colour, kWid1Light);
    EXPECT_EQ(controls[Control::Sheet2Swatch].colour, kWid2Light);
    EXPECT_EQ(controls[Control::EquationCountLabel].caption,
              "Bei einem Rasterabstand von 40  Pixel sind    41 * 26 = 1066   Gleichungen  zu lösen.");

    // W = 1920, H = 1080: the area ends at 1645 × 1042, the grid has 40 × 25 cells of 40 pixels.
    EXPECT_EQ(g.nx, 40);
    EXPECT_EQ(g.ny, 25);
    // 10 + 25 · 40 = 1010.
    EXPECT_EQ(g.grid_bottom, 1010);
    EXPECT_EQ(window.canvas().pixel(1644, 500), kBlack);   // frame, up to one less than its corner
    EXPECT_EQ(window.canvas().pixel(500, 1041), kBlack);
    EXPECT_EQ(window.canvas().pixel(1645, 500), kWhite);
    // The grid's dots start at its top left corner (10, 10).
    EXPECT_EQ(window.canvas().pixel(10, 10), kBlack);      // first dot of the grid
    EXPECT_EQ(window.canvas().pixel(30, 30), kWhite);      // inside a cell
}

TEST_F(MainWindowLogicTest, WindowLeavesRoomForTitleBarAndFrame)
{
    // The four numbers after the screen size are the frame's insets; the window is 30 + 4 = 34
    // pixels lower than the screen, and the client area loses the insets again.
    window.OnCreate({1366, 768, 4, 30, 4, 4});
    EXPECT_EQ(window.window_width(), 1366);
    EXPECT_EQ(window.window_height(), 768 - 34);
    EXPECT_EQ(controls.client_width, 1366 - 8);
    EXPECT_EQ(controls.client_height, 768 - 34 - 34);
    EXPECT_EQ(controls[Control::ExplanationButton].left, 1111);
    // The area's right edge follows the window width, 1366 − 275, and not the client width.
    EXPECT_EQ(g.area_right, 1091);
    EXPECT_EQ(g.area_bottom, 768 - 34 - 38);
    EXPECT_TRUE(dialogs.messages.empty());
}

// karvento --size: the window takes the asked-for outer size, also beyond
// the screen, and the screen test judges that size.
TEST_F(MainWindowLogicTest, RequestedSizeTakesThePlaceOfTheScreen)
{
    // Each case gives the screen, the size asked for with --size, the expected outer window and
    // whether start-up is refused.
    struct Case {
        int screen_width, screen_height, width, height;
        int window_width, window_height;
        bool refused;
    };
    const Case cases[] = {
        {2560, 1440, 1600, 900, 1600, 900, false},   // a wide screen, usable with --size
        {2560, 1440, 1920, 1440, 1920, 1440, false},
        {1920, 1080, 2500, 1000, 2500, 1000, false}, // beyond the screen
        {1280, 720, 1366, 768, 1366, 768, false},    // a screen too low, with the size the box names
        {2560, 1440, 1600, 700, 1600, 700, true},    // too low for the program
    };
    for (const Case& c : cases) {
        FakeControls fake_controls;
        ScriptedDialogs fake_dialogs;
        MainWindowLogic logic{fake_controls, fake_dialogs};
        // Insets of 2, 30, 2, 2 give a client area 4 pixels narrower and 32 pixels lower than the
        // window, as checked just below.
        logic.OnCreate({c.screen_width, c.screen_height, 2, 30, 2, 2, c.width, c.height});
        EXPECT_EQ(logic.window_width(), c.window_width) << c.width << "x" << c.height;
        EXPECT_EQ(logic.window_height(), c.window_height) << c.width << "x" << c.height;
        EXPECT_EQ(fake_controls.client_width, c.window_width - 4);
        EXPECT_EQ(fake_controls.client_height, c.window_height - 32);
        EXPECT_EQ(logic.startup_failed(), c.refused) << c.width << "x" << c.height;
        EXPECT_EQ(fake_dialogs.messages.size(), c.refused ? 1u : 0u);
        if (!c.refused) {
            // Only accepted sizes lay out a grid, and its area ends 275 pixels left of the
            // window's right edge, as in the layout table.
            EXPECT_EQ(logic.grid().area_right, c.window_width - 275);
        }
    }
}

struct ScreenCase {
    int width, height;
    const char* message;   // nullptr: accepted
};
std::ostream& operator<<(std::ostream& out, const ScreenCase& c) { return out << c.width << "x" << c.height; }

// The fixture supplies the window and the helpers; the parameter supplies one screen size.
class ScreenTest : public MainWindowLogicTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenTest, RefusesTooLowOrTooWideScreens)
{
    const ScreenCase& c = GetParam();
    Start(c.width, c.height);
    // A refused start-up closes the program only when the window is first painted, so this paint
    // is what makes close_requests count one.
    window.OnPaint();
    if (!c.message) {
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_FALSE(window.startup_failed());
        EXPECT_EQ(dialogs.close_requests, 0);
        EXPECT_GT(g.nx, 0);
        return;
    }
    ExpectOneMessage(MessageKind::Error, MessageButtons::Ok, c.message);
    EXPECT_TRUE(window.startup_failed());
    EXPECT_EQ(dialogs.close_requests, 1);   // the first paint ends the program
    EXPECT_EQ(g.nx, 0);                      // no grid was laid out
}

// 767 is one pixel below the 768 lines the message asks for, while widths beyond 1920 are still
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenTest,
    ::testing::Values(
        ScreenCase{1920, 768, nullptr}, ScreenCase{1366, 768, nullptr}, ScreenCase{1920, 1080, nullptr},
        ScreenCase{1921, 1080, nullptr}, ScreenCase{2560, 1440, nullptr},
        ScreenCase{1920, 767,
                   "Ihr Display kann in Y-Richtung nur  767 Pixel  statt der minimal erforderlichen   768 Pixel  "
                   "darstellen!\r\rDas Programm   K A R V E N T O   kann deshalb nicht gestartet werden.\r\rEs "
                   "braucht ein Fenster von mindestens 768 Pixel Höhe. Mit „karvento --size 1366x768“ öffnet es ein "
                   "Fenster dieser Größe, auch wenn es über den Bildschirm hinausragt."}));

// Screens beyond 1920 × 1080 get the window of that screen, centred.
TEST_F(MainWindowLogicTest, LargerScreensGetTheLargestWindowCentred)
{
    window.OnCreate({2560, 1440, 4, 30, 4, 4});
    EXPECT_TRUE(dialogs.messages.empty());
    // A 2560 × 1440 screen gets a 1920 wide window, centred with offsets of (2560 − 1920) / 2 =
    // 320 and (1440 − 1080) / 2 = 180.
    EXPECT_EQ(window.window_width(), 1920);
    EXPECT_EQ(window.window_height(), 1080 - 34);
    EXPECT_EQ(controls.window_left, (2560 - 1920) / 2);
    EXPECT_EQ(controls.window_top, (1440 - 1080) / 2);
    // The grid is the same as the layout for a window of that size at the start-up raster of 40.
    EXPECT_EQ(g, LayoutGeometry(1920, 1080 - 34, 40));
    // A second OnCreate places the window again, now at the origin of a screen that fits it
    // exactly.
    window.OnCreate({1920, 1080});
    EXPECT_EQ(controls.window_left, 0);
    EXPECT_EQ(controls.window_top, 0);
}

TEST_F(MainWindowLogicTest, FailedStartUpIsReportedAndClosesTheWindow)
{
    window.OnCreate({1920, 1080, 0, 0, 0, 0, 70000, 1080});   // more pixels than a 16-bit width holds
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(window.startup_failed());
    // The error box comes at once, but the close request waits for the paint.
    window.OnPaint();
    EXPECT_EQ(dialogs.close_requests, 1);
}

TEST_F(MainWindowLogicTest, PaintKeepsThePicture)
{
    Start();
    DrawStrip();
    // A copy of all pixels before the paint; a paint must give back the same picture and must not
    // close a window that started.
    const std::vector<std::uint32_t> before = window.canvas().pixels();
    window.OnPaint();
    EXPECT_EQ(window.canvas().pixels(), before);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);
    EXPECT_EQ(dialogs.close_requests, 0);
}

// ---------------------------------------------------------------- point to cell

struct PointCase {
    const char* name;
    int x, y;             // relative to the grid: see Resolve
    int column, row;      // −1: outside the grid, ignored
};
std::ostream& operator<<(std::ostream& out, const PointCase& c) { return out << c.name; }

class PointToCellTest : public MainWindowLogicTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointToCellTest, PressSelectsCellOrIsIgnored)
{
    // 1040 pixels of screen height give grid_bottom = 970 at raster 40.
    Start(1920, 1040);
    // With raster 40 the grid has its left edge at 10 and its bottom at 970, so cell (0, 0) spans
    // x 10 to 49 and y 931 to 970.
    ASSERT_EQ(g.grid_bottom, 970);
    const PointCase& c = GetParam();
    // Coordinates below 0 stand for the border lines: −1 left/top border,
    // −2 right/bottom border, −3/−4 one pixel beyond left/top, right/bottom.
    auto resolve = [](int v, int low, int high) {
        switch (v) {
        case -1: return low;
        case -2: return high;
        case -3: return low - 1;
        case -4: return high + 1;
        default: return v;
        }
    };
    // Placeholder coordinates become border pixels, or one pixel beyond them, on the grid actually
    // laid out.
    const int x = resolve(c.x, g.grid_left, g.grid_right);
    const int y = resolve(c.y, g.grid_top, g.grid_bottom);
    // Setting the stored cell to 99 shows afterwards whether a press outside the grid left it
    // alone.
    e.press_column = e.press_row = 99;
    const std::string caption_before = controls[Control::PressLabel].caption;
    window.OnMousePress(x, y);
    if (c.column < 0) {
        EXPECT_EQ(e.press_column, 99);
        EXPECT_EQ(e.press_row, 99);
        EXPECT_EQ(controls[Control::PressLabel].caption, caption_before);
        return;
    }
    // The line at x = 50 already belongs to column 1, since (50 − 10) / 40 = 1, and the line at y
    // = 930 to row 1; the right and top borders map into the last column and row, while one pixel
    // beyond any border is ignored.
    EXPECT_EQ(e.press_column, c.column == 1000 ? g.nx - 1 : c.column);
    EXPECT_EQ(e.press_row, c.row == 1000 ? g.ny - 1 : c.row);
    EXPECT_EQ(e.press_x, x);
    EXPECT_EQ(e.press_y, y);
}

// Column or row 1000 stands for the last one.
INSTANTIATE_TEST_SUITE_P(Points, PointToCellTest,
                         ::testing::Values(PointCase{"inside", 49, 931, 0, 0}, PointCase{"line_right", 50, 931, 1, 0},
                                           PointCase{"line_above", 49, 930, 0, 1},
                                           PointCase{"left_bottom_border", -1, -2, 0, 0},
                                           PointCase{"right_border", -2, 931, 1000, 0},
                                           PointCase{"top_border", 49, -1, 0, 1000},
                                           PointCase{"top_right_corner", -2, -1, 1000, 1000},
                                           PointCase{"beyond_left", -3, 931, -1, -1},
                                           PointCase{"beyond_right", -4, 931, -1, -1},
                                           PointCase{"beyond_top", 49, -3, -1, -1},
                                           PointCase{"beyond_bottom", 49, -4, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowLogicTest, PressWritesDiagnosticCaption)
{
    Start(1920, 1040);
    // Pixel (49, 931) lies in cell (0, 0), which the caption shows both as the cell and as the
    // rectangle's start.
    window.OnMousePress(49, 931);
    EXPECT_EQ(controls[Control::PressLabel].caption, "xm=49;   ym=931   ***   x1=0;   y1=0;   ***   xanf=0;  yanf=0");
    // (90 − 10) / 40 = 2 columns across and (970 − 850) / 40 = 3 rows up give cell (2, 3).
    window.OnMouseRelease(90, 850);
    EXPECT_EQ(controls[Control::ReleaseLabel].caption, "xm=90;   ym=850   ***   x2=2;   y2=3;   ***   xend=2;  yend=3");
    // The caption is written even though its label stays hidden.
    EXPECT_FALSE(controls[Control::ReleaseLabel].visible);
}

// ---------------------------------------------------------------- rectangles

TEST_F(MainWindowLogicTest, DragPaintsTheSameCellsInEveryDirection)
{
    Start();
    // Each row presses at one corner of the same 2…5 × 3…7 rectangle and releases at the opposite
    // one.
    const int corners[4][4] = {{2, 3, 5, 7}, {5, 7, 2, 3}, {2, 7, 5, 3}, {5, 3, 2, 7}};
    for (const auto& c : corners) {
        ClearQuad(a);
        Drag(Material::Wid2, c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(QuadEquals(Material::Wid2, 2, 3, 5, 7)) << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
        // Whatever the direction of the drag, press and release are stored as the lower left and
        // the upper right cell.
        EXPECT_EQ(std::vector<int>({e.press_column, e.press_row, e.release_column, e.release_row}), std::vector<int>({2, 3, 5, 7}));
    }
    EXPECT_EQ(CellColour(2, 3), kWid2Light);
    EXPECT_EQ(CellColour(5, 7), kWid2Light);
    // The cells just right of and just above the rectangle keep the white background.
    EXPECT_EQ(CellColour(6, 7), kWhite);
    EXPECT_EQ(CellColour(5, 8), kWhite);
    EXPECT_TRUE(e.has_wid2);
}

TEST_F(MainWindowLogicTest, PressAndReleaseInOneCellPaintExactlyThatCell)
{
    Start();
    Drag(Material::Minus, 7, 4, 7, 4);
    EXPECT_TRUE(QuadEquals(Material::Minus, 7, 4, 7, 4));
    EXPECT_EQ(CellColour(7, 4), kMinusLight);
}

TEST_F(MainWindowLogicTest, ReleaseOutsideChangesNothingAndKeepsThePressCell)
{
    Start();
    // The plus electrode is chosen without the Select helper, so the press and release below are
    // the whole drag.
    window.OnPlusClicked();
    window.OnMousePress(CellCentreX(3), CellCentreY(3));
    const std::vector<std::uint32_t> before = window.canvas().pixels();
    // One pixel right of the grid is outside it, so the release paints nothing and leaves the plus
    // flag unset.
    window.OnMouseRelease(g.grid_right + 1, CellCentreY(3));
    EXPECT_TRUE(QuadEquals(Material::Iso, 0, 0, -1, -1));
    EXPECT_EQ(window.canvas().pixels(), before);
    EXPECT_FALSE(e.has_plus);
    EXPECT_EQ(controls[Control::ReleaseLabel].caption, "L_maus2");

    // The cell of the earlier press is still stored, so this release paints the rectangle from (3,
    // 3) to (4, 4).
    window.OnMouseRelease(CellCentreX(4), CellCentreY(4));
    EXPECT_TRUE(QuadEquals(Material::Plus, 3, 3, 4, 4));
}

TEST_F(MainWindowLogicTest, ReleaseAfterPressOutsideUsesTheStoredPressCell)
{
    Start();
    // Before any press the stored cell is (0, 0).
    window.OnResistor1Clicked();
    // One pixel left of the grid is ignored, so the rectangle starts at the initial cell (0, 0).
    window.OnMousePress(g.grid_left - 1, CellCentreY(2));
    window.OnMouseRelease(CellCentreX(2), CellCentreY(1));
    EXPECT_TRUE(QuadEquals(Material::Wid1, 0, 0, 2, 1));

    // After a release the stored cell is the lower left of that rectangle.
    ClearQuad(a);
    // This drag stores (1, 3), the lower left corner of the rectangle from (3, 3) to (1, 5).
    Drag(Material::Wid1, 3, 3, 1, 5);
    ClearQuad(a);
    // The press beyond the right edge is ignored, so the release at (4, 4) spans columns 1 to 4
    // and rows 3 to 4.
    window.OnMousePress(g.grid_right + 5, 5);
    window.OnMouseRelease(CellCentreX(4), CellCentreY(4));
    EXPECT_TRUE(QuadEquals(Material::Wid1, 1, 3, 4, 4));
}

TEST_F(MainWindowLogicTest, RepaintingWithTheSameMaterialStillInvalidatesTheResult)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    // The region picture before the lines are drawn; after the repaint the canvas must equal it
    // again.
    const std::vector<std::uint32_t> regions = window.canvas().pixels();
    window.OnEquipotentialsClicked();
    ASSERT_NE(window.canvas().pixels(), regions);

    // Material 1 over a cell that already holds material 1 leaves the arrangement as it was, yet
    // the result is still thrown away.
    Drag(Material::Wid1, kStripFirstColumn, kStripFirstRow, kStripFirstColumn, kStripFirstRow);
    EXPECT_FALSE(sol.result_valid);
    for (Control c : {Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList}) EXPECT_FALSE(controls[c].enabled);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(window.canvas().pixels(), regions);   // the region view again
}

struct EnableCase {
    std::vector<Material> order;
    int enabled_after;   // number of rectangles after which CalculateButton is enabled, 0: never
};
std::ostream& operator<<(std::ostream& out, const EnableCase& c)
{
    for (Material m : c.order) out << material_code(m);
    return out;
}

class CalculateButtonTest : public MainWindowLogicTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(CalculateButtonTest, EnabledOnceBothElectrodesAndAResistanceMaterialExist)
{
    Start();
    const EnableCase& c = GetParam();
    for (std::size_t k = 0; k < c.order.size(); ++k) {
        // Each rectangle is one cell in row 0 at column 2k, so no two rectangles share an edge and
        // each adds its own material.
        Drag(c.order[k], 2 * int(k), 0, 2 * int(k), 0);
        // The button is expected on from the rectangle counted by enabled_after on, and never when
        // that is 0.
        const bool expected = c.enabled_after != 0 && int(k) + 1 >= c.enabled_after;
        EXPECT_EQ(controls[Control::CalculateButton].enabled, expected) << "after rectangle " << k + 1;
    }
}

// The fourth case shows that an insulator rectangle added later does not count as a resistance
// material.
INSTANTIATE_TEST_SUITE_P(
    Orders, CalculateButtonTest,
    ::testing::Values(EnableCase{{Material::Plus, Material::Minus, Material::Wid1}, 3},
                      EnableCase{{Material::Wid2, Material::Minus, Material::Plus}, 3},
                      EnableCase{{Material::Minus, Material::Wid1, Material::Iso, Material::Plus}, 4},
                      EnableCase{{Material::Plus, Material::Minus, Material::Iso, Material::Iso}, 0},
                      // Painting the electrode over keeps the button enabled.
                      EnableCase{{Material::Plus, Material::Minus, Material::Wid1, Material::Iso}, 3}));

TEST_F(MainWindowLogicTest, MaterialButtonOnlyRedrawsTheGridLines)
{
    Start();
    DrawStrip();
    Choose(Control::ViewChoice, 1);
    window.OnViewChosen();   // the network view has no grid lines
    // A full copy, compared pixel by pixel with the canvas after the material button.
    const Canvas before = window.canvas();
    window.OnMinusClicked();
    EXPECT_EQ(e.current_material, Material::Minus);
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!(before.pixel(x, y) == window.canvas().pixel(x, y))) {
                ++changed;
                // A pixel is on a vertical grid line when its distance from grid_left is a whole
                // number of cells, and on a horizontal one likewise from grid_top.
                const bool on_vertical = (x - g.grid_left) % g.raster == 0;
                const bool on_horizontal = (y - g.grid_top) % g.raster == 0;
                ASSERT_TRUE(on_vertical || on_horizontal) << "pixel " << x << "," << y << " off the grid lines";
            }
    EXPECT_GT(changed, 0);
}

// ---------------------------------------------------------------- raster

TEST_F(MainWindowLogicTest, SameRasterAsksNothing)
{
    Start();
    DrawStrip();
    // Item 6 is the raster already in use, so the arrangement and its flags stay.
    Choose(Control::RasterList, 6);
    window.OnRasterChosen();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(g.raster, 40);
    EXPECT_TRUE(e.has_plus);
}

TEST_F(MainWindowLogicTest, TheCellSizeStandsOnItsButton)
{
    Start();
    EXPECT_EQ(controls[Control::CellSizeButton].caption, "100 µm");
    EXPECT_EQ(controls[Control::CellSizeButton].tooltip, "Zellgröße 100 µm ändern… (Strg+Umschalt+M)");
    // The test expects false for this text, and the button then shows the new size of 0.025 mm,
    // that is 25 µm.
    ASSERT_FALSE(window.SetCellSize("0,025 mm"));
    EXPECT_EQ(controls[Control::CellSizeButton].caption, "25 µm");
    // Undo restores the earlier cell size on the button as well.
    window.OnUndoClicked();
    EXPECT_EQ(controls[Control::CellSizeButton].caption, "100 µm");
}

TEST_F(MainWindowLogicTest, EmptyGridChangesItsRasterWithoutAsking)
{
    Start();
    Choose(Control::RasterList, 11);
    window.OnRasterChosen();
    EXPECT_TRUE(dialogs.messages.empty());
    // Item 11 is raster 60; (1645 − 20) / 60 rounds down to 27 cells across.
    EXPECT_EQ(g.raster, 60);
    EXPECT_EQ(controls[Control::RasterList].item, 11);
    EXPECT_EQ(g.nx, 27);
    // Undone like any raster change.
    window.OnUndoClicked();
    EXPECT_EQ(g.raster, 40);
}

TEST_F(MainWindowLogicTest, RasterQuestionAnsweredNoRestoresTheSelection)
{
    Start();
    DrawStrip();
    const std::vector<std::uint32_t> before = window.canvas().pixels();
    // The scripted dialogs answer the questions in the given order; here the only question is
    // answered No.
    dialogs.answers = {Answer::No};
    Choose(Control::RasterList, 11);
    window.OnRasterChosen();
    ExpectOneMessage(MessageKind::Warning, MessageButtons::YesNo,
                     "Mit einer Änderung des Rasters werden alle Eingaben der Bereiche gelöscht.\r\rSoll der Wert "
                     "für das Raster trotzdem von 40  auf 60 geändert werden?\r\rDie Anordnung bleibt erhalten mit "
                     "„Raster verfeinern“ (Strg+Umschalt+F) oder „Raster vergröbern“ (Strg+Umschalt+G) in der "
                     "Werkzeugleiste.");
    // After No the raster, the list, the arrangement, the calculate button and every pixel are as
    // before.
    EXPECT_EQ(g.raster, 40);
    EXPECT_EQ(controls[Control::RasterList].item, 6);
    EXPECT_EQ(a.quad[kStripFirstColumn][kStripFirstRow], Material::Wid1);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(window.canvas().pixels(), before);
}

TEST_F(MainWindowLogicTest, RasterQuestionAnsweredYesClearsArrangementAndResult)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    dialogs.answers = {Answer::Yes};
    Choose(Control::RasterList, 11);
    window.OnRasterChosen();
    EXPECT_EQ(g.raster, 60);
    // Yes empties every cell and clears each material flag.
    EXPECT_TRUE(QuadEquals(Material::Iso, 0, 0, -1, -1));
    EXPECT_FALSE(sol.result_valid);
    EXPECT_FALSE(e.has_plus || e.has_minus || e.has_wid1 || e.has_wid2 || e.has_iso);
    for (Control c : {Control::CalculateButton, Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList})
        EXPECT_FALSE(controls[c].enabled);
    // 1625 / 60 = 27 cells across, 1022 / 60 = 17 up; 504 equations.
    EXPECT_EQ(controls[Control::EquationCountLabel].caption,
              "Bei einem Rasterabstand von 60  Pixel sind    28 * 18 = 504    Gleichungen  zu lösen.");
    EXPECT_EQ(CellColour(1, 1), kWhite);
    // The new grid's dots fall on multiples of 60 from its top left corner.
    EXPECT_EQ(window.canvas().pixel(g.grid_left + 60, g.grid_top + 2 * 60), kBlack);   // a dot of the new grid
}

TEST_F(MainWindowLogicTest, ReleaseAfterCoarserRasterIsLimitedToTheGrid)
{
    Start();
    dialogs.answers = {Answer::Yes, Answer::Yes};
    Choose(Control::RasterList, 0);   // raster 16: the largest grid
    window.OnRasterChosen();
    ASSERT_EQ(g.raster, 16);
    // On the raster-16 grid column 100 and row 60 exist, so the press stores them.
    window.OnMousePress(CellCentreX(100), CellCentreY(60));
    ASSERT_EQ(e.press_column, 100);
    ASSERT_EQ(e.press_row, 60);

    // After the change to raster 60 the stored cell (100, 60) lies beyond the new grid.
    Choose(Control::RasterList, 11);  // raster 60: 27 × 17 cells
    window.OnRasterChosen();
    ASSERT_EQ(g.raster, 60);
    ASSERT_EQ(g.nx, 27);
    ASSERT_EQ(g.ny, 17);
    window.OnResistor1Clicked();
    // Both coordinates are outside, so the press keeps (100, 60) stored.
    window.OnMousePress(g.grid_right + 1, g.grid_top - 1);   // outside: the stored cell stays
    window.OnMouseRelease(CellCentreX(3), CellCentreY(2));
    EXPECT_TRUE(dialogs.messages.empty());                   // an empty grid: no question, no error
    // The rectangle from the stored cell is cut at the grid's last column 26 and last row 16.
    EXPECT_TRUE(QuadEquals(Material::Wid1, 3, 2, g.nx - 1, g.ny - 1));
    EXPECT_EQ(std::vector<int>({e.press_column, e.press_row, e.release_column, e.release_row}), std::vector<int>({3, 2, 26, 16}));
}

TEST_F(MainWindowLogicTest, TallScreenGetsNoMoreRowsThanTheArraysHold)
{
    // A 1200 pixel high screen at raster 16 would leave room for more rows than ny = 62 allows.
    Start(1920, 1200);
    dialogs.answers = {Answer::Yes};
    Choose(Control::RasterList, 0);
    window.OnRasterChosen();
    EXPECT_EQ(g.nx, kMaxNx);
    EXPECT_EQ(g.ny, kMaxNy);
    EXPECT_EQ(controls[Control::EquationCountLabel].caption,
              "Bei einem Rasterabstand von 16  Pixel sind    102 * 63 = 6426   Gleichungen  zu lösen.");
    // A drag over the whole grid writes the visible cells only.
    window.OnResistor1Clicked();
    // The press on the bottom left corner pixel and the release on the top right corner pixel map
    // to the first and the last cell.
    window.OnMousePress(g.grid_left, g.grid_bottom);
    window.OnMouseRelease(g.grid_right, g.grid_top);
    EXPECT_TRUE(QuadEquals(Material::Wid1, 0, 0, kMaxNx - 1, kMaxNy - 1));
    EXPECT_TRUE(dialogs.messages.empty());   // the grid was empty: no raster question
}

// ---------------------------------------------------------------- sheet resistance

struct SheetCase {
    // The list item and the conductance expected for it in a.edge_conductance[4].
    int item;
    long double conductance;
};
std::ostream& operator<<(std::ostream& out, const SheetCase& c) { return out << "item " << c.item; }

class SheetResistanceTest : public MainWindowLogicTest, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SheetResistanceTest, StoresHalfOverTheSheetResistanceAndInvalidatesTheResult)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    window.OnEquipotentialsClicked();
    ASSERT_TRUE(sol.result_valid);
    // The second sheet list sets edge_conductance[4]; items run from 5.0 down to 0.05.
    Choose(Control::Sheet2List, GetParam().item);
    window.OnSheet2Chosen();
    const long double expected = GetParam().conductance;
    // The ratio to the expected value is checked, so the tolerance is relative and the same for
    // large and small values.
    EXPECT_NEAR(static_cast<double>(a.edge_conductance[4] / expected), 1.0, 1e-18);
    EXPECT_FALSE(sol.result_valid);
    for (Control c : {Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList}) EXPECT_FALSE(controls[c].enabled);
    // No black run across the strip means the equipotential lines were removed and the regions
    // drawn again.
    EXPECT_TRUE(StripLineRuns(kBlack).empty());   // the lines are gone: region view
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);
}

INSTANTIATE_TEST_SUITE_P(Items, SheetResistanceTest,
                         ::testing::Values(SheetCase{0, 5.0L}, SheetCase{1, 2.5L}, SheetCase{2, 2.0L},
                                           SheetCase{3, 1.0L}, SheetCase{4, 0.5L}, SheetCase{5, 0.25L},
                                           SheetCase{6, 0.125L}, SheetCase{7, 0.1L}, SheetCase{8, 0.05L}));

TEST_F(MainWindowLogicTest, SheetResistanceValuesThatAreExact)
{
    Start();
    Choose(Control::Sheet2List, 2);
    window.OnSheet2Chosen();
    // These two items are compared with ==, so the stored long double must equal the literal
    // exactly.
    EXPECT_EQ(a.edge_conductance[4], 2.0L);
    Choose(Control::Sheet2List, 8);
    window.OnSheet2Chosen();
    EXPECT_EQ(a.edge_conductance[4], 0.05L);
}

// ---------------------------------------------------------------- calculation

TEST_F(MainWindowLogicTest, CalculationShowsProgressSolvesAndEnablesTheResultControls)
{
    Start();
    DrawStrip();
    // The network view is chosen in the list but not applied, and the hook below checks that the
    // solve still shows the regions.
    Choose(Control::ViewChoice, 1);
    bool regions_during_solve = false;
    // Runs when the progress window is shown, that is while the calculation is under way.
    dialogs.on_show_progress = [&] {
        regions_during_solve = CellColour(kStripFirstColumn, kStripFirstRow) == kWid1Light &&
                               CellColour(kStripFirstColumn - 1, kStripFirstRow) == kPlusLight;
    };
    window.OnCalculateClicked();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.progress_shows, 1);
    EXPECT_TRUE(regions_during_solve);
    EXPECT_FALSE(dialogs.progress_visible);
    EXPECT_TRUE(sol.result_valid);
    EXPECT_NEAR(static_cast<double>(sol.r_total), 4.0 / 3.0, 1e-6);
    for (Control c : {Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList}) EXPECT_TRUE(controls[c].enabled);
    // A successful calculation clears the view choice again.
    EXPECT_EQ(controls[Control::ViewChoice].item, -1);
    EXPECT_EQ(CellColour(kStripFirstColumn + kStripLength, kStripFirstRow), kMinusLight);

    window.OnResistanceClicked();
    // The box shows the total resistance with three decimals.
    ExpectOneMessage(MessageKind::Information, MessageButtons::Ok,
                     "Bei der aktuellen Anordnung\rhat der Ersatzwiderstand\rzwischen den Elektroden den Wert\r\r"
                     "   R_ges =        1.333 Ohm");
}

struct RefusalCase {
    const char* name;
    // Each drag is a material number and two corner cells; the test casts the first element to
    // Material.
    std::vector<std::array<int, 5>> drags;   // material, column1, row1, column2, row2
    const char* message;
};
std::ostream& operator<<(std::ostream& out, const RefusalCase& c) { return out << c.name; }

class RefusalTest : public MainWindowLogicTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, WarnsAndShowsTheRegionsAgain)
{
    Start();
    for (const auto& d : GetParam().drags) Drag(static_cast<Material>(d[0]), d[1], d[2], d[3], d[4]);
    // Every case fails a check before the solve, so the progress window is never shown.
    window.OnCalculateClicked();
    ExpectOneMessage(MessageKind::Warning, MessageButtons::Ok, GetParam().message);
    EXPECT_EQ(dialogs.progress_shows, 0);
    EXPECT_FALSE(sol.result_valid);
    EXPECT_FALSE(controls[Control::ResistanceButton].enabled);
    const auto& first = GetParam().drags.front();
    // The first drag's cell has its material colour again, looked up by the material's number.
    EXPECT_EQ(CellColour(first[1], first[2]), colours.material_colour[first[0]]);   // the region view is back
}

TEST_F(MainWindowLogicTest, TouchingElectrodesAreNamedAndMarkedWhileTheRefusalIsOpen)
{
    Start();
    Drag(Material::Wid1, 2, 2, 8, 8);
    Drag(Material::Plus, 3, 3, 3, 3);
    Drag(Material::Minus, 4, 4, 4, 5);
    // This plus cell at (7, 7) is inside the material and next to no minus cell.
    Drag(Material::Plus, 7, 7, 7, 7);   // an electrode cell that touches nothing
    // A pixel just inside a cell's lower left corner: on the mark's frame.
    const auto frame = [&](int i, int j) {
        return window.canvas().pixel(g.grid_left + i * g.raster + 1, g.grid_bottom - j * g.raster - 2);
    };
    std::vector<Colour> while_open;
    // Runs while the box is open, so the marks are sampled before the window removes them.
    dialogs.on_message = [&](const ShownMessage&) {
        while_open = {frame(3, 3), frame(4, 4), frame(4, 5), frame(7, 7), frame(2, 2)};
    };
    window.OnCalculateClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Die beiden (ideal leitenden) Elektroden berühren sich und bilden einen Kurzschluss.\r\rDeshalb ist "
              "für diese Anordnung keine sinnvolle Berechnung möglich.");
    // Only (3, 3) and (4, 4), which share a corner, are named; (4, 5) is minus as well but not
    // next to any plus cell.
    EXPECT_EQ(dialogs.messages[0].detail,
              "Die Elektroden berühren sich an den Zellen (3, 3), (4, 4) (Spalte, Zeile; ab 0 von links unten "
              "gezählt); sie sind in der Zeichnung markiert.");
    ASSERT_EQ(while_open.size(), 5u);
    EXPECT_EQ(while_open[0], kMarkColour);
    EXPECT_EQ(while_open[1], kMarkColour);
    // The mark frames only the cells named in the box; (7, 7) and the material cell (2, 2) stay
    // unmarked.
    EXPECT_NE(while_open[2], kMarkColour);   // (4, 5) touches only its own electrode
    EXPECT_NE(while_open[3], kMarkColour);
    EXPECT_NE(while_open[4], kMarkColour);
    // Closed: the region view as before, no mark left.
    EXPECT_NE(frame(3, 3), kMarkColour);
    // Index 1 is the plus electrode's colour, so the cell shows its region colour again.
    EXPECT_EQ(CellColour(3, 3), colours.material_colour[1]);
}

TEST(TouchingCellsText, ListsTheFirstEightAndCountsTheRest)
{
    std::vector<std::pair<int, int>> cells;
    // Eleven distinct cells, so the text lists eight and counts 11 − 8 = 3 more.
    for (int k = 0; k < 11; ++k) cells.emplace_back(k, 2 * k);
    EXPECT_EQ(TouchingCellsText(cells),
              "Die Elektroden berühren sich an den Zellen (0, 0), (1, 2), (2, 4), (3, 6), (4, 8), (5, 10), (6, 12), "
              "(7, 14) und 3 weitere (Spalte, Zeile; ab 0 von links unten gezählt); sie sind in der Zeichnung "
              "markiert.");
}

// The numbers RefusalTest casts to Material: insulator 0, plus 1, minus 2, material 1 as 3.
constexpr int kP = 1, kM = 2, kW1 = 3, kIso = 0;
// Diagonal neighbours count as touching, a single plus cell at (12, 12) makes a second region, and
// an insulator column at 5 from row 2 to 8 cuts the strip between the electrodes.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"corner_touch",
                    {{kW1, 2, 2, 8, 8}, {kP, 3, 3, 3, 3}, {kM, 4, 4, 4, 4}},
                    "Die beiden (ideal leitenden) Elektroden berühren sich und bilden einen Kurzschluss.\r\rDeshalb "
                    "ist für diese Anordnung keine sinnvolle Berechnung möglich."},
        RefusalCase{"other_diagonal",
                    {{kW1, 2, 2, 8, 8}, {kP, 4, 3, 4, 3}, {kM, 3, 4, 3, 4}},
                    "Die beiden (ideal leitenden) Elektroden berühren sich und bilden einen Kurzschluss.\r\rDeshalb "
                    "ist für diese Anordnung keine sinnvolle Berechnung möglich."},
        RefusalCase{"plus_painted_over",
                    {{kW1, 2, 2, 8, 8}, {kP, 3, 3, 3, 3}, {kM, 6, 6, 6, 6}, {kIso, 3, 3, 3, 3}},
                    "In Ihrer Anordnung fehlt aktuell die positive Elektrode.\r\rDeshalb ist hier keine Berechnung "
                    "möglich."},
        RefusalCase{"no_minus",
                    {{kW1, 2, 2, 8, 8}, {kP, 3, 3, 3, 3}},
                    "In Ihrer Anordnung fehlt aktuell die negative Elektrode.\r\rDeshalb ist hier keine Berechnung "
                    "möglich."},
        RefusalCase{"stray_plus_cell",
                    {{kW1, 3, 2, 7, 8}, {kP, 2, 2, 2, 8}, {kM, 8, 2, 8, 8}, {kP, 12, 12, 12, 12}},
                    "In Ihrer Anordnung besteht die positive Elektrode aus mehreren getrennten Gebieten.\r\rDiese "
                    "Gebiete müssen zusammenhängen (an einer Kante oder an einer Ecke), oder alle bis auf eines "
                    "müssen entfernt werden. Deshalb ist hier keine Berechnung möglich."},
        RefusalCase{"two_minus_regions",
                    {{kW1, 3, 2, 7, 8}, {kP, 2, 2, 2, 8}, {kM, 8, 2, 8, 4}, {kM, 8, 6, 8, 8}},
                    "In Ihrer Anordnung besteht die negative Elektrode aus mehreren getrennten Gebieten.\r\rDiese "
                    "Gebiete müssen zusammenhängen (an einer Kante oder an einer Ecke), oder alle bis auf eines "
                    "müssen entfernt werden. Deshalb ist hier keine Berechnung möglich."},
        RefusalCase{"material_painted_over",
                    {{kP, 2, 2, 2, 8}, {kW1, 4, 4, 4, 4}, {kM, 8, 2, 8, 8}, {kIso, 4, 4, 4, 4}},
                    "In Ihrer Anordnung fehlt aktuell ein Widerstandsbereich.\r\rDeshalb ist hier keine Berechnung "
                    "möglich."},
        RefusalCase{"open_circuit",
                    {{kW1, 3, 2, 7, 8}, {kP, 2, 2, 2, 8}, {kM, 8, 2, 8, 8}, {kIso, 5, 2, 5, 8}},
                    "In Ihrer Anordnung gibt es keine leitende Verbindung zwischen den Elektroden: sie sind nur über "
                    "den isolierenden Bereich verbunden.\r\rDeshalb ist hier keine sinnvolle Berechnung möglich."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowLogicTest, SingularSystemIsAnErrorAndHidesTheProgressWindow)
{
    Start();
    DrawStrip();
    // Index 0 is the insulator, the same number that kIso casts to.
    a.edge_conductance[0] = 0;   // the insulator's nodes lose every connection
    window.OnCalculateClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(dialogs.messages[0].text.empty());
    // The progress window was shown once and is hidden again after the error.
    EXPECT_EQ(dialogs.progress_shows, 1);
    EXPECT_FALSE(dialogs.progress_visible);
    EXPECT_FALSE(sol.result_valid);
    EXPECT_FALSE(controls[Control::EquipotentialsButton].enabled);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);
}

TEST_F(MainWindowLogicTest, FailureDuringTheSolveIsReportedAndTheProgramGoesOn)
{
    Start();
    DrawStrip();
    // Throwing when the progress window appears makes the calculation fail from inside.
    dialogs.on_show_progress = [] { throw std::runtime_error("Fenster nicht darstellbar"); };
    window.OnCalculateClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    // The error box carries the exception's text.
    EXPECT_NE(dialogs.messages[0].text.find("Fenster nicht darstellbar"), std::string::npos);
    EXPECT_FALSE(dialogs.progress_visible);
    EXPECT_FALSE(sol.result_valid);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);

    // Without the hook the next calculation succeeds, so the failure left no state behind that
    // blocks it.
    dialogs.on_show_progress = nullptr;
    window.OnCalculateClicked();
    EXPECT_TRUE(sol.result_valid);
    EXPECT_FALSE(dialogs.progress_visible);
}

TEST_F(MainWindowLogicTest, RangeErrorInAHandlerIsReportedInAnErrorBox)
{
    Start();
    DrawStrip();
    // kMaterialCount is one past the last material number, so the calculation meets a value it
    // cannot use.
    a.quad[20][20] = static_cast<Material>(kMaterialCount);   // a value no material has
    window.OnCalculateClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(dialogs.progress_visible);
    EXPECT_FALSE(sol.result_valid);
    // Restoring the cell lets the next calculation succeed.
    a.quad[20][20] = Material::Iso;
    window.OnCalculateClicked();
    EXPECT_TRUE(sol.result_valid);
}

// ---------------------------------------------------------------- results

TEST_F(MainWindowLogicTest, EquipotentialLinesFollowTheChosenCount)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    window.OnEquipotentialsClicked();
    // StripLineX counts k from the right end of the strip, so with the runs read from left to
    // right line k is at index n − k; for n = 10 and k = 1, x = 9 − 4/11 cells, which is 10 + 345
    // = 355 pixels at raster 40.
    const auto expect_lines = [&](int n) {
        const std::vector<int> runs = StripLineRuns(kBlack);
        ASSERT_EQ(static_cast<int>(runs.size()), n);
        for (int k = 1; k <= n; ++k) EXPECT_NEAR(runs[static_cast<std::size_t>(n - k)], StripLineX(k, n), 1);
    };
    // Ten lines are drawn before any count is chosen.
    expect_lines(10);
    // Item 0 of the count list sets 5 lines and item 4 sets 25.
    Choose(Control::LineCountList, 0);
    window.OnLineCountChosen();
    EXPECT_EQ(a.line_count, 5);
    expect_lines(5);
    Choose(Control::LineCountList, 4);
    window.OnLineCountChosen();
    EXPECT_EQ(a.line_count, 25);
    // For 25 lines only more than ten runs are required, not their exact places.
    EXPECT_GT(StripLineRuns(kBlack).size(), 10u);
}

TEST_F(MainWindowLogicTest, DisplaySwitchDrawsNetworkOrRegions)
{
    Start();
    DrawStrip();
    Choose(Control::ViewChoice, 1);
    window.OnViewChosen();
    // The network view: white area, electrodes filled, a black resistor body on
    // the left side of an insulator cell far from the strip.
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWhite);
    EXPECT_EQ(CellColour(kStripFirstColumn - 1, kStripFirstRow), kPlusLight);
    // x is the left side of column 20 and top the upper edge of row 5; with q = 10 and e = 5 at
    // raster 40 the probes sit on the body's outline, inside it and on the lead above it.
    const int x = g.grid_left + 20 * g.raster, top = g.grid_bottom - 6 * g.raster;
    const int q = g.raster / 4, e = g.raster / 8;
    EXPECT_EQ(window.canvas().pixel(x - e, top + 2 * q), kBlack);     // body outline
    EXPECT_EQ(window.canvas().pixel(x, top + 2 * q), kWhite);         // inside the body
    EXPECT_EQ(window.canvas().pixel(x, top + q / 2), kBlack);         // the lead
    const std::vector<std::uint32_t> network = window.canvas().pixels();

    // Choosing no view leaves the network picture as it was.
    Choose(Control::ViewChoice, -1);
    window.OnViewChosen();
    EXPECT_EQ(window.canvas().pixels(), network);

    // Choice 0 draws the regions again with their colours.
    Choose(Control::ViewChoice, 0);
    window.OnViewChosen();
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowLogicTest, BackgroundSwitchRedrawsRegionsWithoutAResult)
{
    Start();
    DrawStrip();
    Choose(Control::ViewChoice, 1);
    window.OnViewChosen();
    Choose(Control::BackgroundChoice, 1);
    window.OnBackgroundChosen();
    // Choice 1 of the background switch selects the dark scheme.
    EXPECT_FALSE(window.light_background());
    // An empty cell takes the dark background.
    EXPECT_EQ(CellColour(1, 1), kBlack);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), (Colour{0, 175, 0}));
    EXPECT_EQ(controls[Control::Sheet2Swatch].colour, kWid2Dark);
    // The swatch takes the dark scheme's colour while the label keeps the light one.
    EXPECT_EQ(controls[Control::Sheet2Label].colour, kWid2Light);
    EXPECT_EQ(controls[Control::ViewChoice].item, 1);   // the switch is not consulted
}

TEST_F(MainWindowLogicTest, BackgroundSwitchRedrawsTheLinesWithAResult)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    Choose(Control::ViewChoice, 1);
    window.OnViewChosen();
    Choose(Control::BackgroundChoice, 1);
    window.OnBackgroundChosen();
    // With a result the redraw shows the lines again, ten of them and in white on the dark scheme.
    EXPECT_EQ(StripLineRuns(kWhite).size(), 10u);   // white lines on the dark scheme
    Choose(Control::BackgroundChoice, 0);
    window.OnBackgroundChosen();
    // Back on the light scheme the lines are black and the background white.
    EXPECT_EQ(StripLineRuns(kBlack).size(), 10u);
    EXPECT_EQ(CellColour(1, 1), kWhite);
}

// ---------------------------------------------------------------- windows

TEST_F(MainWindowLogicTest, TextWindowAndExit)
{
    Start();
    // The explanation window can be shown again after closing it.
    window.OnExplanationClicked();
    EXPECT_TRUE(dialogs.explanation_visible);
    window.OnExplanationCloseClicked();
    EXPECT_FALSE(dialogs.explanation_visible);
    window.OnExplanationClicked();
    EXPECT_TRUE(dialogs.explanation_visible);
    EXPECT_EQ(dialogs.close_requests, 0);
    // Only quitting asks the window to close.
    window.OnQuitClicked();
    EXPECT_EQ(dialogs.close_requests, 1);
}

}  // namespace
}  // namespace karvento::test
