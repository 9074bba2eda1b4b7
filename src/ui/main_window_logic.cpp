// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window_logic.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "drawing/layout.hpp"
#include "drawing/views.hpp"
#include "analysis/exact_film.hpp"
#include "model/calculate.hpp"
#include "model/checked.hpp"
#include "model/report.hpp"
#include "ui/main_window_layout.hpp"

namespace karvento {

namespace {

constexpr int kMinScreenHeight = 768;
constexpr int kMaxScreenWidth = 1920;
constexpr int kStartupRasterItem = 6;   // "40"

std::string RasterQuestion(int old_raster, int new_raster)
{
    return "Mit einer Änderung des Rasters werden alle Eingaben der Bereiche gelöscht.\r\rSoll der Wert für das "
           "Raster trotzdem von " +
           std::to_string(old_raster) + "  auf " + std::to_string(new_raster) + " geändert werden?";
}

// The diagnostic caption of a press ("1", "anf") or a release ("2", "end").
std::string MouseCaption(int x, int y, const char* corner, int column, int row, const char* cell)
{
    const std::string c = std::to_string(column), r = std::to_string(row);
    return "xm=" + std::to_string(x) + ";   ym=" + std::to_string(y) + "   ***   x" + corner + "=" + c + ";   y" +
           corner + "=" + r + ";   ***   x" + cell + "=" + c + ";  y" + cell + "=" + r;
}

constexpr std::pair<Control, Material> kMaterialButtons[5] = {{Control::PlusButton, Material::Plus},
                                                              {Control::MinusButton, Material::Minus},
                                                              {Control::Resistor1Button, Material::Wid1},
                                                              {Control::Resistor2Button, Material::Wid2},
                                                              {Control::InsulatorButton, Material::Iso}};

}  // namespace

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

void ClearMaterialFlags(EditingState& e) { e.has_iso = e.has_plus = e.has_minus = e.has_wid1 = e.has_wid2 = false; }

MainWindowLogic::MainWindowLogic(Controls& controls, Dialogs& dialogs) : controls_(controls), dialogs_(dialogs) {}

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

void MainWindowLogic::ApplyColours()
{
    colours_ = SetColours(light_background_);
    controls_.SetColour(Control::Sheet1Swatch, colours_.material(Material::Wid1));
    controls_.SetColour(Control::Sheet2Swatch, colours_.material(Material::Wid2));
    for (int k = 0; k < kLetterCount; ++k) controls_.SetItemColour(Control::TerminalChoice, k, colours_.material(LetterTerminal(k)));
}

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

void MainWindowLogic::DropResult()
{
    solution_.result_valid = false;
    if (field_) {
        field_.reset();
        dialogs_.ResultChanged();
    }
}

void MainWindowLogic::InvalidateResult()
{
    DropResult();
    DisableResultControls();
}

// ---------------------------------------------------------------- start-up

void MainWindowLogic::OnCreate(const ScreenGeometry& screen)
{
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
    // its own title bar and frame.
    const bool requested = screen.requested_width > 0 && screen.requested_height > 0;
    const int screen_width =
        checked_narrow<std::uint16_t>(requested ? std::min(screen.requested_width, screen.width) : screen.width);
    const int screen_height =
        checked_narrow<std::uint16_t>(requested ? std::min(screen.requested_height, screen.height) : screen.height);
    const int frame_width = screen.frame_left + screen.frame_right;
    const int frame_height = screen.frame_top + screen.frame_bottom;
    window_width_ = screen_width;
    window_height_ = requested ? screen_height : screen_height - frame_height;
    const int client_width = std::max(0, window_width_ - frame_width);
    const int client_height = std::max(0, window_height_ - frame_height);
    controls_.PlaceWindow(client_width, client_height);
    canvas_ = Canvas(client_width, client_height);

    arrangement_ = Arrangement{};
    solution_.r_total = 0;
    solution_.result_valid = false;
    startup_failed_ = false;
    ClearMaterialFlags(editing_);
    light_background_ = true;
    ApplyColours();
    controls_.SetItemIndex(Control::RasterList, kStartupRasterItem);
    controls_.SetEnabled(Control::LineCountList, false);
    controls_.SetEnabled(Control::EquipotentialsButton, false);
    controls_.SetEnabled(Control::CalculateButton, false);

    for (const ControlDesign& design : MainWindowControls()) {
        if (IsToolControl(design.id)) continue;
        controls_.SetBounds(design.id, ControlLeft(design, window_width_), design.top, design.width, design.height);
        if (auto caption = StartupCaption(design.id)) controls_.SetCaption(design.id, *caption);
    }
    controls_.SetColour(Control::Sheet1Label, colours_.material(Material::Wid1));
    controls_.SetColour(Control::Sheet2Label, colours_.material(Material::Wid2));
    controls_.SetEnabled(Control::ResistanceButton, solution_.result_valid);
    controls_.SetEnabled(Control::EquipotentialsButton, solution_.result_valid);
    controls_.SetVisible(Control::PressLabel, false);
    controls_.SetVisible(Control::ReleaseLabel, false);

    // The tool row and the read-out line, where the window has room.
    for (const ControlDesign& design : MainWindowControls()) {
        if (!IsToolControl(design.id)) continue;
        const Bounds b = ToolBounds(design.id, window_width_, client_width, client_height);
        controls_.SetBounds(design.id, b.left, b.top, b.width, b.height);
        controls_.SetVisible(design.id, b.visible);
        if (design.id == Control::ReadoutLabel) readout_visible_ = b.visible;
    }
    for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, false);
    controls_.SetItemIndex(Control::TerminalChoice, -1);
    history_.clear();
    file_path_.clear();
    saved_line_count_ = arrangement_.line_count;
    RefreshDocumentControls();

    if (screen_height < kMinScreenHeight) {
        dialogs_.Message(MessageKind::Error, ScreenTooLowMessage(screen_height), MessageButtons::Ok);
        startup_failed_ = true;
    } else if (screen_width <= kMaxScreenWidth) {
        UpdateLayout();
        DrawGridLines(canvas_, grid_, colours_);
    } else {
        dialogs_.Message(MessageKind::Error, ScreenTooWideMessage(screen_width), MessageButtons::Ok);
        startup_failed_ = true;
    }
}

void MainWindowLogic::OnPaint()
{
    // The canvas keeps its picture; painting only shows it. A refused
    // screen ends the program here.
    Guard([&] {
        if (startup_failed_) dialogs_.CloseMainWindow();
    });
}

void MainWindowLogic::OnQuitClicked()
{
    Guard([&] {
        if (!ConfirmDiscard()) return;
        closing_confirmed_ = true;
        dialogs_.CloseMainWindow();
    });
}

// ---------------------------------------------------------------- region editing

bool MainWindowLogic::StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                               std::uint8_t& row)
{
    // Only points on the grid, its border lines included, are accepted.
    const auto cell = CellAt(x, y);
    if (!cell) return false;
    point_x = x;
    column = checked_narrow<std::uint8_t>(cell->first);
    point_y = y;
    row = checked_narrow<std::uint8_t>(cell->second);
    return true;
}

void MainWindowLogic::OnMousePress(int x, int y)
{
    Guard([&] {
        if (cut_pick_) {
            pick_press_ = CellAt(x, y);
            return;
        }
        EditingState& e = editing_;
        if (!StorePoint(x, y, e.press_x, e.press_y, e.press_column, e.press_row)) return;
        controls_.SetCaption(Control::PressLabel, MouseCaption(x, y, "1", e.press_column, e.press_row, "anf"));
        dragging_ = true;
        OnMouseMove(x, y, true);
    });
}

void MainWindowLogic::OnMouseRelease(int x, int y)
{
    Guard([&] {
        dragging_ = false;
        drag_outline_.reset();
        if (cut_pick_) {
            FinishCutPick(x, y);
            return;
        }
        EditingState& e = editing_;
        const GridGeometry& g = grid_;
        if (!StorePoint(x, y, e.release_x, e.release_y, e.release_column, e.release_row)) return;
        controls_.SetCaption(Control::ReleaseLabel, MouseCaption(x, y, "2", e.release_column, e.release_row, "end"));

        // A press cell stored before a change to a coarser raster may lie
        // outside the grid: the rectangle is limited to the grid, so the
        // cells outside keep Iso.
        e.press_column = static_cast<std::uint8_t>(std::min<int>(e.press_column, g.nx - 1));
        e.press_row = static_cast<std::uint8_t>(std::min<int>(e.press_row, g.ny - 1));
        if (e.press_column > e.release_column) std::swap(e.press_column, e.release_column);
        if (e.press_row > e.release_row) std::swap(e.press_row, e.release_row);
        PaintRectangle();
    });
}

void MainWindowLogic::PaintRectangle()
{
    // The cells from the press corner to the release corner, with the grid
    // lines around them, at once on the canvas; then into the document.
    const EditingState& e = editing_;
    const GridGeometry& g = grid_;
    const int raster = g.raster;
    const Colour colour = colours_.material(e.current_material);
    canvas_.pen.colour = colour;
    canvas_.pen.style = PenStyle::Solid;
    canvas_.brush.colour = colour;
    canvas_.brush.style = BrushStyle::Solid;
    canvas_.Rectangle(g.grid_left + e.press_column * raster, g.grid_bottom - (e.release_row + 1) * raster,
                      g.grid_left + (e.release_column + 1) * raster + 1, g.grid_bottom - e.press_row * raster + 1);

    Edit("Rechteck: " + MaterialName(e.current_material),
         PaintChange(arrangement_, e.press_column, e.press_row, e.release_column, e.release_row, e.current_material),
         EditKind::Paint);
}

void MainWindowLogic::SelectMaterial(Material m)
{
    Guard([&] {
        editing_.current_material = m;
        DrawGridLines(canvas_, grid_, colours_);
        for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, material == m);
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
    if (k >= 0 && k < kLetterCount) SelectMaterial(LetterTerminal(k));
}

// ---------------------------------------------------------------- calculation and results

void MainWindowLogic::OnCalculateClicked()
{
    Guard([&] {
        UpdateLayout();
        DropResult();
        controls_.SetItemIndex(Control::ViewChoice, -1);
        RunCalculation();
    });
}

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
        hide_progress();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        throw;
    }
    hide_progress();

    switch (outcome) {
    case CalcOutcome::Success: {
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        const Film film = FilmOf(arrangement_, grid_.nx, grid_.ny);
        AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(solution_, film));
        if (field) field_ = std::move(*field);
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
    case CalcOutcome::ShortCircuit:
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

void MainWindowLogic::OnEquipotentialsClicked()
{
    Guard([&] {
        if (!solution_.result_valid) return;
        DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
        Show(ShownView::Kind::Equipotentials);
    });
}

void MainWindowLogic::OnLineCountChosen()
{
    Guard([&] {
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
        switch (controls_.ItemIndex(Control::ViewChoice)) {
        case 0:
            DrawRegions(canvas_, arrangement_, grid_, colours_);
            Show(ShownView::Kind::Regions);
            break;
        case 1:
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
        light_background_ = controls_.ItemIndex(Control::BackgroundChoice) == 0;
        ApplyColours();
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
        arrangement_.raster = checked_narrow<std::uint16_t>(16 + 4 * controls_.ItemIndex(Control::RasterList));
        if (arrangement_.raster == old_raster || old_raster == 0) return;

        const Answer answer = dialogs_.Message(MessageKind::Warning, RasterQuestion(old_raster, arrangement_.raster),
                                               MessageButtons::YesNo);
        if (answer == Answer::Yes) {
            const auto raster = arrangement_.raster;
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            Edit("Raster " + std::to_string(old_raster) + " → " + std::to_string(raster),
                 RasterChange(arrangement_, raster), EditKind::Raster);
        } else {
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            controls_.SetItemIndex(Control::RasterList, (old_raster - 16) / 4);
        }
    });
}

void MainWindowLogic::OnSheet2Chosen()
{
    Guard([&] {
        const int item = controls_.ItemIndex(Control::Sheet2List);
        const Extended sheet2 = kSheetResistances[item >= 0 && item < kSheetResistanceCount ? item
                                                                                            : kStartupSheetResistanceIndex];
        if (CheckSheetResistances(arrangement_.sheet1, sheet2)) {
            // Beyond the ratio allowed with material 1's paste: the list shows the value it had.
            controls_.SetItemIndex(Control::Sheet2List, SheetIndex(arrangement_));
            dialogs_.Message(MessageKind::Warning, PlainText(MessageId::SheetRatio, Language::German),
                             MessageButtons::Ok);
            return;
        }
        const ArrangementChange change = SheetsChange(arrangement_, arrangement_.sheet1, sheet2);
        if (change.empty()) {
            // The value it had: the result still goes, as after any choice.
            ApplyEdit(change, EditKind::Sheet, true, editing_);
            return;
        }
        Edit("R_Fläche 2 = " + SheetResistanceText(item), change, EditKind::Sheet);
    });
}

// ---------------------------------------------------------------- text window

void MainWindowLogic::OnExplanationClicked()
{
    Guard([&] { dialogs_.ShowExplanation(); });
}

void MainWindowLogic::OnExplanationCloseClicked()
{
    Guard([&] { dialogs_.HideExplanation(); });
}

}  // namespace karvento
