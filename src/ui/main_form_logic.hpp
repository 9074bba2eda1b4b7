// The behaviour of the main window: every event handler of Form1 (and the
// button of the text window), working on the shared State and on the
// drawing area's canvas. Free of any toolkit: it reaches the windows only
// through the Controls and Dialogs interfaces.
//
// Every handler catches what goes wrong inside it and reports it in a
// "Fehler" box; the program then goes on.
#pragma once

#include <functional>
#include <string>

#include "drawing/canvas.hpp"
#include "model/state.hpp"
#include "ui/controls.hpp"

namespace karvento {

// The primary screen and the frame the window system puts around a window
// (the title bar is part of frame_top). All margins are 0 without a window manager.
struct ScreenGeometry {
    int width = 0, height = 0;
    int frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
    // An outer window size asked for on the command line (0 × 0: none).
    // The window then takes it, cut to the screen, in place of the
    // screen's size, and the screen test judges that size.
    int requested_width = 0, requested_height = 0;
};

class MainFormLogic {
public:
    MainFormLogic(State& s, Controls& controls, Dialogs& dialogs);

    // Form1 events.
    void FormCreate(const ScreenGeometry& screen);
    void FormPaint();
    void FormMouseDown(int x, int y);
    void FormMouseUp(int x, int y);

    // Material buttons.
    void B_plusClick();
    void B_minusClick();
    void B_wid1Click();
    void B_wid2Click();
    void B_isoClick();

    // Calculation and results.
    void B_rechne();
    void B_aequiClick();
    void CB_anzaequiClick();
    void B_ranzClick();
    void RG_anz_wahlClick();

    // Settings.
    void RG_higrClick();
    void CB_rasterClick();
    void CB_rfl2Click();

    // Windows.
    void B_textClick();
    void B_ende_textClick();
    void B_endeClick();

    // The drawing surface: the whole client area of Form1, kept between
    // paints (the paint event shows it as it is).
    const Canvas& canvas() const { return canvas_; }
    // Outer size of Form1 after start-up (title bar and frame included).
    int window_width() const { return window_width_; }
    int window_height() const { return window_height_; }

private:
    void Guard(const std::function<void()>& handler);
    void StartUp(const ScreenGeometry& screen);
    void SelectMaterial(Material m);
    void ApplyColours();
    void UpdateLayout();
    void DisableResultControls();
    void InvalidateResult();
    // Stores a point of the client area and its cell; false (and nothing
    // stored) for a point outside the grid.
    bool StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                    std::uint8_t& row);
    void RunCalculation();

    State& s_;
    Controls& controls_;
    Dialogs& dialogs_;
    Canvas canvas_{0, 0};
    int window_width_ = 0, window_height_ = 0;
};

}  // namespace karvento
