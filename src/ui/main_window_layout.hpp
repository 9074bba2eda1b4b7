// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the main window as designed: kind, place, size, caption,
// items and initial selection, and the texts that start-up puts in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/grid_geometry.hpp"
#include "ui/controls.hpp"

namespace karvento {

enum class ControlKind { Button, Label, Panel, ComboBox, RadioGroup, ToolButton, ButtonRow };

struct ControlDesign {
    Control id = Control::ExplanationButton;
    ControlKind kind = ControlKind::Label;
    bool from_right = true;     // left is W − left, W the window's outer width
    int left = 0, top = 0, width = 0, height = 0;
    std::string caption;   // designed caption; the title of a radio group; a button row's tooltip ({1}: the item)
    std::vector<std::string> items;
    int item_index = -1;   // initial selection of a combo box or radio group
    int rows = 8;          // rows a combo box shows when dropped down
    std::optional<Colour> colour;  // a panel's or opaque label's colour
    bool wrap = false;     // a label that wraps its caption
    std::optional<Control> parent; // the control lies inside this panel
    // A tool button: the icon's name in the platform's theme, and its
    // keyboard shortcuts ("Ctrl+O"); the caption is its German tooltip.
    std::string icon;
    std::vector<std::string> shortcuts;
    int row = 0;           // a tool button's row: 0 or 1
    bool editable = false; // a list that can be typed into
    bool selectable = false; // a label whose text can be selected and copied
};

// All controls of the main window in the order start-up places them, the tool row
// and the read-out line last.
const std::vector<ControlDesign>& MainWindowControls();
const ControlDesign& DesignOf(Control c);

// Where the controls below "Programm beenden" go in a window of outer size
// window_width × window_height whose client area is client_width ×
// client_height: the first tool row, the status line, the second tool row,
// the row of the terminals and the read-out line, one below the other, each
// where it fits. A tool row (or the terminals' row) that does not fit
// stands upright in the strip right of the control column; a status line that does not fit lies over the lower left corner
// of the drawing area; a read-out line that does not fit is not shown (it
// becomes the drawing area's tooltip).
struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};
Bounds ToolBounds(Control c, int window_width, int window_height, int client_width, int client_height);
bool IsToolControl(Control c);

// Left edge of a control in a window of outer width W.
inline int ControlLeft(const ControlDesign& design, int window_width)
{
    return design.from_right ? window_width - design.left : design.left;
}

// The caption of the main window from start-up on.
std::string TitleLine();
// The caption of the progress window.
std::string ProgressCaption();
// Captions that start-up puts in place of the designed ones.
std::optional<std::string> StartupCaption(Control c);

// The caption of EquationCountLabel: the raster and the number of equations of the grid.
std::string EquationCountCaption(const GridGeometry& grid);

// German names of the materials ("Widerstand 1").
std::string MaterialName(Material m);
// The text of list item `item` of the sheet resistances of material 2 ("0.25 Ohm").
std::string SheetResistanceText(int item);
// What the list of a material's sheet resistance shows for a value: its
// item where it has one, else the value ("4.7 kOhm"); and that item's index
// (−1 for none).
std::pair<std::string, int> SheetListText(Control list, Extended ohm_per_square);

// The error text of the screen test, which names the --size option.
std::string ScreenTooLowMessage(int screen_height);

}  // namespace karvento
