// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window_logic.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "drawing/cut_path.hpp"
#include "drawing/layout.hpp"
#include "drawing/views.hpp"
#include "analysis/exact_film.hpp"
#include "analysis/sheet_scale.hpp"
#include "model/calculate.hpp"
#include "model/checked.hpp"
#include "model/electrode_checks.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"
#include "model/quantity_text.hpp"
#include "model/report.hpp"
#include "model/si_number.hpp"
#include "ui/main_window_layout.hpp"

namespace karvento {

namespace {

// Index into RasterList: 16 + 4·6 = 40.
constexpr int kStartupRasterItem = 6;   // "40"

// The question before a raster change; with cells to lose, it names the
// way to keep them.
std::string RasterQuestion(int old_raster, int new_raster, bool occupied)
{
    // "\r\r" separates paragraphs in the message box.
    std::string text = "Mit einer Änderung des Rasters werden alle Eingaben der Bereiche gelöscht.\r\rSoll der Wert "
                       "für das Raster trotzdem von " +
                       std::to_string(old_raster) + "  auf " + std::to_string(new_raster) + " geändert werden?";
    // The only caller shown asks only when cells are occupied, so there the hint is always added.
    if (occupied)
        text += "\r\rDie Anordnung bleibt erhalten mit „Raster verfeinern“ (Strg+Umschalt+F) oder „Raster "
                "vergröbern“ (Strg+Umschalt+G) in der Werkzeugleiste.";
    return text;
}

// Each of the five material buttons with the material it selects. A lettered terminal checks none
// of them and selects its letter in TerminalChoice instead.
constexpr std::pair<Control, Material> kMaterialButtons[5] = {{Control::PlusButton, Material::Plus},
                                                              {Control::MinusButton, Material::Minus},
                                                              {Control::Resistor1Button, Material::Wid1},
                                                              {Control::Resistor2Button, Material::Wid2},
                                                              {Control::InsulatorButton, Material::Iso}};

}  // namespace

// Records that the arrangement contains material m.
void SetMaterialFlag(EditingState& e, Material m)
{
    switch (m) {
    case Material::Iso: e.has_iso = true; break;
    case Material::Plus: e.has_plus = true; break;
    case Material::Minus: e.has_minus = true; break;
    case Material::Wid1: e.has_wid1 = true; break;
    case Material::Wid2: e.has_wid2 = true; break;
    default: break;   // a lettered terminal plays no part in enabling the calculation
    }
}

// Start-up clears all five flags before anything is drawn.
void ClearMaterialFlags(EditingState& e) { e.has_iso = e.has_plus = e.has_minus = e.has_wid1 = e.has_wid2 = false; }

// Keeps references only, so controls and dialogs must outlive this object.
MainWindowLogic::MainWindowLogic(Controls& controls, Dialogs& dialogs) : controls_(controls), dialogs_(dialogs) {}

// Runs an event handler so that no exception leaves it. The message is copied out, and the error
// box is shown after the catch blocks have ended. If showing the box throws as well, that
// exception is swallowed.
void MainWindowLogic::Guard(const std::function<void()>& handler)
{
    std::string what;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unbekannte Ausnahme";
    }
    try {
        dialogs_.Message(MessageKind::Error,
                         "Die Aktion wurde wegen eines Fehlers abgebrochen:\r\r" + what, MessageButtons::Ok);
    } catch (...) {
        // Nothing is left to report the failure with; the program goes on.
    }
}

// colours_ depends only on the background choice. The two swatches and each of the kLetterCount
// terminal buttons take their material's colour from it.
void MainWindowLogic::ApplyColours()
{
    colours_ = SetColours(light_background_);
    controls_.SetColour(Control::Sheet1Swatch, colours_.material(Material::Wid1));
    controls_.SetColour(Control::Sheet2Swatch, colours_.material(Material::Wid2));
    for (int k = 0; k < kLetterCount; ++k) controls_.SetItemColour(Control::TerminalChoice, k, colours_.material(LetterTerminal(k)));
}

// LayoutGrid receives both the old grid_ and the new geometry, so grid_ may be replaced only after
// that call.
void MainWindowLogic::UpdateLayout()
{
    const GridGeometry grid = LayoutGeometry(window_width_, window_height_, arrangement_.raster);
    LayoutGrid(canvas_, grid_, grid, colours_);
    grid_ = grid;
    controls_.SetCaption(Control::EquationCountLabel, EquationCountCaption(grid_));
}

void MainWindowLogic::DisableResultControls()
{
    controls_.SetEnabled(Control::ResistanceButton, false);
    controls_.SetEnabled(Control::EquipotentialsButton, false);
    controls_.SetEnabled(Control::LineCountList, false);
}

// Notifies the dialogs only when a current field existed, so dropping an already empty result
// sends no ResultChanged. With result_valid false, ShowStatus empties the status line. The result
// buttons stay as they were; InvalidateResult also disables them.
void MainWindowLogic::DropResult()
{
    solution_.result_valid = false;
    if (field_) {
        field_.reset();
        dialogs_.ResultChanged();
    }
    ShowStatus();
}

// The revision counter goes up by one for each change.
void MainWindowLogic::DocumentChanged()
{
    ++revision_;
    dialogs_.DocumentChanged();
}

void MainWindowLogic::ShowStatus()
{
    // The raw r_total is converted with the arrangement's values by PhysicalResistance before it
    // is formatted.
    status_text_ = solution_.result_valid
                       ? "R = " + ResistanceText(PhysicalResistance(arrangement_, solution_.r_total))
                       : std::string();
    controls_.SetCaption(Control::StatusLine, status_text_);
}

void MainWindowLogic::InvalidateResult()
{
    DropResult();
    DisableResultControls();
}

// ---------------------------------------------------------------- start-up

void MainWindowLogic::OnCreate(const ScreenGeometry& screen)
{
    // A failed start-up is marked before the exception goes on to Guard's error box, so that the
    // next OnPaint closes the window.
    Guard([&] {
        try {
            StartUp(screen);
        } catch (...) {
            // A window that could not be set up is closed like a refused screen.
            startup_failed_ = true;
            throw;
        }
    });
}

void MainWindowLogic::StartUp(const ScreenGeometry& screen)
{
    controls_.SetWindowCaption(TitleLine());

    // The window takes the screen's width and the screen's height less
    // its own title bar and frame; on a screen beyond 1920 × 1080 it takes
    // the size it has on that one, centred. A size asked for replaces the
    // screen's (and may reach beyond it).
    const bool requested = screen.requested_width > 0 && screen.requested_height > 0;
    // With a requested size, both dimensions must be positive, and the requested size replaces the
    // screen's, which is not capped.
    const int screen_width = checked_narrow<std::uint16_t>(requested ? screen.requested_width
                                                                     : std::min(screen.width, kMaxScreenWidth));
    const int screen_height = checked_narrow<std::uint16_t>(requested ? screen.requested_height
                                                                      : std::min(screen.height, kMaxScreenHeight));
    const int frame_width = screen.frame_left + screen.frame_right;
    const int frame_height = screen.frame_top + screen.frame_bottom;
    window_width_ = screen_width;
    // Example: a 1366 × 768 screen with frame 8 + 8 and 31 + 8 gives a window 1366 × 729 at top
    // (768 − 729 − 39) / 2 = 0 and a client area 1350 × 690. A requested size keeps its full
    // height and is placed at 0, 0.
    window_height_ = requested ? screen_height : screen_height - frame_height;
    window_left_ = requested ? 0 : std::max(0, (screen.width - window_width_) / 2);
    window_top_ = requested ? 0 : std::max(0, (screen.height - window_height_ - frame_height) / 2);
    // Clamped to 0 so that a frame larger than the window never gives a negative size.
    const int client_width = std::max(0, window_width_ - frame_width);
    const int client_height = std::max(0, window_height_ - frame_height);
    controls_.PlaceWindow(window_left_, window_top_, client_width, client_height);
    canvas_ = Canvas(client_width, client_height);

    // Resets the document and result state before any control is filled, since the control states
    // below are read from these fields.
    arrangement_ = Arrangement{};
    solution_.r_total = 0;
    solution_.result_valid = false;
    startup_failed_ = false;
    ClearMaterialFlags(editing_);
    editing_.current_material = Material::Iso;
    light_background_ = true;
    // Must come before the label colours below, which read colours_.
    ApplyColours();
    controls_.SetItemIndex(Control::RasterList, kStartupRasterItem);
    controls_.SetEnabled(Control::LineCountList, false);
    controls_.SetEnabled(Control::EquipotentialsButton, false);
    controls_.SetEnabled(Control::CalculateButton, false);

    // First pass: every non-tool control gets its designed bounds and, where one exists, its
    // start-up caption.
    for (const ControlDesign& design : MainWindowControls()) {
        if (IsToolControl(design.id)) continue;
        controls_.SetBounds(design.id, ControlLeft(design, window_width_), design.top, design.width, design.height);
        if (auto caption = StartupCaption(design.id)) controls_.SetCaption(design.id, *caption);
    }
    controls_.SetColour(Control::Sheet1Label, colours_.material(Material::Wid1));
    controls_.SetColour(Control::Sheet2Label, colours_.material(Material::Wid2));
    // result_valid was just cleared, so both buttons start disabled.
    controls_.SetEnabled(Control::ResistanceButton, solution_.result_valid);
    controls_.SetEnabled(Control::EquipotentialsButton, solution_.result_valid);
    controls_.SetVisible(Control::PressLabel, false);
    controls_.SetVisible(Control::ReleaseLabel, false);

    // The tool rows, the status line and the read-out line, where the window has room.
    for (const ControlDesign& design : MainWindowControls()) {
        if (!IsToolControl(design.id)) continue;
        const Bounds b = ToolBounds(design.id, window_width_, window_height_, client_width, client_height);
        controls_.SetBounds(design.id, b.left, b.top, b.width, b.height);
        controls_.SetVisible(design.id, b.visible);
        // Remembered because a hidden read-out shows its text elsewhere.
        if (design.id == Control::ReadoutLabel) readout_visible_ = b.visible;
    }
    // Insulator is what a drag paints until another material is chosen.
    for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, material == Material::Iso);
    controls_.SetItemIndex(Control::TerminalChoice, -1);
    // An empty history, no file and no selection make the new arrangement an unsaved, unchanged
    // document.
    history_.clear();
    file_path_.clear();
    title_ = saved_title_ = FileTitle{};
    disk_state_.reset();
    disk_changed_ = false;
    selection_.reset();
    drag_ = Drag::None;
    saved_line_count_ = arrangement_.line_count;
    // Sets RasterList from arrangement_.raster, after the fixed index set above.
    ShowSettings();
    ShowStatus();
    RefreshDocumentControls();

    // Compares the screen's (or requested) height, not the window's. A refused screen skips the
    // grid layout, and OnPaint then closes the window.
    if (screen_height < kMinScreenHeight) {
        dialogs_.Message(MessageKind::Error, ScreenTooLowMessage(screen_height), MessageButtons::Ok);
        startup_failed_ = true;
    } else {
        UpdateLayout();
        DrawGridLines(canvas_, grid_, colours_);
    }
}

void MainWindowLogic::OnPaint()
{
    // The canvas keeps its picture; painting only shows it. A refused
    // screen ends the program here.
    Guard([&] {
        // The close is requested from painting rather than from start-up.
        if (startup_failed_) dialogs_.CloseMainWindow();
    });
}

void MainWindowLogic::OnQuitClicked()
{
    Guard([&] {
        // A refused discard leaves the window open and closing_confirmed_ unchanged.
        if (!ConfirmDiscard()) return;
        // Set before the close request that follows.
        closing_confirmed_ = true;
        dialogs_.CloseMainWindow();
    });
}

// ---------------------------------------------------------------- material buttons

void MainWindowLogic::SelectMaterial(Material m)
{
    Guard([&] {
        editing_.current_material = m;
        DrawGridLines(canvas_, grid_, colours_);
        for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, material == m);
        // A lettered terminal selects its letter; any other material clears that choice.
        controls_.SetItemIndex(Control::TerminalChoice, IsLetter(m) ? LetterIndex(m) : -1);
    });
}

void MainWindowLogic::OnPlusClicked() { SelectMaterial(Material::Plus); }
void MainWindowLogic::OnMinusClicked() { SelectMaterial(Material::Minus); }
void MainWindowLogic::OnResistor1Clicked() { SelectMaterial(Material::Wid1); }
void MainWindowLogic::OnResistor2Clicked() { SelectMaterial(Material::Wid2); }
void MainWindowLogic::OnInsulatorClicked() { SelectMaterial(Material::Iso); }

void MainWindowLogic::OnTerminalChosen()
{
    const int k = controls_.ItemIndex(Control::TerminalChoice);
    // The index −1 or any index past kLetterCount selects nothing.
    if (k >= 0 && k < kLetterCount) SelectMaterial(LetterTerminal(k));
}

// ---------------------------------------------------------------- calculation and results

void MainWindowLogic::OnCalculateClicked()
{
    // Lays out the grid afresh and drops any old result before solving. The view choice is cleared
    // so that no view reads as chosen.
    Guard([&] {
        UpdateLayout();
        DropResult();
        controls_.SetItemIndex(Control::ViewChoice, -1);
        RunCalculation();
    });
}

// progress_shown makes HideProgress run at most once for each ShowProgress, since both the
// solve_finished hook and the code after Calculate call hide_progress.
void MainWindowLogic::RunCalculation()
{
    // The progress window is on the screen only while the solve runs: it is
    // hidden again whatever way the run ends.
    bool progress_shown = false;
    auto hide_progress = [&] {
        if (!progress_shown) return;
        progress_shown = false;
        dialogs_.HideProgress();
    };
    CalculationHooks hooks;
    // Set before the solve, so the regions view is the current one whatever the outcome.
    Show(ShownView::Kind::Regions);  // whatever the outcome
    hooks.checked = [&] { DrawRegions(canvas_, arrangement_, grid_, colours_); };
    hooks.solve_starting = [&] {
        progress_shown = true;
        dialogs_.ShowProgress();
    };
    hooks.solve_finished = hide_progress;

    CalcOutcome outcome = CalcOutcome::Success;
    try {
        outcome = Calculate(arrangement_, grid_, solution_, *workspace_, hooks);
    } catch (...) {
        // On an exception the progress window goes and the regions are redrawn. The exception then
        // goes on to the caller's Guard.
        hide_progress();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        throw;
    }
    hide_progress();

    switch (outcome) {
    case CalcOutcome::Success: {
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        // The field is computed from the corner potentials and kept, scaled by sheet1, only if
        // ComputeCurrentField gave one; otherwise field_ stays empty from DropResult.
        const Film film = FilmOf(arrangement_, grid_.nx, grid_.ny);
        AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(solution_, film));
        if (field) field_ = ScaledField(std::move(*field), arrangement_.sheet1);
        ShowStatus();
        dialogs_.ResultChanged();
        controls_.SetEnabled(Control::LineCountList, true);
        controls_.SetEnabled(Control::EquipotentialsButton, true);
        controls_.SetEnabled(Control::ResistanceButton, true);
        break;
    }
    case CalcOutcome::Singular:
        dialogs_.Message(MessageKind::Error, OutcomeMessage(outcome, solution_), MessageButtons::Ok);
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    // The marked cells show only while the modal box is open; the regions drawn after it are drawn
    // without them.
    case CalcOutcome::ShortCircuit: {
        // While the box is open the drawing shows the arrangement with the
        // touching cells marked, and the box says which they are.
        const auto cells = TouchingCells(grid_.nx, grid_.ny, [this](int i, int j) {
            return arrangement_.quad[i][j];
        });
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        DrawMarkedCells(canvas_, grid_, cells);
        dialogs_.MessageWithDetail(MessageKind::Warning, OutcomeMessage(outcome, solution_), TouchingCellsText(cells),
                                   MessageButtons::Ok);
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    }
    case CalcOutcome::MissingPlus:
    case CalcOutcome::MissingMinus:
    case CalcOutcome::PlusRegions:
    case CalcOutcome::MinusRegions:
    case CalcOutcome::TerminalRegions:
    case CalcOutcome::TerminalsTouch:
    case CalcOutcome::NoResistance:
    case CalcOutcome::NoConduction:
        dialogs_.Message(MessageKind::Warning, OutcomeMessage(outcome, solution_), MessageButtons::Ok);
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    }
}

// Lists at most 8 cells. With 11 cells the text gets eight pairs and " und 3 weitere"; with none,
// the list is empty.
std::string TouchingCellsText(const std::vector<std::pair<int, int>>& cells)
{
    constexpr std::size_t kListed = 8;
    std::string list;
    for (std::size_t k = 0; k < cells.size() && k < kListed; ++k)
        list += (k ? ", " : "") + FormatC("(%d, %d)", cells[k].first, cells[k].second);
    if (cells.size() > kListed) list += " und " + std::to_string(cells.size() - kListed) + " weitere";
    return Text(MessageId::TouchingCells, Language::German, {list});
}

void MainWindowLogic::OnEquipotentialsClicked()
{
    Guard([&] {
        // Without a current result there are no potentials to draw from, so the click does
        // nothing.
        if (!solution_.result_valid) return;
        DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
        Show(ShownView::Kind::Equipotentials);
    });
}

void MainWindowLogic::OnLineCountChosen()
{
    Guard([&] {
        // Item k stands for 5·(k + 1) lines, so the choices run from 5 to 25. The line count is
        // part of the document and is kept even without a result.
        arrangement_.line_count = checked_narrow<std::uint16_t>(5 * (controls_.ItemIndex(Control::LineCountList) + 1));
        RefreshDocumentControls();
        if (!solution_.result_valid) return;
        DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
        Show(ShownView::Kind::Equipotentials);
    });
}

void MainWindowLogic::OnResistanceClicked()
{
    Guard([&] { ShowResistance(); });
}

void MainWindowLogic::ShowResistance()
{
    dialogs_.Message(MessageKind::Information, ResistanceMessage(PhysicalResistance(arrangement_, solution_.r_total)), MessageButtons::Ok);
}

void MainWindowLogic::OnViewChosen()
{
    Guard([&] {
        // Index −1, as set by OnCalculateClicked, draws nothing.
        switch (controls_.ItemIndex(Control::ViewChoice)) {
        case 0:
            DrawRegions(canvas_, arrangement_, grid_, colours_);
            Show(ShownView::Kind::Regions);
            break;
        case 1:
            // The network view is made current before drawing; drawing errors come back through
            // the callback as error boxes.
            Show(ShownView::Kind::Network);
            DrawNetwork(canvas_, arrangement_, grid_, colours_, [this](const std::string& message) {
                dialogs_.Message(MessageKind::Error, message, MessageButtons::Ok);
            });
            break;
        default: break;
        }
    });
}

// ---------------------------------------------------------------- settings

void MainWindowLogic::OnBackgroundChosen()
{
    Guard([&] {
        // Item 0 is the light background.
        light_background_ = controls_.ItemIndex(Control::BackgroundChoice) == 0;
        ApplyColours();
        // The grid is laid out again with the new colours, then the view that matches the result
        // state is redrawn.
        UpdateLayout();
        if (solution_.result_valid)
            DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
        else
            DrawRegions(canvas_, arrangement_, grid_, colours_);
        Show(solution_.result_valid ? ShownView::Kind::Equipotentials : ShownView::Kind::Regions);
    });
}

void MainWindowLogic::OnRasterChosen()
{
    Guard([&] {
        const int old_raster = arrangement_.raster;
        // Item k is raster 16 + 4·k; for example, index 3 gives 28.
        arrangement_.raster = checked_narrow<std::uint16_t>(16 + 4 * controls_.ItemIndex(Control::RasterList));
        // An old raster of 0 keeps the new value at once, with no question and no edit.
        if (arrangement_.raster == old_raster || old_raster == 0) return;

        // An empty grid loses nothing: no question.
        const bool occupied = OccupiedSize().first > 0;
        const Answer answer = occupied ? dialogs_.Message(MessageKind::Warning,
                                                          RasterQuestion(old_raster, arrangement_.raster, occupied),
                                                          MessageButtons::YesNo)
                                       : Answer::Yes;
        if (answer == Answer::Yes) {
            const auto raster = arrangement_.raster;
            // The old raster is restored first, so the edit applies the whole change from old to
            // new. The undo name reads, for example, "Raster 40 → 32".
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            Edit("Raster " + std::to_string(old_raster) + " → " + std::to_string(raster),
                 RasterChange(arrangement_, raster), EditKind::Raster);
        } else {
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            // The list is put back on the old raster's item, (old − 16) / 4.
            controls_.SetItemIndex(Control::RasterList, (old_raster - 16) / 4);
        }
    });
}

void MainWindowLogic::OnSheet1Chosen()
{
    Guard([&] {
        // Text that does not parse becomes −1, which SetSheets refuses.
        const auto sheet1 = ParseSheetResistance(controls_.Text(Control::Sheet1List));
        SetSheets(sheet1.value_or(-1), arrangement_.sheet2, Control::Sheet1List);
    });
}

void MainWindowLogic::OnSheet2Chosen()
{
    Guard([&] {
        const auto sheet2 = ParseSheetResistance(controls_.Text(Control::Sheet2List));
        SetSheets(arrangement_.sheet1, sheet2.value_or(-1), Control::Sheet2List);
    });
}

void MainWindowLogic::SetSheets(Extended sheet1, Extended sheet2, Control list)
{
    const Extended typed = list == Control::Sheet1List ? sheet1 : sheet2;
    std::optional<MessageId> problem;
    // !(typed > 0) is true for zero, negatives and NaN alike.
    if (!(typed > 0)) problem = MessageId::SheetInput;
    else if (const auto p = CheckSheetResistances(sheet1, sheet2))
        problem = *p == SheetProblem::Ratio ? MessageId::SheetRatio : MessageId::SheetRange;
    if (problem) {
        // The list shows the value the document has.
        ShowSettings();
        dialogs_.Message(MessageKind::Warning, PlainText(*problem, Language::German), MessageButtons::Ok);
        return;
    }
    // The edit is named after whichever list changed, for example "R_Fläche 2 = " followed by the
    // SheetText value.
    const ArrangementChange change = SheetsChange(arrangement_, sheet1, sheet2);
    if (change.empty()) {
        // The value it had: the result still goes, as after any choice.
        ApplyEdit(change, EditKind::Sheet, true, editing_);
        return;
    }
    const std::string name = list == Control::Sheet1List ? "R_Fläche 1 = " + SheetText(sheet1)
                                                          : "R_Fläche 2 = " + SheetText(sheet2);
    Edit(name, change, EditKind::Sheet);
}

void MainWindowLogic::ShowSettings()
{
    // A value found among a list's items selects that item; any other value is written into the
    // list as text.
    for (const auto& [list, value] : {std::pair{Control::Sheet1List, arrangement_.sheet1},
                                      std::pair{Control::Sheet2List, arrangement_.sheet2}}) {
        const auto [text, item] = SheetListText(list, value);
        if (item >= 0) controls_.SetItemIndex(list, item);
        else controls_.SetText(list, text);
    }
    // The inverse of 16 + 4·index, so raster 40 selects item 6.
    controls_.SetItemIndex(Control::RasterList, (arrangement_.raster - 16) / 4);
}

// ---------------------------------------------------------------- text window

void MainWindowLogic::OnExplanationClicked()
{
    // The explanation window is opened and closed only through dialogs.
    Guard([&] { dialogs_.ShowExplanation(); });
}

void MainWindowLogic::OnExplanationCloseClicked()
{
    Guard([&] { dialogs_.HideExplanation(); });
}

}  // namespace karvento
