// SPDX-License-Identifier: GPL-3.0-or-later
// The behaviour of the main window: every event handler of the main window (and the
// button of the text window), working on the document, its layout, the
// result and the drawing area's canvas. Free of widgets: it reaches the
// windows only through the Controls and Dialogs interfaces. Every change of
// the document is a step of Qt's undo stack.
//
// Every handler catches what goes wrong inside it and reports it in a
// "Fehler" box; the program then goes on.
#pragma once

#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/field.hpp"
#include "analysis/heat.hpp"
#include "drawing/canvas.hpp"
#include "drawing/colours.hpp"
#include "drawing/density_scale.hpp"
#include "drawing/recording.hpp"
#include "drawing/temperature.hpp"
#include "model/arrangement_file.hpp"
#include "model/arrangement.hpp"
#include "model/arrangement_change.hpp"
#include "model/cell_rect.hpp"
#include "model/calculate.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"
#include "ui/controls.hpp"

namespace karvento {

// The primary screen and the frame the window system puts around a window
// (the title bar is part of frame_top). All margins are 0 without a window manager.
struct ScreenGeometry {
    int width = 0, height = 0;
    int frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
    // An outer window size asked for on the command line (0 × 0: none).
    // The window then takes it in place of the screen's size (also beyond
    // the screen), and the screen test judges that size.
    int requested_width = 0, requested_height = 0;
};

// The largest screen the window is laid out for: on a wider or taller
// screen it takes the size it has on this one, centred.
inline constexpr int kMaxScreenWidth = 1920;
inline constexpr int kMaxScreenHeight = 1080;
inline constexpr int kMinScreenHeight = 768;

// What the mouse and the material buttons leave behind between events.
struct EditingState {
    Material current_material = Material::Iso;
    std::int32_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
    // The cells of the last press and release; after a release they are the
    // lower-left and upper-right cells of the rectangle painted.
    std::uint8_t press_column = 0, press_row = 0, release_column = 0, release_row = 0;
    // A rectangle of that material has been painted (cleared by start-up and
    // a confirmed raster change); together they enable the calculate button.
    bool has_plus = false, has_minus = false, has_wid1 = false, has_wid2 = false, has_iso = false;
};

// Cells copied from the grid: columns × rows materials, column-major.
struct CellBlock {
    int columns = 0, rows = 0;
    std::vector<Material> cells;
    Material at(int i, int j) const { return cells[static_cast<std::size_t>(i * rows + j)]; }
};

// Which mouse button a press or release comes from.
enum class MouseButton { Left, Right, Other };

// What the drawing area shows, so that it can be drawn again as shapes (the
// vector pictures, the report).
struct ShownView {
    enum class Kind { Regions, Network, Equipotentials, Density, Cut, Temperature };
    Kind kind = Kind::Regions;
    bool logarithmic = false;                 // the density view's scale
    std::vector<std::pair<int, int>> cut;     // the cut's cells over the regions
    std::optional<TemperatureMap> temperature;  // the temperature view's steady state …
    std::optional<CellRect> zone;               // … and its heated zone
    DensityQuantity quantity = DensityQuantity::Current;  // what the density view shows
};

// Records that a rectangle of material m was painted (has_plus and its siblings).
void SetMaterialFlag(EditingState& e, Material m);
void ClearMaterialFlags(EditingState& e);

// The paragraph under the refusal of touching electrodes: the cells
// (column, row) of either electrode that touch the other, the first eight.
std::string TouchingCellsText(const std::vector<std::pair<int, int>>& cells);

class MainWindowLogic {
public:
    MainWindowLogic(Controls& controls, Dialogs& dialogs);

    // Events of the main window itself. A press or release of the right
    // button paints insulator whatever material is chosen; a press with
    // Shift held selects cells instead of painting; a press inside the
    // selection moves it.
    void OnCreate(const ScreenGeometry& screen);
    void OnPaint();
    void OnMousePress(int x, int y, MouseButton button = MouseButton::Left, bool shift = false);
    void OnMouseRelease(int x, int y);
    // The mouse moved over the client area, with a button held or not: the
    // point read-out and the outline of the rectangle a release would paint.
    void OnMouseMove(int x, int y, bool button_held);
    // Esc: ends a drag without painting, else the selection, else the
    // choice of a cut with the mouse.
    void OnEscape();

    // Material buttons.
    void OnPlusClicked();
    void OnMinusClicked();
    void OnResistor1Clicked();
    void OnResistor2Clicked();
    void OnInsulatorClicked();
    // The row of the lettered terminals: the item chosen there.
    void OnTerminalChosen();

    // Calculation and results.
    void OnCalculateClicked();
    void OnEquipotentialsClicked();
    void OnLineCountChosen();
    void OnResistanceClicked();
    void OnViewChosen();

    // Settings. The two sheet resistances come from their lists or as typed
    // there (Controls::Text), with SI prefixes.
    void OnBackgroundChosen();
    void OnRasterChosen();
    void OnSheet1Chosen();
    void OnSheet2Chosen();

    // Windows.
    void OnExplanationClicked();
    void OnExplanationCloseClicked();
    void OnQuitClicked();
    // The close box: whether the window may close (unsaved changes are
    // saved or given up first).
    bool OnCloseQuery();

    // The tool rows and their shortcuts.
    void OnOpenClicked();
    void OnSaveClicked();
    void OnSaveAsClicked();
    void OnExportClicked();
    void OnUndoClicked();
    void OnRedoClicked();
    void OnAnalysisClicked();
    // Every cell split into 2 × 2, or 2 × 2 equal cells merged: the same
    // arrangement on a finer or coarser grid, one step of the history each.
    void OnRefineClicked();
    void OnCoarsenClicked();
    void OnRectangleClicked();   // a rectangle at a typed place and size
    void OnCellSizeClicked();    // the cell size typed
    // The selection: copied (without one, the status line's R), cut,
    // pasted at the cell under the mouse, deleted (turned into insulator).
    void OnCopyClicked();
    void OnCutClicked();
    void OnPasteClicked();
    void OnDeleteClicked();

    // The cell size typed elsewhere (the analysis window): a step of the
    // history; the German reason when the text is no cell size.
    std::optional<std::string> SetCellSize(const std::string& text);

    // The report ("Bericht"): saved as a PDF (the tool button), printed
    // through the print dialog (Ctrl+P).
    void OnReportClicked();
    void OnPrintClicked();
    // "Titelblock…" (Ctrl+Shift+T): project, part, revision and author of
    // the report, asked one after the other with the values kept; a change
    // is a change of the document (saved in its file).
    void OnTitleBlockClicked();
    const FileTitle& title() const { return title_; }
    // The report of what the window shows now: the file, the arrangement,
    // R, the view (in the light scheme) and what the analysis window holds.
    ReportPage ReportNow();
    // What the drawing area shows, as shapes, with the legend of the
    // vector pictures (R, the cell size's scale bar, the operating point of
    // the analysis window) below it.
    Recording ShownViewWithLegend(const ColourScheme& colours);
    // The same view without the legend (the report has its own).
    Recording ShownViewShapes(const ColourScheme& colours);
    const ShownView& shown_view() const { return shown_; }
    // The density view of the last result (the analysis window's button);
    // nothing without a valid result.
    void ShowDensityView(bool logarithmic, DensityQuantity quantity = DensityQuantity::Current);
    // The colour range of that view for the current field.
    DensityRange DensityRangeNow(bool logarithmic, DensityQuantity quantity = DensityQuantity::Current) const;

    // The analysis window's laser cut: its path drawn over the region view;
    // the cut made, as one step of the history; and its start cell and
    // direction picked with the mouse: the next press on the grid gives the
    // cell, the release the direction (none when it is in the same cell).
    // A pick paints nothing. While the pick is on, the drawing area has a
    // cross cursor and the read-out says so; Esc or EndCutPick ends it
    // (then `ended` is called).
    void ShowCutPath(const std::vector<std::pair<int, int>>& cells);
    void ApplyCut(const std::vector<std::pair<int, int>>& cells);
    using CutPick = std::function<void(int column, int row, std::optional<Direction> direction)>;
    void BeginCutPick(CutPick done, std::function<void()> ended = {});
    void EndCutPick();
    bool picking() const { return static_cast<bool>(cut_pick_) || static_cast<bool>(zone_pick_); }

    // The analysis window's self-heating: the temperature view of a steady
    // state (with the heated zone outlined); a zone dragged on the grid (the
    // next press and release give two corners; the outline follows the
    // mouse; nothing is painted; Escape ends it); and a suggested
    // arrangement taken over as one step of the history.
    void ShowTemperatureView(const TemperatureMap& map, std::optional<CellRect> zone);
    using ZonePick = std::function<void(CellRect zone)>;
    void BeginZonePick(ZonePick done);
    void ApplyArrangement(const Arrangement& after, const std::string& name);
    // The region view of another arrangement on the grid (a suggestion),
    // the document unchanged.
    void ShowPreview(const Arrangement& preview);

    // A file given on the command line (nothing is asked first) or dropped
    // on the window (unsaved changes are asked for first).
    void OpenFileAtStart(const std::string& path);
    void FileDropped(const std::string& path);
    // The arrangement of an imported drawing (its raster fits the window)
    // becomes the document: one step of the history, named after the file.
    void ImportArrangement(const Arrangement& a, const std::string& source);
    // The file of the document changed on disk (the window's file watcher).
    void FileChangedOnDisk();

    // In client pixels, right and bottom inclusive.
    struct PixelRect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // The cells a release would paint (or select, or where the selection
    // would move to) while a drag that started on the grid is under way.
    std::optional<PixelRect> drag_outline() const { return drag_outline_; }
    // The selected cells, outlined over the picture.
    std::optional<PixelRect> selection_outline() const;
    const std::optional<CellRect>& selection() const { return selection_; }
    const std::optional<CellBlock>& clipboard() const { return clipboard_; }
    // The scale bar under the grid's lower right corner (none where the
    // margin has no room for it).
    struct ScaleBarPlace {
        int left = 0, baseline = 0, pixels = 0, text_height = 0;
        std::string label;    // "1 mm"
        std::string caption;  // "Zelle 100 µm"
    };
    std::optional<ScaleBarPlace> scale_bar() const;
    // The status line: R of the last result ("R = 6,25956127 kΩ"), empty
    // without one.
    const std::string& status_text() const { return status_text_; }

    // The document: its file, whether it has changes since it was opened or
    // saved, and its history. The revision counts every change of the
    // document (an edit, undo, redo, opening a file): a result computed for
    // an older revision is not the current one.
    const std::string& file_path() const { return file_path_; }
    bool modified() const;
    const QUndoStack& history() const { return history_; }
    std::uint64_t revision() const { return revision_; }

    // The drawing surface: the whole client area of the main window, kept between
    // paints (the paint event shows it as it is).
    const Canvas& canvas() const { return canvas_; }
    // The document, the layout of the grid, the last result, the colours and
    // the editing state, as the handlers leave them.
    const Arrangement& arrangement() const { return arrangement_; }
    Arrangement& arrangement() { return arrangement_; }
    const GridGeometry& grid() const { return grid_; }
    const Solution& solution() const { return solution_; }
    // The current field of the valid result for the document's pastes, or nothing.
    const CurrentField* field() const { return field_ ? &*field_ : nullptr; }
    const ColourScheme& colours() const { return colours_; }
    const EditingState& editing() const { return editing_; }
    EditingState& editing() { return editing_; }
    bool light_background() const { return light_background_; }
    bool startup_failed() const { return startup_failed_; }
    bool closing_confirmed() const { return closing_confirmed_; }
    // Outer size of the main window after start-up (title bar and frame
    // included), and where its frame's top-left corner is on the screen.
    int window_width() const { return window_width_; }
    int window_height() const { return window_height_; }
    int window_left() const { return window_left_; }
    int window_top() const { return window_top_; }
    // The columns and rows from the lower-left corner that hold anything
    // but insulator: the occupied part of the grid (0 × 0 when empty).
    std::pair<int, int> OccupiedSize() const;

    // Used by the steps of the history: makes or takes back one edit.
    enum class EditKind { Paint, Raster, Sheet, Cells, Grid, Pitch, Document };
    void ApplyEdit(const ArrangementChange& change, EditKind kind, bool forward, const EditingState& flags_before);

private:
    enum class Drag { None, Paint, Erase, Select, Move, Cancelled };

    void Guard(const std::function<void()>& handler);
    void Show(ShownView::Kind kind) { shown_ = ShownView{kind, false, {}, {}, {}}; }
    // Pushes an edit on the history, which makes it.
    void Edit(const std::string& name, const ArrangementChange& change, EditKind kind);
    void RefreshDocumentControls();
    void ShowSettings();
    void UpdateCalculateButton();
    // Unsaved changes: saved (true when that worked), given up (true) or kept (false).
    bool ConfirmDiscard();
    bool SaveTo(const std::string& path);
    // Why a picture or report must not go to `path` (the open document's
    // file, or any arrangement file), or nothing.
    std::optional<std::string> OverwritesArrangement(const std::string& path) const;
    bool SaveAs();
    void OpenFile(const std::string& path);
    void LoadArrangement(const Arrangement& a, const std::string& path, bool as_in_file);
    void RememberDiskState();
    std::string ReadoutText(int x, int y) const;
    void ShowReadout(const std::string& text);
    // The cell under a point of the grid (borders included), or nothing.
    std::optional<std::pair<int, int>> CellAt(int x, int y) const;
    void FinishCutPick(int x, int y);
    void StartUp(const ScreenGeometry& screen);
    void SelectMaterial(Material m);
    void ApplyColours();
    void UpdateLayout();
    void DisableResultControls();
    // The result is gone (result_valid false, no current field); the
    // controls are left as they are.
    void DropResult();
    void InvalidateResult();
    // The document changed: a new revision, and the windows are told.
    void DocumentChanged();
    // Stores a point of the client area and its cell; false (and nothing
    // stored) for a point outside the grid.
    bool StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                    std::uint8_t& row);
    void RunCalculation();
    // Paints the rectangle between the stored press and release cells
    // (ordered) with `m`: one step of the history.
    void PaintRectangle(Material m);
    // The resistance report of the last result, in an information box.
    void ShowResistance();
    void ShowStatus();
    PixelRect PixelsOf(const CellRect& r) const;
    void FinishMove(int x, int y);
    void SetSelection(std::optional<CellRect> selection);
    // The grid at `raster` in this window.
    GridGeometry GridAt(int raster) const;
    // The finest raster from `preferred` down to 16 at which columns × rows cells fit the window, or 0.
    int RasterFitting(int preferred, int columns, int rows) const;
    void SetSheets(Extended sheet1, Extended sheet2, Control list);

    Arrangement arrangement_;
    GridGeometry grid_;
    Solution solution_;
    std::optional<CurrentField> field_;
    std::unique_ptr<CalcWorkspace> workspace_ = std::make_unique<CalcWorkspace>();
    bool light_background_ = true;
    ColourScheme colours_ = SetColours(true);
    EditingState editing_;
    bool startup_failed_ = false;
    bool closing_confirmed_ = false;
    QUndoStack history_;
    std::string file_path_;
    std::uint16_t saved_line_count_ = 10;
    // The report's title block, kept with the document in its file.
    FileTitle title_, saved_title_;
    std::uint64_t revision_ = 0;
    // The file as it was on disk when opened or saved (size and time).
    std::optional<std::pair<std::uintmax_t, std::int64_t>> disk_state_;
    bool disk_changed_ = false;   // changed by another program since
    Drag drag_ = Drag::None;
    std::optional<PixelRect> drag_outline_;
    std::optional<std::pair<int, int>> move_from_;   // the cell a move started in
    std::optional<CellRect> selection_;
    std::optional<CellBlock> clipboard_;
    std::optional<std::pair<int, int>> mouse_cell_;  // the cell under the mouse, if any
    bool readout_visible_ = true;
    std::string status_text_;
    CutPick cut_pick_;
    ZonePick zone_pick_;
    std::function<void()> cut_pick_ended_;
    std::optional<std::pair<int, int>> pick_press_;
    Controls& controls_;
    Dialogs& dialogs_;
    Canvas canvas_{0, 0};
    ShownView shown_;
    int window_width_ = 0, window_height_ = 0, window_left_ = 0, window_top_ = 0;
};

}  // namespace karvento
