#include "ui/main_form_logic.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "drawing/layout.hpp"
#include "drawing/views.hpp"
#include "model/calculate.hpp"
#include "model/checked.hpp"
#include "model/report.hpp"
#include "ui/form1_layout.hpp"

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

}  // namespace

MainFormLogic::MainFormLogic(State& s, Controls& controls, Dialogs& dialogs)
    : s_(s), controls_(controls), dialogs_(dialogs)
{
}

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
    try {
        dialogs_.Message(MessageKind::Error,
                         "Die Aktion wurde wegen eines Fehlers abgebrochen:\r\r" + what, MessageButtons::Ok);
    } catch (...) {
        // Nothing is left to report the failure with; the program goes on.
    }
}

void MainFormLogic::ApplyColours()
{
    SetColours(s_);
    controls_.SetColour(Control::P_rfl1, s_.material_colour[material_code(Material::Wid1)]);
    controls_.SetColour(Control::P_rfl2, s_.material_colour[material_code(Material::Wid2)]);
}

void MainFormLogic::UpdateLayout()
{
    controls_.SetCaption(Control::L_anz_gl, LayoutGrid(s_, canvas_, window_width_, window_height_));
}

void MainFormLogic::DisableResultControls()
{
    controls_.SetEnabled(Control::B_ranz, false);
    controls_.SetEnabled(Control::B_aequi, false);
    controls_.SetEnabled(Control::CB_anzaequi, false);
}

void MainFormLogic::InvalidateResult()
{
    s_.result_valid = false;
    DisableResultControls();
}

// ---------------------------------------------------------------- start-up

void MainFormLogic::FormCreate(const ScreenGeometry& screen)
{
    Guard([&] {
        try {
            StartUp(screen);
        } catch (...) {
            // A window that could not be set up is closed like a refused screen.
            s_.startup_failed = true;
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
    window_height_ = requested ? screen_height : screen_height - frame_height;
    const int client_width = std::max(0, window_width_ - frame_width);
    const int client_height = std::max(0, window_height_ - frame_height);
    controls_.PlaceForm(client_width, client_height);
    canvas_ = Canvas(client_width, client_height);

    InitState(s_);
    ApplyColours();
    controls_.SetItemIndex(Control::CB_raster, kStartupRasterItem);
    controls_.SetEnabled(Control::CB_anzaequi, false);
    controls_.SetEnabled(Control::B_aequi, false);
    controls_.SetEnabled(Control::B_rechnen, false);

    for (const ControlDesign& design : Form1Controls()) {
        controls_.SetBounds(design.id, ControlLeft(design, window_width_), design.top, design.width, design.height);
        if (auto caption = StartupCaption(design.id)) controls_.SetCaption(design.id, *caption);
    }
    controls_.SetColour(Control::L_rfl1, s_.material_colour[material_code(Material::Wid1)]);
    controls_.SetColour(Control::L_rfl2, s_.material_colour[material_code(Material::Wid2)]);
    controls_.SetEnabled(Control::B_ranz, s_.result_valid);
    controls_.SetEnabled(Control::B_aequi, s_.result_valid);
    controls_.SetVisible(Control::L_maus1, false);
    controls_.SetVisible(Control::L_maus2, false);

    if (screen_height < kMinScreenHeight) {
        dialogs_.Message(MessageKind::Error, ScreenTooLowMessage(screen_height), MessageButtons::Ok);
        s_.startup_failed = true;
    } else if (screen_width <= kMaxScreenWidth) {
        UpdateLayout();
        DrawGridLines(s_, canvas_);
    } else {
        dialogs_.Message(MessageKind::Error, ScreenTooWideMessage(screen_width), MessageButtons::Ok);
        s_.startup_failed = true;
    }
}

void MainFormLogic::FormPaint()
{
    // The canvas keeps its picture; painting only shows it. A refused
    // screen ends the program here.
    Guard([&] {
        if (s_.startup_failed) dialogs_.CloseForm1();
    });
}

void MainFormLogic::B_endeClick()
{
    Guard([&] { dialogs_.CloseForm1(); });
}

// ---------------------------------------------------------------- region editing

bool MainFormLogic::StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                               std::uint8_t& row)
{
    // Only points on the grid, its border lines included, are accepted.
    if (s_.raster == 0 || s_.nx == 0 || s_.ny == 0) return false;
    if (x < s_.grid_left || x > s_.grid_right || y < s_.grid_top || y > s_.grid_bottom) return false;
    point_x = x;
    column = checked_narrow<std::uint8_t>(std::min((x - s_.grid_left) / s_.raster, s_.nx - 1));
    point_y = y;
    row = checked_narrow<std::uint8_t>(std::min((s_.grid_bottom - y) / s_.raster, s_.ny - 1));
    return true;
}

void MainFormLogic::FormMouseDown(int x, int y)
{
    Guard([&] {
        if (!StorePoint(x, y, s_.press_x, s_.press_y, s_.xanf, s_.yanf)) return;
        controls_.SetCaption(Control::L_maus1, MouseCaption(x, y, "1", s_.xanf, s_.yanf, "anf"));
    });
}

void MainFormLogic::FormMouseUp(int x, int y)
{
    Guard([&] {
        if (!StorePoint(x, y, s_.release_x, s_.release_y, s_.xend, s_.yend)) return;
        controls_.SetCaption(Control::L_maus2, MouseCaption(x, y, "2", s_.xend, s_.yend, "end"));

        // A press cell stored before a change to a coarser raster may lie
        // outside the grid: the rectangle is limited to the grid, so the
        // cells outside keep Iso.
        s_.xanf = static_cast<std::uint8_t>(std::min<int>(s_.xanf, s_.nx - 1));
        s_.yanf = static_cast<std::uint8_t>(std::min<int>(s_.yanf, s_.ny - 1));
        if (s_.xanf > s_.xend) std::swap(s_.xanf, s_.xend);
        if (s_.yanf > s_.yend) std::swap(s_.yanf, s_.yend);

        const int raster = s_.raster;
        const Colour colour = s_.material_colour[material_code(s_.current_material)];
        canvas_.pen.colour = colour;
        canvas_.pen.style = PenStyle::Solid;
        canvas_.brush.colour = colour;
        canvas_.brush.style = BrushStyle::Solid;
        canvas_.Rectangle(s_.grid_left + s_.xanf * raster, s_.grid_bottom - (s_.yend + 1) * raster,
                          s_.grid_left + (s_.xend + 1) * raster + 1, s_.grid_bottom - s_.yanf * raster + 1);

        for (int i = s_.xanf; i <= s_.xend; ++i)
            for (int j = s_.yanf; j <= s_.yend; ++j) s_.quad[i][j] = s_.current_material;

        SetMaterialFlag(s_, s_.current_material);
        InvalidateResult();
        DrawRegions(s_, canvas_);
        if (s_.has_plus && s_.has_minus && (s_.has_wid1 || s_.has_wid2))
            controls_.SetEnabled(Control::B_rechnen, true);
    });
}

void MainFormLogic::SelectMaterial(Material m)
{
    Guard([&] {
        s_.current_material = m;
        DrawGridLines(s_, canvas_);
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
        UpdateLayout();
        s_.result_valid = false;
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
    hooks.checked = [&] { DrawRegions(s_, canvas_); };
    hooks.solve_starting = [&] {
        progress_shown = true;
        dialogs_.ShowForm3();
    };
    hooks.solve_finished = hide_progress;

    CalcOutcome outcome = CalcOutcome::Success;
    try {
        outcome = Calculate(s_, hooks);
    } catch (...) {
        hide_progress();
        DrawRegions(s_, canvas_);
        throw;
    }
    hide_progress();

    switch (outcome) {
    case CalcOutcome::Success:
        DrawRegions(s_, canvas_);
        controls_.SetEnabled(Control::CB_anzaequi, true);
        controls_.SetEnabled(Control::B_aequi, true);
        controls_.SetEnabled(Control::B_ranz, true);
        break;
    case CalcOutcome::Singular:
        dialogs_.Message(MessageKind::Error, OutcomeMessage(outcome), MessageButtons::Ok);
        DrawRegions(s_, canvas_);
        break;
    case CalcOutcome::ShortCircuit:
    case CalcOutcome::MissingPlus:
    case CalcOutcome::MissingMinus:
    case CalcOutcome::PlusRegions:
    case CalcOutcome::MinusRegions:
    case CalcOutcome::NoResistance:
    case CalcOutcome::NoConduction:
        dialogs_.Message(MessageKind::Warning, OutcomeMessage(outcome), MessageButtons::Ok);
        DrawRegions(s_, canvas_);
        break;
    }
}

void MainFormLogic::B_aequiClick()
{
    Guard([&] {
        if (s_.result_valid) DrawEquipotentials(s_, canvas_);
    });
}

void MainFormLogic::CB_anzaequiClick()
{
    Guard([&] {
        s_.line_count = checked_narrow<std::uint16_t>(5 * (controls_.ItemIndex(Control::CB_anzaequi) + 1));
        if (s_.result_valid) DrawEquipotentials(s_, canvas_);
    });
}

void MainFormLogic::B_ranzClick()
{
    Guard([&] { dialogs_.Message(MessageKind::Information, ResistanceMessage(s_.r_total), MessageButtons::Ok); });
}

void MainFormLogic::RG_anz_wahlClick()
{
    Guard([&] {
        switch (controls_.ItemIndex(Control::RG_anz_wahl)) {
        case 0: DrawRegions(s_, canvas_); break;
        case 1:
            DrawNetwork(s_, canvas_, [this](const std::string& message) {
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
        s_.light_background = controls_.ItemIndex(Control::RG_higr) == 0;
        ApplyColours();
        UpdateLayout();
        if (s_.result_valid)
            DrawEquipotentials(s_, canvas_);
        else
            DrawRegions(s_, canvas_);
    });
}

void MainFormLogic::CB_rasterClick()
{
    Guard([&] {
        const int old_raster = s_.raster;
        s_.raster = checked_narrow<std::uint16_t>(16 + 4 * controls_.ItemIndex(Control::CB_raster));
        if (s_.raster == old_raster || old_raster == 0) return;

        const Answer answer =
            dialogs_.Message(MessageKind::Warning, RasterQuestion(old_raster, s_.raster), MessageButtons::YesNo);
        if (answer == Answer::Yes) {
            ClearQuad(s_);
            s_.result_valid = false;
            controls_.SetEnabled(Control::B_rechnen, false);
            DisableResultControls();
            ClearMaterialFlags(s_);
            UpdateLayout();
            DrawGridLines(s_, canvas_);
        } else {
            s_.raster = checked_narrow<std::uint16_t>(old_raster);
            controls_.SetItemIndex(Control::CB_raster, (old_raster - 16) / 4);
        }
    });
}

void MainFormLogic::CB_rfl2Click()
{
    Guard([&] {
        s_.edge_conductance[material_code(Material::Wid2)] =
            SheetConductance(controls_.ItemIndex(Control::CB_rfl2));
        InvalidateResult();
        UpdateLayout();
        DrawRegions(s_, canvas_);
    });
}

// ---------------------------------------------------------------- text window

void MainFormLogic::B_textClick()
{
    Guard([&] { dialogs_.ShowForm2(); });
}

void MainFormLogic::B_ende_textClick()
{
    Guard([&] { dialogs_.HideForm2(); });
}

}  // namespace karvento
