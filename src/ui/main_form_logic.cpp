// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_form_logic.hpp"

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
#include "ui/form1_layout.hpp"

namespace karvento {

namespace {

// Screens lower than this are refused at start.
constexpr int kMinScreenHeight = 768;
// Screens wider than this are refused at start.
constexpr int kMaxScreenWidth = 1920;
constexpr int kStartupRasterItem = 6;   // "40"

// The question asked before a change of raster, which empties every region.
std::string RasterQuestion(int old_raster, int new_raster)
{
    return "Mit einer Änderung des Rasters werden alle Eingaben der Bereiche gelöscht.\r\rSoll der Wert für das "
           "Raster trotzdem von " +
           std::to_string(old_raster) + "  auf " + std::to_string(new_raster) + " geändert werden?";
}

// The diagnostic caption of a press ("1", "anf") or a release ("2", "end").
std::string MouseCaption(int x, int y, const char* corner, int column, int row, const char* cell)
{
    // The press or release cell appears twice, once under each label of the caption.
    const std::string c = std::to_string(column), r = std::to_string(row);
    return "xm=" + std::to_string(x) + ";   ym=" + std::to_string(y) + "   ***   x" + corner + "=" + c + ";   y" +
           corner + "=" + r + ";   ***   x" + cell + "=" + c + ";  y" + cell + "=" + r;
}

// The five material buttons with the material each selects, used to keep exactly one of them
// checked.
constexpr std::pair<Control, Material> kMaterialButtons[5] = {{Control::B_plus, Material::Plus},
                                                              {Control::B_minus, Material::Minus},
                                                              {Control::B_wid1, Material::Wid1},
                                                              {Control::B_wid2, Material::Wid2},
                                                              {Control::B_iso, Material::Iso}};

}  // namespace

// Only sets flags; clearing them is left to ClearMaterialFlags.
void SetMaterialFlag(EditingState& e, Material m)
{
    switch (m) {
    case Material::Iso: e.has_iso = true; break;
    case Material::Plus: e.has_plus = true; break;
    case Material::Minus: e.has_minus = true; break;
    case Material::Wid1: e.has_wid1 = true; break;
    case Material::Wid2: e.has_wid2 = true; break;
    }
}

void ClearMaterialFlags(EditingState& e) { e.has_iso = e.has_plus = e.has_minus = e.has_wid1 = e.has_wid2 = false; }

// Keeps references only: the controls and dialogs must outlive this object.
MainFormLogic::MainFormLogic(Controls& controls, Dialogs& dialogs) : controls_(controls), dialogs_(dialogs) {}

// Every event handler runs through here, so any exception ends only the action, shown as an error
// message.
void MainFormLogic::Guard(const std::function<void()>& handler)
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
    // The message itself may throw, and it must not escape an event handler.
    try {
        dialogs_.Message(MessageKind::Error,
                         "Die Aktion wurde wegen eines Fehlers abgebrochen:\r\r" + what, MessageButtons::Ok);
    } catch (...) {
        // Nothing is left to report the failure with; the program goes on.
    }
}

void MainFormLogic::ApplyColours()
{
    // The panels showing the two resistive materials follow the colours of the current background.
    colours_ = SetColours(light_background_);
    controls_.SetColour(Control::P_rfl1, colours_.material(Material::Wid1));
    controls_.SetColour(Control::P_rfl2, colours_.material(Material::Wid2));
}

void MainFormLogic::UpdateLayout()
{
    // LayoutGrid receives both the old and the new geometry before grid_ is replaced.
    const GridGeometry grid = LayoutGeometry(window_width_, window_height_, arrangement_.raster);
    LayoutGrid(canvas_, grid_, grid, colours_);
    grid_ = grid;
    controls_.SetCaption(Control::L_anz_gl, EquationCountCaption(grid_));
}

void MainFormLogic::DisableResultControls()
{
    controls_.SetEnabled(Control::B_ranz, false);
    controls_.SetEnabled(Control::B_aequi, false);
    controls_.SetEnabled(Control::CB_anzaequi, false);
}

void MainFormLogic::DropResult()
{
    // The window is told only when a field was dropped, so repeated calls notify once.
    solution_.result_valid = false;
    if (field_) {
        field_.reset();
        dialogs_.ResultChanged();
    }
}

void MainFormLogic::InvalidateResult()
{
    // Used after every edit: the result goes, and so do the buttons that show it.
    DropResult();
    DisableResultControls();
}

// ---------------------------------------------------------------- start-up

void MainFormLogic::FormCreate(const ScreenGeometry& screen)
{
    Guard([&] {
        // A failure is marked before being passed on, so that Guard reports it and the first paint
        // closes the window.
        try {
            StartUp(screen);
        } catch (...) {
            // A window that could not be set up is closed like a refused screen.
            startup_failed_ = true;
            throw;
        }
    });
}

void MainFormLogic::StartUp(const ScreenGeometry& screen)
{
    controls_.SetFormCaption(TitleLine());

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
    // A requested size is already the outer height; otherwise the frame is taken off. With a
    // 1080-pixel screen and frame parts of 30 and 8, the window is 1042 high and the client area
    // 1004.
    window_height_ = requested ? screen_height : screen_height - frame_height;
    // Clamped at 0 for a frame larger than the window.
    const int client_width = std::max(0, window_width_ - frame_width);
    const int client_height = std::max(0, window_height_ - frame_height);
    controls_.PlaceForm(client_width, client_height);
    canvas_ = Canvas(client_width, client_height);

    // Start-up may also run for a window that is set up again, so every piece of state is reset
    // here.
    arrangement_ = Arrangement{};
    solution_.r_total = 0;
    solution_.result_valid = false;
    startup_failed_ = false;
    ClearMaterialFlags(editing_);
    light_background_ = true;
    ApplyColours();
    controls_.SetItemIndex(Control::CB_raster, kStartupRasterItem);
    controls_.SetEnabled(Control::CB_anzaequi, false);
    controls_.SetEnabled(Control::B_aequi, false);
    controls_.SetEnabled(Control::B_rechnen, false);

    // Controls other than the tool row are placed from their design, with a left edge that depends
    // on the window's width.
    for (const ControlDesign& design : Form1Controls()) {
        if (IsToolControl(design.id)) continue;
        controls_.SetBounds(design.id, ControlLeft(design, window_width_), design.top, design.width, design.height);
        if (auto caption = StartupCaption(design.id)) controls_.SetCaption(design.id, *caption);
    }
    controls_.SetColour(Control::L_rfl1, colours_.material(Material::Wid1));
    controls_.SetColour(Control::L_rfl2, colours_.material(Material::Wid2));
    // Both stay disabled: no result exists yet.
    controls_.SetEnabled(Control::B_ranz, solution_.result_valid);
    controls_.SetEnabled(Control::B_aequi, solution_.result_valid);
    controls_.SetVisible(Control::L_maus1, false);
    controls_.SetVisible(Control::L_maus2, false);

    // The tool row and the read-out line, where the window has room.
    for (const ControlDesign& design : Form1Controls()) {
        if (!IsToolControl(design.id)) continue;
        const Bounds b = ToolBounds(design.id, window_width_, client_width, client_height);
        controls_.SetBounds(design.id, b.left, b.top, b.width, b.height);
        controls_.SetVisible(design.id, b.visible);
        // Whether the read-out label was placed decides where ReadoutText goes in FormMouseMove.
        if (design.id == Control::L_punkt) readout_visible_ = b.visible;
    }
    for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, false);
    history_.clear();
    file_path_.clear();
    // A new, unnamed document starts clean.
    saved_line_count_ = arrangement_.line_count;
    RefreshDocumentControls();

    // Height is checked before width; a refused screen sets startup_failed_, and FormPaint then
    // closes the window.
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

void MainFormLogic::FormPaint()
{
    // The canvas keeps its picture; painting only shows it. A refused
    // screen ends the program here.
    Guard([&] {
        // Closing waits until the window has been painted, after the refusal message.
        if (startup_failed_) dialogs_.CloseForm1();
    });
}

void MainFormLogic::B_endeClick()
{
    Guard([&] {
        if (!ConfirmDiscard()) return;
        // Marks the closing as already confirmed, so FormCloseQuery does not ask a second time.
        closing_confirmed_ = true;
        dialogs_.CloseForm1();
    });
}

// ---------------------------------------------------------------- region editing

bool MainFormLogic::StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                               std::uint8_t& row)
{
    // Only points on the grid, its border lines included, are accepted.
    const auto cell = CellAt(x, y);
    // Nothing is written for a point off the grid.
    if (!cell) return false;
    point_x = x;
    // The column and row are stored in single bytes.
    column = checked_narrow<std::uint8_t>(cell->first);
    point_y = y;
    row = checked_narrow<std::uint8_t>(cell->second);
    return true;
}

void MainFormLogic::FormMouseDown(int x, int y)
{
    Guard([&] {
        // While a cut path is being picked, a press only records its cell and paints nothing.
        if (cut_pick_) {
            pick_press_ = CellAt(x, y);
            return;
        }
        EditingState& e = editing_;
        if (!StorePoint(x, y, e.press_x, e.press_y, e.xanf, e.yanf)) return;
        controls_.SetCaption(Control::L_maus1, MouseCaption(x, y, "1", e.xanf, e.yanf, "anf"));
        // Starting the drag and running FormMouseMove at once shows the outline of the pressed
        // cell straight away.
        dragging_ = true;
        FormMouseMove(x, y, true);
    });
}

void MainFormLogic::FormMouseUp(int x, int y)
{
    Guard([&] {
        // The drag ends before the pick check, so no outline stays after a pick.
        dragging_ = false;
        drag_outline_.reset();
        if (cut_pick_) {
            FinishCutPick(x, y);
            return;
        }
        EditingState& e = editing_;
        const GridGeometry& g = grid_;
        if (!StorePoint(x, y, e.release_x, e.release_y, e.xend, e.yend)) return;
        controls_.SetCaption(Control::L_maus2, MouseCaption(x, y, "2", e.xend, e.yend, "end"));

        // A press cell stored before a change to a coarser raster may lie
        // outside the grid: the rectangle is limited to the grid, so the
        // cells outside keep Iso.
        e.xanf = static_cast<std::uint8_t>(std::min<int>(e.xanf, g.nx - 1));
        e.yanf = static_cast<std::uint8_t>(std::min<int>(e.yanf, g.ny - 1));
        // After the swaps xanf ≤ xend and yanf ≤ yend, the order PaintChange and the drawing
        // expect.
        if (e.xanf > e.xend) std::swap(e.xanf, e.xend);
        if (e.yanf > e.yend) std::swap(e.yanf, e.yend);

        const int raster = g.raster;
        const Colour colour = colours_.material(e.current_material);
        canvas_.pen.colour = colour;
        canvas_.pen.style = PenStyle::Solid;
        canvas_.brush.colour = colour;
        canvas_.brush.style = BrushStyle::Solid;
        // The rectangle is painted at once; the +1 takes in the far edge's pixel. The edit that
        // follows redraws all regions from the cells.
        canvas_.Rectangle(g.grid_left + e.xanf * raster, g.grid_bottom - (e.yend + 1) * raster,
                          g.grid_left + (e.xend + 1) * raster + 1, g.grid_bottom - e.yanf * raster + 1);

        // A rectangle of the material the cells already hold gives an empty change: no step is
        // pushed, but the result still goes.
        Edit("Rechteck: " + MaterialName(e.current_material),
             PaintChange(arrangement_, e.xanf, e.yanf, e.xend, e.yend, e.current_material), EditKind::Paint);
    });
}

void MainFormLogic::SelectMaterial(Material m)
{
    Guard([&] {
        editing_.current_material = m;
        DrawGridLines(canvas_, grid_, colours_);
        // Exactly one material button ends checked, the one selected.
        for (const auto& [button, material] : kMaterialButtons) controls_.SetChecked(button, material == m);
    });
}

void MainFormLogic::B_plusClick() { SelectMaterial(Material::Plus); }
void MainFormLogic::B_minusClick() { SelectMaterial(Material::Minus); }
void MainFormLogic::B_wid1Click() { SelectMaterial(Material::Wid1); }
void MainFormLogic::B_wid2Click() { SelectMaterial(Material::Wid2); }
void MainFormLogic::B_isoClick() { SelectMaterial(Material::Iso); }

// ---------------------------------------------------------------- calculation and results

void MainFormLogic::B_rechne()
{
    Guard([&] {
        // The layout is recomputed and the old result dropped before solving; the display choice
        // shows none until the user picks one.
        UpdateLayout();
        DropResult();
        controls_.SetItemIndex(Control::RG_anz_wahl, -1);
        RunCalculation();
    });
}

void MainFormLogic::RunCalculation()
{
    // The progress window is on the screen only while the solve runs: it is
    // hidden again whatever way the run ends.
    bool progress_shown = false;
    auto hide_progress = [&] {
        if (!progress_shown) return;
        progress_shown = false;
        dialogs_.HideForm3();
    };
    CalculationHooks hooks;
    // Redraws the regions once the arrangement has been checked, before the solve.
    hooks.checked = [&] { DrawRegions(canvas_, arrangement_, grid_, colours_); };
    hooks.solve_starting = [&] {
        progress_shown = true;
        dialogs_.ShowForm3();
    };
    hooks.solve_finished = hide_progress;

    CalcOutcome outcome = CalcOutcome::Success;
    try {
        // An exception hides the progress window and restores the regions, then goes on to Guard.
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
        // A failed field leaves field_ empty (DropResult cleared it), while the result's buttons
        // are still enabled.
        AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(solution_, film));
        if (field) field_ = std::move(*field);
        dialogs_.ResultChanged();
        controls_.SetEnabled(Control::CB_anzaequi, true);
        controls_.SetEnabled(Control::B_aequi, true);
        controls_.SetEnabled(Control::B_ranz, true);
        break;
    }
    // A singular system is shown as an error, and every faulty arrangement as a warning.
    case CalcOutcome::Singular:
        dialogs_.Message(MessageKind::Error, OutcomeMessage(outcome), MessageButtons::Ok);
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    case CalcOutcome::ShortCircuit:
    case CalcOutcome::MissingPlus:
    case CalcOutcome::MissingMinus:
    case CalcOutcome::PlusRegions:
    case CalcOutcome::MinusRegions:
    case CalcOutcome::NoResistance:
    case CalcOutcome::NoConduction:
        dialogs_.Message(MessageKind::Warning, OutcomeMessage(outcome), MessageButtons::Ok);
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    }
}

void MainFormLogic::B_aequiClick()
{
    Guard([&] {
        if (solution_.result_valid) DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
    });
}

void MainFormLogic::CB_anzaequiClick()
{
    Guard([&] {
        // Item n gives 5·(n + 1) lines; the count is set outside the history, and modified()
        // notices it by comparing with the saved count.
        arrangement_.line_count = checked_narrow<std::uint16_t>(5 * (controls_.ItemIndex(Control::CB_anzaequi) + 1));
        RefreshDocumentControls();
        if (solution_.result_valid) DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
    });
}

void MainFormLogic::B_ranzClick()
{
    Guard([&] { dialogs_.Message(MessageKind::Information, ResistanceMessage(solution_.r_total), MessageButtons::Ok); });
}

void MainFormLogic::RG_anz_wahlClick()
{
    Guard([&] {
        switch (controls_.ItemIndex(Control::RG_anz_wahl)) {
        case 0: DrawRegions(canvas_, arrangement_, grid_, colours_); break;
        case 1:
            DrawNetwork(canvas_, arrangement_, grid_, colours_, [this](const std::string& message) {
                dialogs_.Message(MessageKind::Error, message, MessageButtons::Ok);
            });
            break;
        default: break;
        }
    });
}

// ---------------------------------------------------------------- settings

void MainFormLogic::RG_higrClick()
{
    Guard([&] {
        light_background_ = controls_.ItemIndex(Control::RG_higr) == 0;
        ApplyColours();
        UpdateLayout();
        if (solution_.result_valid)
            DrawEquipotentials(canvas_, arrangement_, grid_, colours_, solution_);
        else
            DrawRegions(canvas_, arrangement_, grid_, colours_);
    });
}

void MainFormLogic::CB_rasterClick()
{
    Guard([&] {
        const int old_raster = arrangement_.raster;
        arrangement_.raster = checked_narrow<std::uint16_t>(16 + 4 * controls_.ItemIndex(Control::CB_raster));
        // The same raster, or none yet during start-up, asks nothing.
        if (arrangement_.raster == old_raster || old_raster == 0) return;

        const Answer answer = dialogs_.Message(MessageKind::Warning, RasterQuestion(old_raster, arrangement_.raster),
                                               MessageButtons::YesNo);
        if (answer == Answer::Yes) {
            // The old raster is put back first, so that RasterChange records the step from the old
            // raster to the new one.
            const auto raster = arrangement_.raster;
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            Edit("Raster " + std::to_string(old_raster) + " → " + std::to_string(raster),
                 RasterChange(arrangement_, raster), EditKind::Raster);
        } else {
            arrangement_.raster = checked_narrow<std::uint16_t>(old_raster);
            // On "No" the combo returns to the old raster's item, e.g. raster 40 to item 6.
            controls_.SetItemIndex(Control::CB_raster, (old_raster - 16) / 4);
        }
    });
}

void MainFormLogic::CB_rfl2Click()
{
    Guard([&] {
        const int item = controls_.ItemIndex(Control::CB_rfl2);
        // Choosing the value the document already has gives an empty change.
        const ArrangementChange change = SheetChange(arrangement_, SheetConductance(item));
        if (change.empty()) {
            // The value it had: the result still goes, as after any choice.
            ApplyEdit(change, EditKind::Sheet, true, editing_);
            return;
        }
        // The step is named after the resistance of the chosen item.
        Edit("R_Fläche 2 = " + SheetResistanceText(item), change, EditKind::Sheet);
    });
}

// ---------------------------------------------------------------- text window

void MainFormLogic::B_textClick()
{
    // Only shows the text window; its content is not touched here.
    Guard([&] { dialogs_.ShowForm2(); });
}

void MainFormLogic::B_ende_textClick()
{
    // Hides the text window without closing it.
    Guard([&] { dialogs_.HideForm2(); });
}

}  // namespace karvento
