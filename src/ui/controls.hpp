// SPDX-License-Identifier: GPL-3.0-or-later
// The two small interfaces through which the main window's behaviour talks
// to the toolkit: the named controls of Form1, and the dialogs and windows.
// The desktop program implements them with Qt widgets; tests use fakes.
#pragma once

#include <optional>
#include <string>

#include "drawing/colours.hpp"

namespace karvento {

// Every control of the main window, by its name. After L_maus2 come the
// tool row (open, save, save as, export picture, undo, redo, analysis) and
// the line that reads out the point under the mouse.
enum class Control {
    B_text, L_raster, CB_raster, B_plus, B_minus, B_wid1, P_rfl1, L_rfl1, B_wid2, P_rfl2, L_rfl2,
    CB_rfl2, B_iso, B_rechnen, B_ranz, B_aequi, L_anzaequi, CB_anzaequi, RG_anz_wahl, L_anz_gl,
    P_elektr, L_elektr, RG_higr, B_ende, L_maus1, L_maus2,
    B_oeffnen, B_speichern, B_speichern_unter, B_bild, B_rueckgaengig, B_wiederholen, B_analyse, L_punkt,
};
inline constexpr int kControlCount = static_cast<int>(Control::L_punkt) + 1;

class Controls {
public:
    virtual ~Controls() = default;

    // Main window: title line, and client size with the window at (0, 0).
    virtual void SetFormCaption(const std::string& caption) = 0;
    virtual void PlaceForm(int client_width, int client_height) = 0;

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

    // Selected item of a combo box or radio group, −1 for none. Setting it
    // from the program raises no click.
    virtual int ItemIndex(Control c) const = 0;
    virtual void SetItemIndex(Control c, int index) = 0;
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

    // File dialogs; nothing when the user cancels. `suggestion` is the
    // path offered first.
    virtual std::optional<std::string> AskOpenFileName() = 0;
    virtual std::optional<std::string> AskSaveFileName(const std::string& suggestion) = 0;
    virtual std::optional<std::string> AskExportFileName(const std::string& suggestion) = 0;

    virtual void ShowForm2() = 0;   // the explanatory text, without modality
    virtual void HideForm2() = 0;
    // The progress window: on the screen when ShowForm3 returns, gone when HideForm3 returns.
    virtual void ShowForm3() = 0;
    virtual void HideForm3() = 0;
    // Closes the main window, which ends the program.
    virtual void CloseForm1() = 0;
    // The analysis window, without modality; told when the result changes.
    virtual void ShowAnalysis() = 0;
    virtual void ResultChanged() = 0;
};

}  // namespace karvento
