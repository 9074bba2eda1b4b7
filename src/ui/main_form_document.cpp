// SPDX-License-Identifier: GPL-3.0-or-later
// The document side of the main window: the history of edits, files, the
// picture export, unsaved changes, and the read-out of the point under the
// mouse.
#include <QUndoCommand>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "drawing/cut_path.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "drawing/views.hpp"
#include "model/arrangement_file.hpp"
#include "model/checked.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"
#include "ui/form1_layout.hpp"
#include "ui/main_form_logic.hpp"

namespace karvento {

namespace {

// One step of the history: an edit of the document, made and taken back by
// the main window's behaviour.
class EditCommand : public QUndoCommand {
public:
    // Keeps its own copy of the change and of the editing flags as they were when the step was
    // pushed; QUndoStack::push calls redo() at once, so pushing the command is what applies the
    // edit.
    EditCommand(MainFormLogic& form, const std::string& name, ArrangementChange change, MainFormLogic::EditKind kind,
                const EditingState& before)
        : QUndoCommand(QString::fromStdString(name)), form_(form), change_(std::move(change)), kind_(kind), before_(before)
    {
    }
    // Runs on the push and on every later redo, applying the change forward.
    void redo() override { form_.ApplyEdit(change_, kind_, true, before_); }
    // Runs the same change backwards; the flags stored at the push are used only by a raster step,
    // which cannot rebuild them from its cells.
    void undo() override { form_.ApplyEdit(change_, kind_, false, before_); }

private:
    // Every step calls back into the window's behaviour, which applies the change, redraws and
    // updates the buttons.
    MainFormLogic& form_;
    ArrangementChange change_;
    MainFormLogic::EditKind kind_;
    EditingState before_;  // the material flags before the edit
};

// Keeps only the last part of the path, e.g. "/home/x/Anordnung.kvt" gives "Anordnung.kvt", for
// titles and messages.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// German quotation marks, as every message of the window uses them.
std::string Quoted(const std::string& text) { return "„" + text + "“"; }

// The cells of a file that are not insulator must lie on the grid: the
// columns and rows they reach from the lower-left corner.
std::pair<int, int> OccupiedSize(const ArrangementFile& file)
{
    // These are extents, not counts: a single non-insulator cell at column 3, row 1 gives {4, 2}.
    // A file of insulator only gives {0, 0} and fits any grid.
    int columns = 0, rows = 0;
    for (int i = 0; i < file.columns; ++i)
        for (int j = 0; j < file.rows; ++j)
            if (file.at(i, j) != Material::Iso) {
                columns = std::max(columns, i + 1);
                rows = std::max(rows, j + 1);
            }
    return {columns, rows};
}

// The value at (fx, fy) in the unit square from the values at its corners
// (lower left, lower right, upper right, upper left).
Extended Bilinear(Extended ll, Extended lr, Extended ur, Extended ul, Extended fx, Extended fy)
{
    // Interpolates along x on the lower and the upper edge, then between those along y. At fx = fy
    // = 0.5 the result is the mean of the four corners; at fx = fy = 0 it is ll.
    return (1 - fy) * ((1 - fx) * ll + fx * lr) + fy * ((1 - fx) * ul + fx * ur);
}

}  // namespace

// ---------------------------------------------------------------- history

bool MainFormLogic::modified() const
{
    // The count of equipotential lines is set outside the history, so a changed count makes the
    // document modified even while the history is at its clean mark.
    return !history_.isClean() || arrangement_.line_count != saved_line_count_;
}

void MainFormLogic::Edit(const std::string& name, const ArrangementChange& change, EditKind kind)
{
    // An empty change is applied but never pushed, so no step that does nothing appears in the
    // history.
    if (change.empty()) {
        // Nothing changes, so there is nothing to take back; the edit still
        // has its effects (the result goes, the region view is shown).
        ApplyEdit(change, kind, true, editing_);
        return;
    }
    // The command takes the flags as they are now, before the edit, for a raster step's undo.
    history_.push(new EditCommand(*this, name, change, kind, editing_));
    RefreshDocumentControls();   // the stack counts the step only once redo() has returned
}

void MainFormLogic::ApplyEdit(const ArrangementChange& change, EditKind kind, bool forward,
                              const EditingState& flags_before)
{
    // The cells change first, so that the flags, the drawing and the buttons below all see the new
    // state.
    ApplyChange(arrangement_, change, forward);
    switch (kind) {
    case EditKind::Paint:
    case EditKind::Cells:
        // A paint that changes no cell still marks the painted material, taken from the current
        // material, as present.
        if (forward && kind == EditKind::Paint)
            SetMaterialFlag(editing_, change.cells.empty() ? editing_.current_material : change.cells.front().after);
        // The flags are only ever set here, never cleared; undoing marks the restored materials.
        for (const CellChange& c : change.cells) SetMaterialFlag(editing_, forward ? c.after : c.before);
        InvalidateResult();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        // This can only enable the button, so a button enabled earlier stays enabled.
        UpdateCalculateButton();
        break;
    case EditKind::Raster:
        // The combo's items run from raster 16 in steps of 4: raster 16 is item 0, raster 40 is
        // item 6.
        controls_.SetItemIndex(Control::CB_raster, (arrangement_.raster - 16) / 4);
        if (forward) {
            // The grid is empty: as after start-up, nothing can be calculated.
            DropResult();
            // Calculating stays off until the user paints again.
            controls_.SetEnabled(Control::B_rechnen, false);
            DisableResultControls();
            ClearMaterialFlags(editing_);
            UpdateLayout();
            DrawGridLines(canvas_, grid_, colours_);
        } else {
            // Undoing a raster step restores the cells without walking them, so the flags come
            // back from those saved when the step was pushed.
            editing_.has_iso = flags_before.has_iso;
            editing_.has_plus = flags_before.has_plus;
            editing_.has_minus = flags_before.has_minus;
            editing_.has_wid1 = flags_before.has_wid1;
            editing_.has_wid2 = flags_before.has_wid2;
            InvalidateResult();
            UpdateLayout();
            DrawRegions(canvas_, arrangement_, grid_, colours_);
            UpdateCalculateButton();
        }
        break;
    case EditKind::Sheet:
        // A sheet value that is not among the combo's items gives a negative index, and the combo
        // then keeps its item.
        if (const int item = SheetIndex(arrangement_); item >= 0) controls_.SetItemIndex(Control::CB_rfl2, item);
        InvalidateResult();
        UpdateLayout();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    }
    RefreshDocumentControls();
}

void MainFormLogic::UpdateCalculateButton()
{
    const EditingState& e = editing_;
    // Calculating needs both terminals and at least one of the two resistive materials.
    if (e.has_plus && e.has_minus && (e.has_wid1 || e.has_wid2)) controls_.SetEnabled(Control::B_rechnen, true);
}

void MainFormLogic::RefreshDocumentControls()
{
    // The texts name the step that Undo or Redo would take, for the tooltips.
    const std::string undo = history_.undoText().toStdString(), redo = history_.redoText().toStdString();
    controls_.SetEnabled(Control::B_rueckgaengig, history_.canUndo());
    controls_.SetToolTip(Control::B_rueckgaengig,
                         history_.canUndo() ? "Rückgängig: " + undo + " (Strg+Z)" : "Rückgängig (Strg+Z)");
    controls_.SetEnabled(Control::B_wiederholen, history_.canRedo());
    controls_.SetToolTip(Control::B_wiederholen,
                         history_.canRedo() ? "Wiederholen: " + redo + " (Strg+Y)" : "Wiederholen (Strg+Y)");
    // A named or modified document extends the title, e.g. "   –   Anordnung.kvt *", or
    // "Unbenannt" before the first save.
    std::string title = TitleLine();
    if (!file_path_.empty() || modified())
        title += "   –   " + (file_path_.empty() ? std::string("Unbenannt") : FileName(file_path_)) +
                 (modified() ? " *" : "");
    controls_.SetFormCaption(title);
}

void MainFormLogic::B_rueckgaengigClick()
{
    Guard([&] {
        // The buttons are disabled when there is no step, but the checks keep a click that arrives
        // late from acting.
        if (history_.canUndo()) history_.undo();
        RefreshDocumentControls();
    });
}

void MainFormLogic::B_wiederholenClick()
{
    Guard([&] {
        if (history_.canRedo()) history_.redo();
        RefreshDocumentControls();
    });
}

// ---------------------------------------------------------------- files

bool MainFormLogic::ConfirmDiscard()
{
    // True lets the caller go on with opening, dropping or closing; false stops it.
    if (!modified()) return true;
    std::string question = "Die Anordnung";
    if (!file_path_.empty()) {
        question += ' ';
        question += Quoted(FileName(file_path_));
    }
    question += " wurde geändert.\r\rÄnderungen speichern?";
    switch (dialogs_.Message(MessageKind::Warning, question, MessageButtons::YesNoCancel)) {
    // The answer is the save's result: a failed save, or a cancelled "Speichern unter", keeps the
    // document and stops the caller.
    case Answer::Yes: return file_path_.empty() ? SaveAs() : SaveTo(file_path_);
    case Answer::No: return true;
    // Cancel, or closing the message, keeps the document.
    default: return false;
    }
}

bool MainFormLogic::SaveTo(const std::string& path)
{
    std::optional<std::string> reason;
    try {
        // The file records the grid's columns and rows, so it always holds what this window shows.
        reason = WriteFileAtomically(path, FormatArrangementFile(arrangement_, grid_.nx, grid_.ny));
    } catch (const std::exception& e) {
        // A thrown error takes the same path as a reported one: one message, and the document
        // stays unsaved.
        reason = e.what();
    }
    if (reason) {
        dialogs_.Message(MessageKind::Error,
                         "Die Anordnung konnte nicht in " + Quoted(path) + " gespeichert werden:\r\r" + *reason,
                         MessageButtons::Ok);
        return false;
    }
    // The path, the clean mark and the saved line count change only after a successful write.
    file_path_ = path;
    history_.setClean();
    saved_line_count_ = arrangement_.line_count;
    RefreshDocumentControls();
    return true;
}

bool MainFormLogic::SaveAs()
{
    // A new document proposes "Anordnung.kvt"; a saved one proposes its own path.
    const auto path = dialogs_.AskSaveFileName(file_path_.empty() ? std::string("Anordnung.kvt") : file_path_);
    return path && SaveTo(*path);
}

void MainFormLogic::B_speichernClick()
{
    // The ternary is used only for its effect; a failed save has already shown its message.
    Guard([&] { file_path_.empty() ? SaveAs() : SaveTo(file_path_); });
}

void MainFormLogic::B_speichern_unterClick()
{
    Guard([&] { SaveAs(); });
}

void MainFormLogic::B_oeffnenClick()
{
    Guard([&] {
        // The changes are settled before the file dialog opens, so cancelling the question never
        // shows it.
        if (!ConfirmDiscard()) return;
        if (const auto path = dialogs_.AskOpenFileName()) OpenFile(*path);
    });
}

void MainFormLogic::FileDropped(const std::string& path)
{
    Guard([&] {
        // A dropped file goes through the same question as "Öffnen".
        if (ConfirmDiscard()) OpenFile(path);
    });
}

void MainFormLogic::OpenFileAtStart(const std::string& path)
{
    // At start nothing has been edited, so no question is asked.
    Guard([&] { OpenFile(path); });
}

void MainFormLogic::OpenFile(const std::string& path)
{
    ArrangementFile file;
    try {
        // Only errors of the file's format are explained here; any other exception reaches Guard
        // and aborts the action.
        file = ReadArrangementFile(path);
    } catch (const ArrangementError& e) {
        // A position is given only when the error carries a line (above 0), e.g. "Zeile 3, Spalte
        // 12: ".
        const std::string where = e.line > 0 ? "Zeile " + std::to_string(e.line) + ", Spalte " +
                                                   std::to_string(e.column) + ": "
                                             : std::string();
        dialogs_.Message(MessageKind::Error,
                         "Die Datei " + Quoted(Excerpt(path, 200)) + " kann nicht gelesen werden.\r\r" + where +
                             e.german,
                         MessageButtons::Ok);
        return;
    }

    // The cells that are not insulator must fit the grid of this window at
    // the file's raster, or else at a finer one the user agrees to.
    const auto [columns, rows] = OccupiedSize(file);
    // The structured bindings are captured through init-captures, so the lambda holds their
    // values.
    const auto fits = [&, columns = columns, rows = rows](int raster) {
        const GridGeometry g = LayoutGeometry(window_width_, window_height_, raster);
        return columns <= g.nx && rows <= g.ny;
    };
    int raster = file.raster;
    if (!fits(raster)) {
        // Tries ever finer rasters in steps of 4 down to 16 and takes the first that fits, the
        // coarsest one that does. For example, raster 40 fails, 36 fails and 32 fits, giving 32.
        int finer = 0;
        for (int r = raster - 4; r >= 16 && finer == 0; r -= 4)
            if (fits(r)) finer = r;
        const std::string size = std::to_string(columns) + " × " + std::to_string(rows) + " Zellen";
        // Not even raster 16 fits: the message gives the window size the occupied cells would
        // need.
        if (finer == 0) {
            dialogs_.Message(MessageKind::Error,
                             "Die Anordnung in " + Quoted(FileName(path)) + " braucht " + size +
                                 " und passt auch beim Raster 16 nicht auf diesen Bildschirm.\r\rSie braucht ein "
                                 "Fenster von mindestens " +
                                 std::to_string(WindowWidthForGrid(columns, 16)) + " × " +
                                 std::to_string(WindowHeightForGrid(rows, 16)) + " Pixel.",
                             MessageButtons::Ok);
            return;
        }
        // Declining loads nothing, and the current document stays as it was.
        if (dialogs_.Message(MessageKind::Warning,
                             "Die Anordnung in " + Quoted(FileName(path)) + " braucht " + size +
                                 " und passt beim Raster " + std::to_string(raster) +
                                 " nicht auf diesen Bildschirm.\r\rSoll sie mit dem Raster " + std::to_string(finer) +
                                 " geöffnet werden?",
                             MessageButtons::YesNo) != Answer::Yes)
            return;
        raster = finer;
    }
    Arrangement a = ToArrangement(file);
    // The chosen raster replaces the file's, so the document is laid out at the raster that fits.
    a.raster = checked_narrow<std::uint16_t>(raster);
    // The last argument is false when a finer raster was chosen: the document then differs from
    // its file.
    LoadArrangement(a, path, raster == file.raster);
}

void MainFormLogic::LoadArrangement(const Arrangement& a, const std::string& path, bool as_in_file)
{
    // The copy is made before the trim below, so the arrangement passed in is left untouched.
    arrangement_ = a;
    const GridGeometry grid = LayoutGeometry(window_width_, window_height_, a.raster);
    // Columns and rows beyond the grid hold only insulator: they are dropped.
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j)
            if (i >= grid.nx || j >= grid.ny) arrangement_.quad[i][j] = Material::Iso;

    // The combos follow the loaded document; a line count of 5 is item 0, and 10 is item 1.
    controls_.SetItemIndex(Control::CB_raster, (a.raster - 16) / 4);
    controls_.SetItemIndex(Control::CB_rfl2, std::max(0, SheetIndex(a)));
    controls_.SetItemIndex(Control::CB_anzaequi, a.line_count / 5 - 1);
    // Clearing the history keeps undo from reaching into the previous document.
    history_.clear();
    file_path_ = path;
    saved_line_count_ = a.line_count;
    // Without a clean state in the history, modified() stays true until the document is saved.
    if (!as_in_file) history_.resetClean();  // at another raster than in the file

    ClearMaterialFlags(editing_);
    // The flags come from the cells inside the grid alone; those outside were set to insulator
    // above.
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j) SetMaterialFlag(editing_, arrangement_.quad[i][j]);
    InvalidateResult();
    UpdateLayout();
    DrawRegions(canvas_, arrangement_, grid_, colours_);
    const EditingState& e = editing_;
    // Unlike UpdateCalculateButton, this also disables calculating when a terminal or both
    // resistive materials are missing.
    controls_.SetEnabled(Control::B_rechnen, e.has_plus && e.has_minus && (e.has_wid1 || e.has_wid2));
    RefreshDocumentControls();
}

void MainFormLogic::B_bildClick()
{
    Guard([&] {
        // The proposed picture name follows the document, e.g. "Anordnung.kvt" gives
        // "Anordnung.png".
        const std::string stem =
            file_path_.empty() ? std::string("Anordnung") : std::filesystem::path(file_path_).stem().string();
        const auto path = dialogs_.AskExportFileName(stem + ".png");
        if (!path) return;
        // SavePng gives a reason only when it fails; success stays silent.
        if (const auto reason = SavePng(DrawingArea(canvas_, grid_), *path))
            dialogs_.Message(MessageKind::Error,
                             "Das Bild konnte nicht in " + Quoted(*path) + " gespeichert werden:\r\r" + *reason,
                             MessageButtons::Ok);
    });
}

bool MainFormLogic::FormCloseQuery()
{
    // A window that failed to start, or whose closing "Ende" already confirmed, closes without
    // asking again.
    if (startup_failed_ || closing_confirmed_) return true;
    bool close = false;
    // If the question or the save throws, close stays false and the window stays open.
    Guard([&] { close = ConfirmDiscard(); });
    return close;
}

// ---------------------------------------------------------------- analysis

void MainFormLogic::B_analyseClick()
{
    Guard([&] { dialogs_.ShowAnalysis(); });
}

void MainFormLogic::ShowDensityView(bool logarithmic)
{
    Guard([&] {
        // The density needs both a valid result and the current field; without either the click
        // does nothing.
        if (!solution_.result_valid || !field_) return;
        DrawDensity(canvas_, arrangement_, grid_, colours_, *field_, DensityRangeNow(logarithmic));
    });
}

DensityRange MainFormLogic::DensityRangeNow(bool logarithmic) const
{
    // Without a field the range is empty.
    if (!field_) return {};
    return DensityRangeOf(arrangement_, *field_, logarithmic ? DensityScale::Logarithmic : DensityScale::Linear);
}

void MainFormLogic::ShowCutPath(const std::vector<std::pair<int, int>>& cells)
{
    Guard([&] {
        // The regions are redrawn first, so that a path shown before disappears.
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        DrawCutPath(canvas_, grid_, cells);
    });
}

void MainFormLogic::ApplyCut(const std::vector<std::pair<int, int>>& cells)
{
    Guard([&] {
        // All cells are checked before anything changes, so a single cell off the grid aborts the
        // whole cut with one message.
        for (const auto& [i, j] : cells)
            if (i < 0 || j < 0 || i >= grid_.nx || j >= grid_.ny) throw RangeError("Schnitt außerhalb des Gitters");
        // The cut turns its cells into insulator as one step of the history; its name counts the
        // cells passed in.
        Edit("Abgleichschnitt (" + std::to_string(cells.size()) + " Zellen)",
             CellsChange(arrangement_, cells, Material::Iso), EditKind::Cells);
    });
}

void MainFormLogic::BeginCutPick(CutPick done)
{
    // A new pick replaces any pending one, and the press is forgotten until the next press on the
    // grid.
    cut_pick_ = std::move(done);
    pick_press_.reset();
}

void MainFormLogic::FinishCutPick(int x, int y)
{
    const auto release = CellAt(x, y);
    // The press cell is recorded by FormMouseDown while a pick is pending.
    if (!pick_press_ || !release) return;  // both on the grid, or the pick goes on
    const auto [column, row] = *pick_press_;
    // The longer axis decides, and a tie goes horizontal. For example, dx = 3, dy = −3 gives
    // Right; dx = −1, dy = 4 gives Up; a release on the press cell gives no direction.
    const int dx = release->first - column, dy = release->second - row;
    std::optional<Direction> direction;
    if (dx != 0 || dy != 0)
        direction = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? Direction::Right : Direction::Left)
                                                 : (dy > 0 ? Direction::Up : Direction::Down);
    // The pending pick is cleared before the callback runs, so the callback may start a new pick.
    CutPick done = std::move(cut_pick_);
    cut_pick_ = nullptr;
    pick_press_.reset();
    done(column, row, direction);
}

// ---------------------------------------------------------------- the point under the mouse

std::optional<std::pair<int, int>> MainFormLogic::CellAt(int x, int y) const
{
    const GridGeometry& g = grid_;
    // The bounds are inclusive, so the border lines count as on the grid; an empty grid, or no
    // raster yet, finds no cell.
    if (g.raster == 0 || g.nx == 0 || g.ny == 0 || x < g.grid_left || x > g.grid_right || y < g.grid_top ||
        y > g.grid_bottom)
        return std::nullopt;
    // Rows count up from the bottom edge. The clamp puts the right and bottom border pixels into
    // the last cell: with grid_left 10 and raster 40, x = 50 is column 1, and x = grid_right lands
    // in column nx − 1.
    return std::pair{std::min((x - g.grid_left) / g.raster, g.nx - 1), std::min((g.grid_bottom - y) / g.raster, g.ny - 1)};
}

std::string MainFormLogic::ReadoutText(int x, int y) const
{
    const GridGeometry& g = grid_;
    const auto cell = CellAt(x, y);
    if (!cell) return {};
    const auto [column, row] = *cell;
    std::string text = "Zelle (" + std::to_string(column) + ", " + std::to_string(row) +
                       "): " + MaterialName(arrangement_.quad[column][row]);
    if (solution_.result_valid) {
        // fx and fy give the position inside the cell, fy measured upward from its lower edge.
        const Extended fx = Extended(x - (g.grid_left + column * g.raster)) / g.raster;
        const Extended fy = Extended((g.grid_bottom - row * g.raster) - y) / g.raster;
        // Potentials lie on the cell corners, so the node one column and one row beyond the cell
        // is used too.
        const auto u = [&](int cx, int cy) { return solution_.potential[NodeIndex(g, cx, cy)]; };
        // The clamp keeps the interpolation inside the cell for the clamped border pixels.
        const Extended v = Bilinear(u(column, row), u(column + 1, row), u(column + 1, row + 1), u(column, row + 1),
                                    std::clamp<Extended>(fx, 0, 1), std::clamp<Extended>(fy, 0, 1));
        // The first figure divides the potential by the total resistance; the second is the
        // potential itself.
        text += "\nPotential " + FormatC("%.4Lf", v / solution_.r_total) + " · U₊ = " + FormatC("%.6Lg", v) +
                " V (bei 1 A)";
        if (field_)
            text += "\nStromdichte " + FormatC("%.4Lg", field_->at(column, row).j) + " A je Zellbreite (bei 1 A)";
    }
    return text;
}

void MainFormLogic::FormMouseMove(int x, int y, bool button_held)
{
    Guard([&] {
        const GridGeometry& g = grid_;
        // Moving without a held button ends any drag, even if the release was missed.
        if (!button_held) dragging_ = false;
        if (!dragging_) {
            drag_outline_.reset();
        } else if (const auto cell = CellAt(x, y)) {
            // The rectangle between the press cell and the cell under the mouse.
            const auto [column, row] = *cell;
            // The outline spans the press cell and the cell under the mouse, whichever way the
            // mouse moved.
            const int c0 = std::min<int>(editing_.xanf, column), c1 = std::max<int>(editing_.xanf, column);
            const int r0 = std::min<int>(editing_.yanf, row), r1 = std::max<int>(editing_.yanf, row);
            // Pixel y grows downward, so the upper row r1 gives the outline's top edge.
            drag_outline_ = PixelRect{g.grid_left + c0 * g.raster, g.grid_bottom - (r1 + 1) * g.raster,
                                      g.grid_left + (c1 + 1) * g.raster, g.grid_bottom - r0 * g.raster};
        }
        const std::string text = ReadoutText(x, y);
        // The read-out goes to its label when the tool row has room for it, otherwise to the
        // drawing area's tooltip.
        if (readout_visible_)
            controls_.SetCaption(Control::L_punkt, text);
        else
            controls_.SetAreaToolTip(text);
    });
}

}  // namespace karvento
