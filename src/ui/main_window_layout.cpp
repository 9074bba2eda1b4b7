// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window_layout.hpp"

#include <stdexcept>

namespace karvento {

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kYellow{255, 255, 0};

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

ControlDesign FromLeft(ControlDesign design)
{
    design.from_right = false;
    return design;
}

// The tool row: square buttons from the left edge of the control column,
// below "Programm beenden" (which ends at 690).
constexpr int kToolSize = 28;
constexpr int kToolGap = 4;
constexpr int kToolTop = 696;
constexpr int kToolCount = 8;
// The terminals A … H: a row of coloured letter buttons below the tools.
constexpr int kTerminalTop = kToolTop + kToolSize + 4;
constexpr int kTerminalHeight = 24;
constexpr int kReadoutTop = kTerminalTop + kTerminalHeight + 4;
constexpr int kReadoutHeight = 42;   // three lines
// Upright in the strip right of the column, where the row does not fit.
constexpr int kStripToolSize = 24;
constexpr int kStripRight = 31;      // left edge at W − 31
constexpr int kStripTop = 5;

ControlDesign Tool(Control id, int slot, const char* tooltip, const char* icon,
                   std::vector<std::string> shortcuts)
{
    ControlDesign design = Design(id, ControlKind::ToolButton, 255 - slot * (kToolSize + kToolGap), kToolTop,
                                  kToolSize, kToolSize, tooltip);
    design.icon = icon;
    design.shortcuts = std::move(shortcuts);
    return design;
}

std::vector<ControlDesign> BuildMainWindowControls()
{
    using K = ControlKind;
    using C = Control;
    ControlDesign electrode_note = WithColour(Wrapping(FromLeft(Design(C::ElectrodeNoteLabel, K::Label, 5, 5, 210, 70,
                                                             "L_elektr"))),
                                      kYellow);
    electrode_note.parent = C::ElectrodeNotePanel;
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
        WithColour(Design(C::Sheet1Label, K::Label, 175, 190, 106, 14, " R_Fläche 1 =   1 Ohm"), kWhite),
        Design(C::Resistor2Button, K::Button, 255, 215, 220, 38,
             "Widerstandsbereich mit R_Fläche 2 = rho2 / d  bearbeiten"),
        Design(C::Sheet2Swatch, K::Panel, 255, 255, 70, 20),
        WithColour(Design(C::Sheet2Label, K::Label, 175, 257, 63, 14, "R_Fläche 2 ="), kWhite),
        WithColour(WithItems(Design(C::Sheet2List, K::ComboBox, 108, 255, 70, 22),
                             {"0.1 Ohm", "0.2 Ohm", "0.25 Ohm", "0.5 Ohm", "1.0 Ohm", "2.0 Ohm", "4.0 Ohm",
                              "5.0 Ohm", "10 Ohm"},
                             8, 9),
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
        Wrapping(Design(C::EquationCountLabel, K::Label, 255, 500, 207, 42, "L_anz_gl")),
        WithColour(Design(C::ElectrodeNotePanel, K::Panel, 255, 535, 220, 80), kRed),
        electrode_note,
        WithColour(WithItems(Design(C::BackgroundChoice, K::RadioGroup, 255, 620, 220, 35, "Bildhintergrund"),
                             {"  hell (Ausdruck)", "  dunkel"}, 0),
                   kWhite),
        Design(C::QuitButton, K::Button, 255, 665, 220, 25, "   Programm  beenden"),
        FromLeft(Design(C::PressLabel, K::Label, 80, 584, 44, 14, "L_maus1")),
        FromLeft(Design(C::ReleaseLabel, K::Label, 80, 616, 44, 14, "L_maus2")),
        Tool(C::OpenButton, 0, "Anordnung öffnen… (Strg+O)", "document-open", {"Ctrl+O"}),
        Tool(C::SaveButton, 1, "Anordnung speichern (Strg+S)", "document-save", {"Ctrl+S"}),
        Tool(C::SaveAsButton, 2, "Anordnung speichern unter… (Strg+Umschalt+S)",
             "document-save-as", {"Ctrl+Shift+S"}),
        Tool(C::ExportButton, 3, "Bild exportieren… (Strg+E)", "image-x-generic", {"Ctrl+E"}),
        Tool(C::UndoButton, 4, "Rückgängig (Strg+Z)", "edit-undo", {"Ctrl+Z"}),
        Tool(C::RedoButton, 5, "Wiederholen (Strg+Y)", "edit-redo", {"Ctrl+Y", "Ctrl+Shift+Z"}),
        Tool(C::AnalysisButton, 6, "Analyse: Stromdichte, Leistung, Abgleich, Genauigkeit (Strg+Umschalt+A)",
             "utilities-system-monitor", {"Ctrl+Shift+A"}),
        Tool(C::ReportButton, 7, "Bericht als PDF speichern… (Strg+Umschalt+P; drucken: Strg+P)", "x-office-document",
             {"Ctrl+Shift+P"}),
        WithItems(Design(C::TerminalChoice, K::ButtonRow, 255, kTerminalTop, 220, kTerminalHeight,
                         "Anschluss {1} bearbeiten (ein Leiter wie die Elektroden, R_Fläche = 1 nOhm; ohne Quelle schwebt er)"),
                  {"A", "B", "C", "D", "E", "F", "G", "H"}, -1),
        Wrapping(Design(C::ReadoutLabel, K::Label, 255, kReadoutTop, 220, kReadoutHeight, "")),
    };
}

}  // namespace

const std::vector<ControlDesign>& MainWindowControls()
{
    static const std::vector<ControlDesign> table = BuildMainWindowControls();
    return table;
}

const ControlDesign& DesignOf(Control c)
{
    for (const ControlDesign& design : MainWindowControls())
        if (design.id == c) return design;
    throw std::logic_error("control missing from the table of controls");
}

bool IsToolControl(Control c) { return static_cast<int>(c) >= static_cast<int>(Control::OpenButton); }

Bounds ToolBounds(Control c, int window_width, int client_width, int client_height)
{
    const ControlDesign& design = DesignOf(c);
    Bounds b{ControlLeft(design, window_width), design.top, design.width, design.height, true};
    const bool row_fits = client_height >= kToolTop + kToolSize;
    if (c == Control::ReadoutLabel) {
        b.visible = row_fits && client_height >= b.top + b.height && client_width >= b.left + b.width;
        return b;
    }
    if (c == Control::TerminalChoice) {
        if (client_height >= kTerminalTop + kTerminalHeight) return b;
        // Upright below the tools, whether they stand in their row or in the strip.
        const int items = static_cast<int>(design.items.size());
        return {window_width - kStripRight, kStripTop + kToolCount * (kStripToolSize + kToolGap), kStripToolSize,
                items * kStripToolSize, true};
    }
    if (row_fits) return b;
    const int slot = (255 - design.left) / (kToolSize + kToolGap);
    b.left = window_width - kStripRight;
    b.top = kStripTop + slot * (kStripToolSize + kToolGap);
    b.width = b.height = kStripToolSize;
    return b;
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

std::optional<std::string> StartupCaption(Control c)
{
    switch (c) {
    case Control::PlusButton: return "     Positive Elektrode bearbeiten          R_Fläche = 1 nOhm";
    case Control::MinusButton: return "     Negative Elektrode bearbeiten         R_Fläche = 1 nOhm";
    case Control::Resistor1Button: return "      Widerstandsbereich Nr. 1 bearbeiten           R_Fläche 1 = rho1 / d";
    case Control::Resistor2Button: return "      Widerstandsbereich Nr. 2 bearbeiten          R_Fläche 2 = rho2 / d";
    case Control::InsulatorButton: return "    Isolierenden Bereich bearbeiten        R_Fläche = 1 GOhm";
    case Control::ResistanceButton: return "Berechneten Ersatz-Widerstand zwischen den Elektroden anzeigen";
    case Control::ElectrodeNoteLabel:
        return "           Für jede Elektrode ist nur ein                    zusammenhängendes Gebiet zulässig."
               "            Diese beiden Gebiete dürfen sich                  weder an Kanten noch an Ecken"
               "                                       berühren.";
    default: return std::nullopt;
    }
}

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
    if (IsLetter(m)) return std::string("Anschluss ") + CellCharacter(m);
    return "unbekannt (" + std::to_string(material_code(m)) + ")";
}

std::string SheetResistanceText(int item)
{
    const std::vector<std::string>& items = DesignOf(Control::Sheet2List).items;
    return item >= 0 && item < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(item)] : items.back();
}

std::string ScreenTooLowMessage(int screen_height)
{
    return "Ihr Display kann in Y-Richtung nur  " + std::to_string(screen_height) +
           " Pixel  statt der minimal erforderlichen   768 Pixel  darstellen!\r\rDas Programm   K A R V E N T O"
           "   kann deshalb nicht gestartet werden.";
}

std::string ScreenTooWideMessage(int screen_width)
{
    return "Ihr Display kann in X-Richtung   " + std::to_string(screen_width) +
           " Pixel  und damit mehr als die maximal zuläsigen   1920 Pixel  darstellen!\r\rDas Programm   "
           "K A R V E N T O   kann deshalb nicht gestartet werden.";
}

}  // namespace karvento
