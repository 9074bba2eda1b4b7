// SPDX-License-Identifier: GPL-3.0-or-later
// The two small interfaces through which the main window's behaviour talks
// to the toolkit: the named controls of the main window, and the dialogs
// and windows.
// The desktop program implements them with Qt widgets; tests use fakes.
#pragma once

#include <optional>
#include <string>

#include "analysis/figures.hpp"
#include "drawing/colours.hpp"
#include "io/report_page.hpp"
#include "model/material.hpp"

namespace karvento {

// Every control of the main window, by what it is. After the two hidden
// labels of the last press and release come the list of material 1's sheet
// resistance, the two tool rows (open, save, save as, export picture, undo,
// redo, analysis, report; refine, coarsen, rectangle, cell size, copy, cut,
// paste), the row of the lettered terminals A … H, the status line and the
// line that reads out the point under the mouse.
enum class Control {
    ExplanationButton, RasterLabel, RasterList,
    PlusButton, MinusButton, Resistor1Button, Sheet1Swatch, Sheet1Label,
    Resistor2Button, Sheet2Swatch, Sheet2Label, Sheet2List, InsulatorButton,
    CalculateButton, ResistanceButton, EquipotentialsButton, LineCountLabel, LineCountList, ViewChoice,
    EquationCountLabel, ElectrodeNotePanel, ElectrodeNoteLabel, BackgroundChoice, QuitButton,
    PressLabel, ReleaseLabel,
    Sheet1List,
    OpenButton, SaveButton, SaveAsButton, ExportButton, UndoButton, RedoButton, AnalysisButton, ReportButton,
    RefineButton, CoarsenButton, RectangleButton, CellSizeButton, CopyButton, CutButton, PasteButton,
    TerminalChoice, StatusLine, ReadoutLabel,
};
inline constexpr int kControlCount = static_cast<int>(Control::ReadoutLabel) + 1;

// The mouse cursor over the drawing area.
enum class AreaCursor { Normal, Pick, Move };

class Controls {
public:
    virtual ~Controls() = default;

    // Main window: title line, and client size with the window's frame at
    // (left, top) of the screen.
    virtual void SetWindowCaption(const std::string& caption) = 0;
    virtual void PlaceWindow(int left, int top, int client_width, int client_height) = 0;

    virtual void SetBounds(Control c, int left, int top, int width, int height) = 0;
    virtual void SetEnabled(Control c, bool enabled) = 0;
    virtual void SetVisible(Control c, bool visible) = 0;
    virtual void SetCaption(Control c, const std::string& caption) = 0;
    virtual void SetColour(Control c, Colour colour) = 0;
    virtual void SetToolTip(Control c, const std::string& text) = 0;
    // The selected look of a material button.
    virtual void SetChecked(Control c, bool checked) = 0;
    // The tooltip of the drawing area (empty: none).
    virtual void SetAreaToolTip(const std::string& text) = 0;

    // Selected item of a combo box, radio group or button row, −1 for none.
    // Setting it from the program raises no click.
    virtual int ItemIndex(Control c) const = 0;
    virtual void SetItemIndex(Control c, int index) = 0;
    // The colour of one button of a button row.
    virtual void SetItemColour(Control c, int index, Colour colour) = 0;
    // The text of a list that can be typed into (the sheet resistances):
    // the chosen item's or what was typed. Setting it raises nothing.
    virtual std::string Text(Control c) const = 0;
    virtual void SetText(Control c, const std::string& text) = 0;
    virtual void SetAreaCursor(AreaCursor cursor) = 0;
};

// A rectangle of one material at a typed place and size, from the lower
// left corner of the grid, in cells or in micrometres.
struct RectangleInput {
    Material material = Material::Wid1;
    bool micrometres = false;
    double left = 0, bottom = 0, width = 1, height = 1;
};

// What the analysis window holds, for the report and the pictures' legend:
// the inputs of its figures (those that are numbers) and the analyses it
// ran on the arrangement as it is now, in ohms for the document's pastes.
struct AnalysisState {
    std::optional<double> cell_size_um;
    std::optional<OperatingPoint> operating_point;
    std::optional<MaterialTcr> tcr;
    std::optional<double> power_limit_w_per_mm2;
    double peak_size_um = PhysicalInput{}.peak_size_um;
    std::optional<AveragedPeak> averaged;  // for the document as it stands and these inputs, for the pastes
    std::optional<ReportTrim> trim;
    std::optional<ReportContinuum> continuum;
};

enum class MessageKind { Warning, Error, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box centred on the screen; "\r" in text is a line
    // break. Returns the button pressed (No when a Yes/No box is closed
    // otherwise, Cancel for a Yes/No/Cancel box).
    virtual Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) = 0;
    // Likewise with `detail` under the text, a paragraph of its own that says
    // what the text is about in this case (the cells it concerns).
    virtual Answer MessageWithDetail(MessageKind kind, const std::string& text, const std::string& detail,
                                     MessageButtons buttons) = 0;

    // File dialogs; nothing when the user cancels. `suggestion` is the
    // path offered first.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    virtual std::optional<std::string> AskSaveFileName(const std::string& suggestion) = 0;
    virtual std::optional<std::string> AskExportFileName(const std::string& suggestion) = 0;
    virtual std::optional<std::string> AskReportFileName(const std::string& suggestion) = 0;

    // Prints the report through the print dialog; the reason when printing
    // fails, nothing when it is printed or the user cancels.
    virtual std::optional<std::string> PrintReport(const ReportPage& page) = 0;
    // What the analysis window holds; nothing before it is first shown.
    virtual std::optional<AnalysisState> Analysis() = 0;

    virtual void ShowExplanation() = 0;   // the explanatory text, without modality
    virtual void HideExplanation() = 0;
    // The progress window: on the screen when ShowProgress returns, gone when
    // HideProgress returns.
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    // Closes the main window, which ends the program.
    virtual void CloseMainWindow() = 0;
    // The analysis window, without modality; told when the result changes.
    virtual void ShowAnalysis() = 0;
    virtual void ResultChanged() = 0;
    // The document has changed (an edit, undo, a file opened): results of
    // an older document are no longer current.
    virtual void DocumentChanged() = 0;

    // The system clipboard gets the text.
    virtual void SetClipboardText(const std::string& text) = 0;
    // A line of text asked for in a small dialog; nothing when cancelled.
    virtual std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                               const std::string& value) = 0;
    // A rectangle asked for, starting from `start`; nothing when cancelled.
    virtual std::optional<RectangleInput> AskRectangle(const RectangleInput& start) = 0;
};

}  // namespace karvento
