// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window_layout.hpp"

#include <algorithm>
#include <stdexcept>

#include "model/quantity_text.hpp"
#include "model/si_number.hpp"

namespace karvento {

namespace {

// White is used for both sheet-resistance labels and lists and for the background choice, red for
// the electrode note's panel, and yellow for the note's label inside it.
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kYellow{255, 255, 0};

// Builds a control measured from the right by default: left is the distance from the window's
// right edge, so with left 255 in a window 1366 wide, ControlLeft puts the control at x 1111.
ControlDesign Design(Control id, ControlKind kind, int left, int top, int width, int height,
                 std::string caption = {})
{
    ControlDesign design;
    design.id = id;
    design.kind = kind;
    design.from_right = true;
    design.left = left;
    design.top = top;
    design.width = width;
    design.height = height;
    design.caption = std::move(caption);
    return design;
}

// Takes and returns the design by value, so the helpers nest around Design; item_index −1 selects
// nothing, and rows is the number of entries the dropped-down list shows.
ControlDesign WithItems(ControlDesign design, std::vector<std::string> items, int item_index, int rows = 8)
{
    design.items = std::move(items);
    design.item_index = item_index;
    design.rows = rows;
    return design;
}

ControlDesign WithColour(ControlDesign design, Colour colour)
{
    design.colour = colour;
    return design;
}

ControlDesign Wrapping(ControlDesign design)
{
    design.wrap = true;
    return design;
}

// Makes left an absolute distance from the left edge, which ControlLeft then returns unchanged.
ControlDesign FromLeft(ControlDesign design)
{
    design.from_right = false;
    return design;
}

// The tool rows: square buttons from the left edge of the control column,
// below "Programm beenden" (which ends at 690).
constexpr int kToolSize = 28;
// Slots in a row lie kToolSize + kToolGap = 32 pixels apart; ToolBounds stacks the rows with a gap
// of the same 4 pixels.
constexpr int kToolGap = 4;
// Six pixels below the quit button, whose design ends at 665 + 25 = 690. Every control placed by
// ToolBounds starts from this top.
constexpr int kBottomTop = 696;
// Places of a row in the strip: seven in the column, the report right of it.
constexpr int kToolsPerRow = 8;
// The strip holds kToolsPerRow places for each row, so the second row's strip places start at 8.
constexpr int kStatusHeight = 18;
// The terminals A … H: a row of coloured letter buttons below the tools.
constexpr int kTerminalHeight = 24;
constexpr int kReadoutHeight = 42;   // three lines
// Upright in the strip right of the column, where a row does not fit.
constexpr int kStripToolSize = 24;
// Strip buttons are kStripToolSize wide, so at W − 31 they end at W − 7.
constexpr int kStripRight = 31;      // left edge at W − 31
constexpr int kStripTop = 5;

// Slot s gets left 255 − 32·s. Slot 0 at W − 255 is flush with the column, slot 6 at W − 63 ends
// at W − 35, the column's right edge (255 − 220), and slot 7 at W − 31 lies right of the column.
// The top is only a default that ToolBounds replaces.
ControlDesign Tool(Control id, int row, int slot, const char* tooltip, const char* icon,
                   std::vector<std::string> shortcuts)
{
    ControlDesign design = Design(id, ControlKind::ToolButton, 255 - slot * (kToolSize + kToolGap), kBottomTop,
                                  kToolSize, kToolSize, tooltip);
    design.icon = icon;
    design.shortcuts = std::move(shortcuts);
    design.row = row;
    return design;
}

ControlDesign Editable(ControlDesign design)
{
    design.editable = true;
    return design;
}

// The order of this table is the order in which start-up sets bounds and captions, and DesignOf
// takes the first entry with an id. The non-tool controls come first and get their designed
// bounds. Everything from OpenButton on goes through ToolBounds, which also handles the status
// line, the terminals' row and the read-out.
std::vector<ControlDesign> BuildMainWindowControls()
{
    using K = ControlKind;
    using C = Control;
    // Built apart from the table because none of the helpers sets parent. The 210 × 70 yellow
    // label lies at 5, 5 inside the 220 × 80 red panel.
    ControlDesign electrode_note = WithColour(Wrapping(FromLeft(Design(C::ElectrodeNoteLabel, K::Label, 5, 5, 210, 70,
                                                             "L_elektr"))),
                                      kYellow);
    electrode_note.parent = C::ElectrodeNotePanel;
    // The list items and indices are read back elsewhere. Raster item k stands for 16 + 4·k, so
    // index 6 is "40". Line-count item k stands for 5·(k + 1), so index 1 is " 10". Sheet2List
    // starts on "10 Ohm" (index 8), and SheetResistanceText falls back to that list's last item.
    return {
        Design(C::ExplanationButton, K::Button, 255, 5, 220, 25, "Erklärenden Text anzeigen"),
        Design(C::RasterLabel, K::Label, 255, 38, 165, 14, "Abstand des Gitterrasters  in Pixel"),
        WithItems(Design(C::RasterList, K::ComboBox, 75, 35, 40, 22),
                  {"16", "20", "24", "28", "32", "36", "40", "44", "48", "52", "56", "60"}, 6, 12),
        Design(C::PlusButton, K::Button, 255, 62, 220, 38,
             "Die positive Elektrode        (Widerstand -> 0)    bearbeiten"),
        Design(C::MinusButton, K::Button, 255, 105, 220, 38,
             "Die negative Elektrode    (Widerstand -> 0)  bearbeiten"),
        Design(C::Resistor1Button, K::Button, 255, 148, 220, 38,
             "Widerstandsbereich mit  R_Fläche 1 = rho1 / d      bearbeiten "),
        Design(C::Sheet1Swatch, K::Panel, 255, 188, 70, 20),
        // Narrower than designed: the list of its value stands beside it.
        WithColour(Design(C::Sheet1Label, K::Label, 175, 190, 63, 14, " R_Fläche 1 =   1 Ohm"), kWhite),
        WithColour(Editable(WithItems(Design(C::Sheet1List, K::ComboBox, 112, 188, 77, 22),
                                      {"1 Ω", "10 Ω", "100 Ω", "1 kΩ", "10 kΩ", "100 kΩ", "1 MΩ"},
                                      0, 7)),
                   kWhite),
        Design(C::Resistor2Button, K::Button, 255, 215, 220, 38,
             "Widerstandsbereich mit R_Fläche 2 = rho2 / d  bearbeiten"),
        Design(C::Sheet2Swatch, K::Panel, 255, 255, 70, 20),
        // Narrower and the list wider than designed: a typed value such as
        // "4,7 kΩ" shows whole.
        WithColour(Design(C::Sheet2Label, K::Label, 175, 257, 63, 14, "R_Fläche 2 ="), kWhite),
        WithColour(Editable(WithItems(Design(C::Sheet2List, K::ComboBox, 112, 255, 77, 22),
                                      {"0.1 Ohm", "0.2 Ohm", "0.25 Ohm", "0.5 Ohm", "1.0 Ohm", "2.0 Ohm", "4.0 Ohm",
                                       "5.0 Ohm", "10 Ohm"},
                                      8, 9)),
                   kWhite),
        Design(C::InsulatorButton, K::Button, 255, 283, 220, 38, "   Isolierenden Bereich  ( Leitwert -> 0)   bearbeiten"),
        Design(C::CalculateButton, K::Button, 255, 328, 220, 25, "Rechnung starten "),
        Design(C::ResistanceButton, K::Button, 255, 360, 220, 38, "Widerstand zwischen den Elektroden anzeigen"),
        Design(C::EquipotentialsButton, K::Button, 255, 405, 220, 25, "Äquipotential-Linien zeichnen"),
        Design(C::LineCountLabel, K::Label, 250, 438, 159, 14, "Anzahl der Äquipotential-Linien ="),
        WithItems(Design(C::LineCountList, K::ComboBox, 78, 435, 40, 22),
                  {"  5", " 10", " 15", " 20", " 25"}, 1, 5),
        WithItems(Design(C::ViewChoice, K::RadioGroup, 255, 460, 220, 35, "Anzeige am Bildschirm"),
                  {"Bereiche", "R-Netzwerk"}, -1),
        // As high as the room above the red note that follows (designed 207 ×
        // 42, which hid its last line under the note).
        Wrapping(Design(C::EquationCountLabel, K::Label, 255, 500, 220, 35, "L_anz_gl")),
        WithColour(Design(C::ElectrodeNotePanel, K::Panel, 255, 535, 220, 80), kRed),
        electrode_note,
        WithColour(WithItems(Design(C::BackgroundChoice, K::RadioGroup, 255, 620, 220, 35, "Bildhintergrund"),
                             {"  hell (Ausdruck)", "  dunkel"}, 0),
                   kWhite),
        Design(C::QuitButton, K::Button, 255, 665, 220, 25, "   Programm  beenden"),
        FromLeft(Design(C::PressLabel, K::Label, 80, 584, 44, 14, "L_maus1")),
        FromLeft(Design(C::ReleaseLabel, K::Label, 80, 616, 44, 14, "L_maus2")),
        Tool(C::OpenButton, 0, 0, "Anordnung öffnen… (Strg+O)", "document-open", {"Ctrl+O"}),
        Tool(C::SaveButton, 0, 1, "Anordnung speichern (Strg+S)", "document-save", {"Ctrl+S"}),
        Tool(C::SaveAsButton, 0, 2, "Anordnung speichern unter… (Strg+Umschalt+S)", "document-save-as",
             {"Ctrl+Shift+S"}),
        Tool(C::ExportButton, 0, 3, "Bild exportieren… (Strg+E)", "image-x-generic", {"Ctrl+E"}),
        Tool(C::UndoButton, 0, 4, "Rückgängig (Strg+Z)", "edit-undo", {"Ctrl+Z"}),
        Tool(C::RedoButton, 0, 5, "Wiederholen (Strg+Y)", "edit-redo", {"Ctrl+Y", "Ctrl+Shift+Z"}),
        Tool(C::AnalysisButton, 0, 6, "Analyse: Stromdichte, Leistung, Abgleich, Genauigkeit (Strg+Umschalt+A)",
             "utilities-system-monitor", {"Ctrl+Shift+A"}),
        // Right of the column, where the first row has room for one more.
        Tool(C::ReportButton, 0, 7, "Bericht als PDF speichern… (Strg+Umschalt+P; drucken: Strg+P)",
             "x-office-document", {"Ctrl+Shift+P"}),
        Tool(C::RefineButton, 1, 0, "Raster verfeinern: jede Zelle in 2 × 2 Zellen teilen (Strg+Umschalt+F)",
             "zoom-in", {"Ctrl+Shift+F"}),
        Tool(C::CoarsenButton, 1, 1, "Raster vergröbern: je 2 × 2 gleiche Zellen zusammenfassen (Strg+Umschalt+G)",
             "zoom-out", {"Ctrl+Shift+G"}),
        Tool(C::RectangleButton, 1, 2, "Rechteck mit eingegebener Lage und Größe… (Strg+R)", "draw-rectangle",
             {"Ctrl+R"}),
        Tool(C::CellSizeButton, 1, 3, "Zellgröße in µm… (Strg+Umschalt+M)", "measure", {"Ctrl+Shift+M"}),
        Tool(C::CopyButton, 1, 4,
             "Auswahl kopieren (Strg+C); ohne Auswahl R aus der Statuszeile. Auswählen: Umschalt + Ziehen",
             "edit-copy", {"Ctrl+C"}),
        Tool(C::CutButton, 1, 5, "Auswahl ausschneiden (Strg+X); Entf löscht sie", "edit-cut", {"Ctrl+X"}),
        Tool(C::PasteButton, 1, 6, "Einfügen an der Zelle unter der Maus (Strg+V)", "edit-paste", {"Ctrl+V"}),
        [] {
            // Starts empty; ShowStatus fills in "R = …" once a result exists. Selectable so the
            // value can be copied from the window.
            ControlDesign status = Design(C::StatusLine, K::Label, 255, kBottomTop, 220, kStatusHeight, "");
            status.selectable = true;
            return status;
        }(),
        WithItems(Design(C::TerminalChoice, K::ButtonRow, 255, kBottomTop, 220, kTerminalHeight,
                         "Anschluss {1} bearbeiten (ein Leiter wie die Elektroden, R_Fläche = 1 nΩ; ohne Quelle schwebt er)"),
                  {"A", "B", "C", "D", "E", "F", "G", "H"}, -1),
        Wrapping(Design(C::ReadoutLabel, K::Label, 255, kBottomTop, 220, kReadoutHeight, "")),
    };
}

}  // namespace

// A function-local static, so the table is built once, on the first call, and the returned
// reference stays valid for the program's lifetime.
const std::vector<ControlDesign>& MainWindowControls()
{
    static const std::vector<ControlDesign> table = BuildMainWindowControls();
    return table;
}

// A linear search over the table. An id without an entry throws logic_error, which Guard turns
// into an error box when the call comes from a handler.
const ControlDesign& DesignOf(Control c)
{
    for (const ControlDesign& design : MainWindowControls())
        if (design.id == c) return design;
    throw std::logic_error("control missing from the table of controls");
}

// Counts every control whose enum value is at or past OpenButton. Start-up uses it to give these
// controls ToolBounds instead of their designed bounds.
bool IsToolControl(Control c) { return static_cast<int>(c) >= static_cast<int>(Control::OpenButton); }

// Example with client height 768. Row 0 needs 696 + 28 = 724 and gets 696, moving y to 728. The
// status line needs 746 and gets 728, moving y to 750. Row 1 (778), the terminals (774) and the
// read-out (792) all get −1. Those two rows then go to the strip, and the read-out is hidden.
Bounds ToolBounds(Control c, int window_width, int window_height, int client_width, int client_height)
{
    // From top to bottom, each where it fits: row 0, the status line, row 1,
    // the terminals, the read-out.
    const int heights[] = {kToolSize, kStatusHeight, kToolSize, kTerminalHeight, kReadoutHeight};
    int places[5];
    int y = kBottomTop;
    for (int k = 0; k < 5; ++k) {
        // A row that does not fit gets −1 and leaves y unchanged, so the next, possibly shorter,
        // row tries the same place.
        places[k] = y + heights[k] <= client_height ? y : -1;
        if (places[k] >= 0) y += heights[k] + 4;
    }
    const ControlDesign& design = DesignOf(c);
    // The column's left edge; for a from-right design with left 255 this equals ControlLeft.
    const int left = window_width - 255;
    if (c == Control::ReadoutLabel) {
        // The only case that returns visible = false: it needs its own row and a client area wide
        // enough for the whole 220-pixel label.
        const bool fits = places[4] >= 0 && client_width >= left + design.width;
        return {left, places[4], design.width, design.height, fits};
    }
    if (c == Control::TerminalChoice) {
        if (places[3] >= 0) return {left, places[3], design.width, design.height, true};
        // Upright in the strip below the second row's tools.
        const int items = static_cast<int>(design.items.size());
        // Strip place 2·8 − 1 = 15, at top 5 + 15·28 = 425, follows the second row's last tool
        // (place 14). With 8 letters it stands 8·24 = 192 high, one 24-pixel square per letter.
        return {window_width - kStripRight, kStripTop + (2 * kToolsPerRow - 1) * (kStripToolSize + kToolGap),
                kStripToolSize, items * kStripToolSize, true};
    }
    if (c == Control::StatusLine) {
        if (places[1] >= 0) return {left, places[1], design.width, design.height, true};
        // Over the lower left corner of the drawing area, inside its frame.
        const int area_bottom = window_height - kAreaBottomMargin;
        const int area_right = window_width - kAreaRightMargin;
        // Top sits 1 pixel plus its own height above area_bottom, two pixels in from the left
        // edge. Width is twice the designed 220 pixels, but no more than reaches 3 pixels short of
        // area_right.
        return {2, area_bottom - 1 - kStatusHeight, std::min(design.width * 2, area_right - 3), kStatusHeight, true};
    }
    // Row 0 takes the first place, row 1 the third; the status line lies between them.
    const int row_place = places[design.row == 0 ? 0 : 2];
    // Inverts Tool's left = 255 − 32·slot. RedoButton, with left 95, gives (255 − 95) / 32 = 5.
    const int slot = (255 - design.left) / (kToolSize + kToolGap);
    if (row_place >= 0) return {ControlLeft(design, window_width), row_place, design.width, design.height, true};
    // Row 0 fills strip places 0 to 7 and row 1 fills 8 to 14. CoarsenButton, slot 1 of row 1,
    // goes to place 9 at top 5 + 9·28 = 257.
    const int strip_slot = slot + design.row * kToolsPerRow;
    return {window_width - kStripRight, kStripTop + strip_slot * (kStripToolSize + kToolGap), kStripToolSize,
            kStripToolSize, true};
}

std::string TitleLine()
{
    return "PROGRAMM    K A R V E N T O          VERSION 02.01   STAND 06.09.2015";
}

std::string ProgressCaption()
{
    return "BITTE HABEN SIE ETWAS GEDULD, DAS PROGRAMM LÖST GERADE DAS LINEARE GLEICHUNGSSYSTEM FÜR DIE "
           "KNOTEN-POTENTIALE!";
}

// Returns nullopt for every control whose designed caption stays; start-up sets only the returned
// texts.
std::optional<std::string> StartupCaption(Control c)
{
    switch (c) {
    case Control::PlusButton: return "     Positive Elektrode bearbeiten          R_Fläche = 1 nOhm";
    case Control::MinusButton: return "     Negative Elektrode bearbeiten         R_Fläche = 1 nOhm";
    case Control::Resistor1Button: return "      Widerstandsbereich Nr. 1 bearbeiten           R_Fläche 1 = rho1 / d";
    case Control::Resistor2Button: return "      Widerstandsbereich Nr. 2 bearbeiten          R_Fläche 2 = rho2 / d";
    case Control::InsulatorButton: return "    Isolierenden Bereich bearbeiten        R_Fläche = 1 GOhm";
    case Control::ResistanceButton: return "Berechneten Ersatz-Widerstand zwischen den Elektroden anzeigen";
    // The value stands in the list beside it.
    case Control::Sheet1Label: return " R_Fläche 1 =";
    case Control::ElectrodeNoteLabel:
        return "           Für jede Elektrode ist nur ein                    zusammenhängendes Gebiet zulässig."
               "            Diese beiden Gebiete dürfen sich                  weder an Kanten noch an Ecken"
               "                                       berühren.";
    default: return std::nullopt;
    }
}

// Pads the count with one space below 1000 and another below 100, so "336" gets one extra space.
// The node count is taken from g as given, not computed from nx and ny.
std::string EquationCountCaption(const GridGeometry& g)
{
    std::string trailing;
    if (g.node_count < 1000) trailing += ' ';
    if (g.node_count < 100) trailing += ' ';
    return "Bei einem Rasterabstand von " + std::to_string(g.raster) + "  Pixel sind    " + std::to_string(g.nx + 1) +
           " * " + std::to_string(g.ny + 1) + " = " + std::to_string(g.node_count) + trailing +
           "   Gleichungen  zu lösen.";
}

std::string MaterialName(Material m)
{
    switch (m) {
    case Material::Iso: return "Isolator";
    case Material::Plus: return "positive Elektrode";
    case Material::Minus: return "negative Elektrode";
    case Material::Wid1: return "Widerstand 1";
    case Material::Wid2: return "Widerstand 2";
    default: break;
    }
    // A lettered terminal is named from its cell character; any other code is shown as its number.
    if (IsLetter(m)) return std::string("Anschluss ") + CellCharacter(m);
    return "unbekannt (" + std::to_string(material_code(m)) + ")";
}

std::string SheetResistanceText(int item)
{
    const std::vector<std::string>& items = DesignOf(Control::Sheet2List).items;
    // Any index outside the list, −1 included, falls back to the last item, "10 Ohm".
    return item >= 0 && item < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(item)] : items.back();
}

std::string ScreenTooLowMessage(int screen_height)
{
    // "\r\r" separates paragraphs, as in the other message texts.
    return "Ihr Display kann in Y-Richtung nur  " + std::to_string(screen_height) +
           " Pixel  statt der minimal erforderlichen   768 Pixel  darstellen!\r\rDas Programm   K A R V E N T O"
           "   kann deshalb nicht gestartet werden.\r\rEs braucht ein Fenster von mindestens 768 Pixel Höhe. "
           "Mit „karvento --size 1366x768“ öffnet es ein Fenster dieser Größe, auch wenn es über den Bildschirm "
           "hinausragt.";
}

// The value must equal a parsed item exactly; the first item that matches wins. If none matches,
// the value is formatted by SheetText with index −1, and ShowSettings then writes that text into
// the list instead of selecting an item.
std::pair<std::string, int> SheetListText(Control list, Extended ohm_per_square)
{
    const std::vector<std::string>& items = DesignOf(list).items;
    for (std::size_t k = 0; k < items.size(); ++k)
        if (ParseSheetResistance(items[k]) == ohm_per_square) return {items[k], static_cast<int>(k)};
    return {SheetText(ohm_per_square), -1};
}

}  // namespace karvento
