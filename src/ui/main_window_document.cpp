// SPDX-License-Identifier: GPL-3.0-or-later
// The document side of the main window: the history of edits, files, the
// picture export, unsaved changes, and the read-out of the point under the
// mouse.
#include <QUndoCommand>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "drawing/cells.hpp"
#include "drawing/cut_path.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "drawing/views.hpp"
#include "model/arrangement_file.hpp"
#include "model/checked.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"
#include "model/quantity_text.hpp"
#include "ui/main_window_layout.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

namespace {

// One step of the history: an edit of the document, made and taken back by
// the main window's behaviour.
class EditCommand : public QUndoCommand {
public:
    // Keeps everything needed to replay the edit in both directions: the change itself, its kind,
    // and a copy of the material flags as they stood when the edit was made.
    EditCommand(MainWindowLogic& window, const std::string& name, ArrangementChange change, MainWindowLogic::EditKind kind,
                const EditingState& before)
        : QUndoCommand(QString::fromStdString(name)), window_(window), change_(std::move(change)), kind_(kind), before_(before)
    {
    }
    // QUndoStack::push calls redo() at once, so pushing this command is what first applies the
    // edit; later redo() calls replay it forward from the history.
    void redo() override { window_.ApplyEdit(change_, kind_, true, before_); }
    // The same change is applied backwards. For Raster and Document edits, ApplyEdit then restores
    // the material flags from before_, because those edits replace the flags rather than only
    // adding to them.
    void undo() override { window_.ApplyEdit(change_, kind_, false, before_); }

private:
    // A reference to the behaviour that owns the history holding this command, so the command
    // cannot outlive it.
    MainWindowLogic& window_;
    ArrangementChange change_;
    MainWindowLogic::EditKind kind_;
    EditingState before_;  // the material flags before the edit
};

// Only the last part of the path is kept for messages and the title, e.g. "/home/x/Anordnung.kvt"
// gives "Anordnung.kvt".
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Wraps a name in German quotation marks for the message texts.
std::string Quoted(const std::string& text) { return "„" + text + "“"; }

// The cells of a file that are not insulator must lie on the grid: the
// columns and rows they reach from the lower-left corner.
std::pair<int, int> OccupiedSizeOf(const ArrangementFile& file)
{
    // Example: non-insulator cells at (0,0) and (3,1) give {4, 2}. A file that holds only
    // insulator gives {0, 0}, which fits any grid.
    int columns = 0, rows = 0;
    for (int i = 0; i < file.columns; ++i)
        for (int j = 0; j < file.rows; ++j)
            if (file.at(i, j) != Material::Iso) {
                columns = std::max(columns, i + 1);
                rows = std::max(rows, j + 1);
            }
    return {columns, rows};
}

}  // namespace

// ---------------------------------------------------------------- history

bool MainWindowLogic::modified() const
{
    // The line count and the title are not recorded in the undo history, so each is compared with
    // its value at the last save, alongside the stack's clean state.
    return !history_.isClean() || arrangement_.line_count != saved_line_count_ || title_ != saved_title_;
}

void MainWindowLogic::Edit(const std::string& name, const ArrangementChange& change, EditKind kind)
{
    // An empty change is not pushed, so it adds no step that could be undone. ApplyEdit is called
    // directly with the current flags as the "before" state.
    if (change.empty()) {
        // Nothing changes, so there is nothing to take back; the edit still
        // has its effects (the result goes, the region view is shown).
        ApplyEdit(change, kind, true, editing_);
        return;
    }
    // The current flags are copied into the command as its before state before push applies the
    // change.
    history_.push(new EditCommand(*this, name, change, kind, editing_));
    RefreshDocumentControls();   // the stack counts the step only once redo() has returned
}

void MainWindowLogic::ApplyEdit(const ArrangementChange& change, EditKind kind, bool forward,
                              const EditingState& flags_before)
{
    // forward applies the change's after values; backward restores its before values.
    ApplyChange(arrangement_, change, forward);
    Show(ShownView::Kind::Regions);  // every kind of edit shows the arrangement
    switch (kind) {
    case EditKind::Paint:
    case EditKind::Cells:
        // A forward paint marks the painted material as present. The material is taken from the
        // first changed cell, or from the current material when no cell changed.
        if (forward && kind == EditKind::Paint)
            SetMaterialFlag(editing_, change.cells.empty() ? editing_.current_material : change.cells.front().after);
        // Flags are only ever added here, from whichever side of the change is now in the grid.
        // UpdateCalculateButton below likewise only enables the button.
        for (const CellChange& c : change.cells) SetMaterialFlag(editing_, forward ? c.after : c.before);
        InvalidateResult();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        UpdateCalculateButton();
        break;
    case EditKind::Raster:
        // The list index comes from the raster in steps of 4 starting at 16: raster 16 gives 0, 20
        // gives 1, 24 gives 2.
        controls_.SetItemIndex(Control::RasterList, (arrangement_.raster - 16) / 4);
        SetSelection(std::nullopt);
        // Going forward, the raster change leaves an empty grid. Going back, the cells return, so
        // the flags saved with the command are restored and the regions are redrawn.
        if (forward) {
            // The grid is empty: as after start-up, nothing can be calculated.
            DropResult();
            controls_.SetEnabled(Control::CalculateButton, false);
            DisableResultControls();
            ClearMaterialFlags(editing_);
            UpdateLayout();
            DrawGridLines(canvas_, grid_, colours_);
        } else {
            // All five flags are copied back individually from the state saved when the edit was
            // made.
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
        ShowSettings();
        InvalidateResult();
        UpdateLayout();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        break;
    case EditKind::Grid:
        // The same shape on another grid: the material flags stay.
        ShowSettings();
        SetSelection(std::nullopt);
        InvalidateResult();
        UpdateLayout();
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        UpdateCalculateButton();
        break;
    // The change has already been applied and the region view shown. The controls and the
    // document-changed notice follow below the switch.
    case EditKind::Pitch:
        // R does not depend on the cell size; the lengths and densities do.
        break;
    case EditKind::Document:
        // Another arrangement as a whole (an import): its cells give the
        // material flags; taken back, the flags are those before it.
        ShowSettings();
        SetSelection(std::nullopt);
        InvalidateResult();
        UpdateLayout();
        // Undoing an import restores the saved flags. Redoing it recomputes them from every cell
        // in the new grid.
        if (!forward) {
            editing_.has_iso = flags_before.has_iso;
            editing_.has_plus = flags_before.has_plus;
            editing_.has_minus = flags_before.has_minus;
            editing_.has_wid1 = flags_before.has_wid1;
            editing_.has_wid2 = flags_before.has_wid2;
        } else {
            ClearMaterialFlags(editing_);
            for (int i = 0; i < grid_.nx; ++i)
                for (int j = 0; j < grid_.ny; ++j) SetMaterialFlag(editing_, arrangement_.quad[i][j]);
        }
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        // Unlike UpdateCalculateButton, this both enables and disables the button: it needs a plus
        // and a minus cell and at least one of the two width materials.
        controls_.SetEnabled(Control::CalculateButton,
                             editing_.has_plus && editing_.has_minus && (editing_.has_wid1 || editing_.has_wid2));
        break;
    }
    RefreshDocumentControls();
    DocumentChanged();
}

void MainWindowLogic::UpdateCalculateButton()
{
    const EditingState& e = editing_;
    // This only enables the button and never disables it. Paths that must disable it, such as a
    // forward raster change or a load, call SetEnabled directly.
    if (e.has_plus && e.has_minus && (e.has_wid1 || e.has_wid2)) controls_.SetEnabled(Control::CalculateButton, true);
}

void MainWindowLogic::RefreshDocumentControls()
{
    // The undo and redo texts are the names given to Edit. They are shown in the tooltips only
    // when a step exists.
    const std::string undo = history_.undoText().toStdString(), redo = history_.redoText().toStdString();
    controls_.SetEnabled(Control::UndoButton, history_.canUndo());
    controls_.SetToolTip(Control::UndoButton,
                         history_.canUndo() ? "Rückgängig: " + undo + " (Strg+Z)" : "Rückgängig (Strg+Z)");
    controls_.SetEnabled(Control::RedoButton, history_.canRedo());
    controls_.SetToolTip(Control::RedoButton,
                         history_.canRedo() ? "Wiederholen: " + redo + " (Strg+Y)" : "Wiederholen (Strg+Y)");
    // The cell size stands on its button; the tip says what a click does.
    const std::string pitch = LengthText(arrangement_.pitch_um);
    controls_.SetCaption(Control::CellSizeButton, pitch);
    controls_.SetToolTip(Control::CellSizeButton, "Zellgröße " + pitch + " ändern… (Strg+Umschalt+M)");
    // Example: a saved file shows "<title line>   –   Anordnung.kvt". An unnamed changed document
    // shows "<title line>   –   Unbenannt *". An unnamed unchanged one shows only the title line.
    std::string title = TitleLine();
    if (!file_path_.empty() || modified())
        title += "   –   " + (file_path_.empty() ? std::string("Unbenannt") : FileName(file_path_)) +
                 (modified() ? " *" : "");
    controls_.SetWindowCaption(title);
}

void MainWindowLogic::OnUndoClicked()
{
    Guard([&] {
        // canUndo is checked so that a click with nothing left to undo only refreshes the
        // controls.
        if (history_.canUndo()) history_.undo();
        RefreshDocumentControls();
    });
}

void MainWindowLogic::OnRedoClicked()
{
    Guard([&] {
        if (history_.canRedo()) history_.redo();
        RefreshDocumentControls();
    });
}

// ---------------------------------------------------------------- files

bool MainWindowLogic::ConfirmDiscard()
{
    // An unchanged document can be replaced without asking.
    if (!modified()) return true;
    std::string question = "Die Anordnung";
    if (!file_path_.empty()) {
        question += ' ';
        question += Quoted(FileName(file_path_));
    }
    // The \r pairs separate the name line from the question in the message box.
    question += " wurde geändert.\r\rÄnderungen speichern?";
    switch (dialogs_.Message(MessageKind::Warning, question, MessageButtons::YesNoCancel)) {
    // Yes returns whether the save succeeded, so a cancelled file dialog or a failed write also
    // stops the caller from discarding the document.
    case Answer::Yes: return file_path_.empty() ? SaveAs() : SaveTo(file_path_);
    case Answer::No: return true;
    // Cancel and any other answer keep the document, so the open, drop or close is abandoned.
    default: return false;
    }
}

namespace {

// The size and modification time of a file, or nothing when it cannot be read.
std::optional<std::pair<std::uintmax_t, std::int64_t>> DiskState(const std::string& path)
{
    // The error_code overloads report failure without throwing. A missing or unreadable file gives
    // nothing.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    // The modification time is kept as a raw tick count and is only ever compared for equality
    // with a later reading.
    return std::pair{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

}  // namespace

void MainWindowLogic::RememberDiskState()
{
    // An unnamed document has no state on disk to watch. Clearing disk_changed_ lets the next
    // outside change be reported again.
    disk_state_ = file_path_.empty() ? std::nullopt : DiskState(file_path_);
    disk_changed_ = false;
}

void MainWindowLogic::FileChangedOnDisk()
{
    Guard([&] {
        // A change is reported once. disk_changed_ then suppresses further reports until a save or
        // load remembers the state anew. An unchanged size and time return silently.
        if (file_path_.empty() || disk_changed_ || DiskState(file_path_) == disk_state_) return;
        disk_changed_ = true;
        const std::string name = Quoted(FileName(file_path_));
        std::error_code error;
        // The file counts as gone only when exists reports false without an error. An error while
        // checking falls through to the dialogs below.
        if (!std::filesystem::exists(file_path_, error) && !error) {
            // Nothing to reload and nothing to overwrite: saving writes it anew.
            disk_state_.reset();
            dialogs_.Message(MessageKind::Warning, Text(MessageId::FileGone, Language::German, {name}),
                             MessageButtons::Ok);
            return;
        }
        // Nothing is reloaded. disk_changed_ stays true, which makes SaveTo ask before writing
        // over the other program's version.
        if (modified()) {
            // Asked again before it is saved over.
            dialogs_.Message(MessageKind::Warning,
                             "Die Datei " + name +
                                 " wurde von einem anderen Programm geändert.\r\rIhre ungespeicherten Änderungen "
                                 "bleiben; vor dem Speichern wird nachgefragt.",
                             MessageButtons::Ok);
            return;
        }
        if (dialogs_.Message(MessageKind::Warning,
                             "Die Datei " + name + " wurde von einem anderen Programm geändert.\r\rNeu laden?",
                             MessageButtons::YesNo) == Answer::Yes)
            OpenFile(file_path_);
    });
}

bool MainWindowLogic::SaveTo(const std::string& path)
{
    // A file changed by another program since it was opened or saved is not
    // overwritten without asking; one deleted or moved away is written anew.
    std::error_code exists_error;
    // The question is asked only when saving to the file already open, when its state is known,
    // when it changed on disk (reported earlier or seen now), and when it still exists. Any answer
    // but Yes abandons the save.
    if (path == file_path_ && disk_state_ && (disk_changed_ || DiskState(path) != disk_state_) &&
        std::filesystem::exists(path, exists_error) &&
        dialogs_.Message(MessageKind::Warning,
                         "Die Datei " + Quoted(FileName(path)) +
                             " wurde seit dem Öffnen oder Speichern von einem anderen Programm geändert.\r\rTrotzdem "
                             "überschreiben?",
                         MessageButtons::YesNo) != Answer::Yes)
        return false;
    std::optional<std::string> reason;
    try {
        // A returned reason means the write failed. An exception thrown while formatting or
        // writing is turned into a reason too, so both cases reach the same error message.
        reason = WriteFileAtomically(path, FormatArrangementFile(arrangement_, grid_.nx, grid_.ny, title_));
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (reason) {
        dialogs_.Message(MessageKind::Error,
                         "Die Anordnung konnte nicht in " + Quoted(path) + " gespeichert werden:\r\r" + *reason,
                         MessageButtons::Ok);
        return false;
    }
    file_path_ = path;
    // The clean point, line count and title together make modified() false right after a save.
    history_.setClean();
    saved_line_count_ = arrangement_.line_count;
    saved_title_ = title_;
    // Taken after writing, so the program's own save is not later reported as a change by another
    // program.
    RememberDiskState();
    RefreshDocumentControls();
    return true;
}

bool MainWindowLogic::SaveAs()
{
    // The file dialog proposes the current path, or a default name for a document that has none.
    const auto path = dialogs_.AskSaveFileName(file_path_.empty() ? std::string("Anordnung.kvt") : file_path_);
    // A cancelled dialog gives no path, and the result is false without any write.
    return path && SaveTo(*path);
}

void MainWindowLogic::OnSaveClicked()
{
    // Unnamed documents go through the file dialog. The result is not needed here because a
    // failure has already been reported.
    Guard([&] { file_path_.empty() ? SaveAs() : SaveTo(file_path_); });
}

void MainWindowLogic::OnSaveAsClicked()
{
    Guard([&] { SaveAs(); });
}

void MainWindowLogic::OnOpenClicked()
{
    Guard([&] {
        // Unsaved changes are settled before the file dialog opens. Cancelling there leaves the
        // current document in place.
        if (!ConfirmDiscard()) return;
        if (const auto path = dialogs_.AskOpenFileName()) OpenFile(*path);
    });
}

void MainWindowLogic::FileDropped(const std::string& path)
{
    Guard([&] {
        if (ConfirmDiscard()) OpenFile(path);
    });
}

void MainWindowLogic::OpenFileAtStart(const std::string& path)
{
    // No discard question at start-up, since nothing has been edited yet.
    Guard([&] { OpenFile(path); });
}

void MainWindowLogic::OpenFile(const std::string& path)
{
    ArrangementFile file;
    try {
        file = ReadArrangementFile(path);
    } catch (const ArrangementError& e) {
        // The position prefix appears only for errors tied to a line, e.g. "Zeile 3, Spalte 7: ".
        // Otherwise the message goes straight to the German reason.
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
    const auto [columns, rows] = OccupiedSizeOf(file);
    // The structured bindings are copied into named captures explicitly, because a lambda cannot
    // capture structured bindings directly before C++20.
    const auto fits = [&, columns = columns, rows = rows](int raster) {
        const GridGeometry g = LayoutGeometry(window_width_, window_height_, raster);
        return columns <= g.nx && rows <= g.ny;
    };
    int raster = file.raster;
    if (!fits(raster)) {
        int finer = 0;
        // Coarse to fine in steps of 4, stopping at the first raster that fits. Example: a file at
        // raster 28 tries 24, then 20, then 16.
        for (int r = raster - 4; r >= 16 && finer == 0; r -= 4)
            if (fits(r)) finer = r;
        const std::string size = std::to_string(columns) + " × " + std::to_string(rows) + " Zellen";
        // Even raster 16 is too small, so the message gives the window size that a grid of these
        // columns and rows would need at raster 16.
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
    a.raster = checked_narrow<std::uint16_t>(raster);
    // Passing false when the raster was changed makes the loaded document count as modified,
    // because the file on disk still holds the old raster.
    LoadArrangement(a, path, raster == file.raster);
    // The title is set after LoadArrangement, together with its saved copy, so it does not mark
    // the document as changed.
    title_ = saved_title_ = file.title;
    // Called again so the window caption shows the title that has just been set.
    RefreshDocumentControls();
}

void MainWindowLogic::LoadArrangement(const Arrangement& a, const std::string& path, bool as_in_file)
{
    arrangement_ = a;
    const GridGeometry grid = LayoutGeometry(window_width_, window_height_, a.raster);
    // Columns and rows beyond the grid hold only insulator: they are dropped.
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j)
            if (i >= grid.nx || j >= grid.ny) arrangement_.quad[i][j] = Material::Iso;

    ShowSettings();
    // The list index follows the line count in steps of 5: 5 gives 0, 10 gives 1, 15 gives 2.
    controls_.SetItemIndex(Control::LineCountList, a.line_count / 5 - 1);
    // A loaded file starts a new history, so undo cannot step back into the previous document.
    history_.clear();
    file_path_ = path;
    RememberDiskState();
    SetSelection(std::nullopt);
    saved_line_count_ = a.line_count;
    // resetClean leaves the stack with no clean state, so modified() stays true until the document
    // is saved.
    if (!as_in_file) history_.resetClean();  // at another raster than in the file

    ClearMaterialFlags(editing_);
    for (int i = 0; i < grid.nx; ++i)
        for (int j = 0; j < grid.ny; ++j) SetMaterialFlag(editing_, arrangement_.quad[i][j]);
    InvalidateResult();
    UpdateLayout();
    DrawRegions(canvas_, arrangement_, grid_, colours_);
    Show(ShownView::Kind::Regions);
    const EditingState& e = editing_;
    // Enables or disables the button from the flags just computed over the visible grid.
    controls_.SetEnabled(Control::CalculateButton, e.has_plus && e.has_minus && (e.has_wid1 || e.has_wid2));
    RefreshDocumentControls();
    DocumentChanged();
}

void MainWindowLogic::ImportArrangement(const Arrangement& a, const std::string& source)
{
    Guard([&] {
        const GridGeometry grid = LayoutGeometry(window_width_, window_height_, a.raster);
        // Every cell is checked before anything is changed. A single material cell outside the
        // grid throws, and the import is abandoned with the document untouched.
        for (int i = 0; i < kQuadColumns; ++i)
            for (int j = 0; j < kQuadRows; ++j)
                if (a.quad[i][j] != Material::Iso && (i >= grid.nx || j >= grid.ny))
                    throw RangeError("Die importierte Anordnung passt nicht in das Fenster");
        // The import goes through the history as one Document step, so it can be taken back.
        Edit("Import " + Quoted(source), ReplaceChange(arrangement_, a), EditKind::Document);
        // The import is a new document without a name: saving asks for one,
        // so the file open before stays as it is (undo still brings its
        // cells back, unsaved).
        file_path_.clear();
        RememberDiskState();
        // Without a clean state the imported document counts as modified until it is saved.
        history_.resetClean();
        RefreshDocumentControls();
    });
}

bool MainWindowLogic::OnCloseQuery()
{
    // When start-up failed, or the close was already confirmed, the window closes without asking.
    if (startup_failed_ || closing_confirmed_) return true;
    bool close = false;
    // close stays false unless ConfirmDiscard returns true inside the guarded call.
    Guard([&] { close = ConfirmDiscard(); });
    return close;
}

// ---------------------------------------------------------------- analysis

void MainWindowLogic::OnAnalysisClicked()
{
    Guard([&] { dialogs_.ShowAnalysis(); });
}

void MainWindowLogic::ShowDensityView(bool logarithmic, DensityQuantity quantity)
{
    Guard([&] {
        // Without a valid result and its field there is nothing to draw, and the shown view stays
        // as it was.
        if (!solution_.result_valid || !field_) return;
        DrawDensity(canvas_, arrangement_, grid_, colours_, *field_, DensityRangeNow(logarithmic, quantity));
        // The view is recorded together with its scale and quantity so it can be identified later.
        shown_ = ShownView{ShownView::Kind::Density, logarithmic, {}, {}, {}, quantity};
    });
}

DensityRange MainWindowLogic::DensityRangeNow(bool logarithmic, DensityQuantity quantity) const
{
    if (!field_) return {};
    return DensityRangeOf(arrangement_, *field_, logarithmic ? DensityScale::Logarithmic : DensityScale::Linear,
                          quantity);
}

void MainWindowLogic::ShowCutPath(const std::vector<std::pair<int, int>>& cells)
{
    Guard([&] {
        // The regions are drawn first so that a previously shown path disappears before the new
        // one is drawn.
        DrawRegions(canvas_, arrangement_, grid_, colours_);
        DrawCutPath(canvas_, grid_, cells);
        shown_ = ShownView{ShownView::Kind::Cut, false, cells, {}, {}};
    });
}

void MainWindowLogic::ApplyCut(const std::vector<std::pair<int, int>>& cells)
{
    Guard([&] {
        // All cells are checked before the edit, so one cell off the grid abandons the whole cut.
        for (const auto& [i, j] : cells)
            if (i < 0 || j < 0 || i >= grid_.nx || j >= grid_.ny) throw RangeError("Schnitt außerhalb des Gitters");
        // The history entry names the cell count, e.g. 12 cells give "Abgleichschnitt (12
        // Zellen)". Every listed cell becomes insulator.
        Edit("Abgleichschnitt (" + std::to_string(cells.size()) + " Zellen)",
             CellsChange(arrangement_, cells, Material::Iso), EditKind::Cells);
    });
}

void MainWindowLogic::ShowTemperatureView(const TemperatureMap& map, std::optional<CellRect> zone)
{
    Guard([&] {
        DrawTemperatureWithZone(canvas_, arrangement_, grid_, colours_, map, zone);
        shown_ = ShownView{ShownView::Kind::Temperature, false, {}, map, zone};
    });
}

void MainWindowLogic::ShowPreview(const Arrangement& preview)
{
    // Only the canvas changes. Neither arrangement_ nor shown_ is touched, so the preview is not
    // part of the document.
    Guard([&] { DrawRegions(canvas_, preview, grid_, colours_); });
}

void MainWindowLogic::ApplyArrangement(const Arrangement& after, const std::string& name)
{
    // The whole replacement counts as a Cells edit, so its changed cells add to the material flags
    // and it can be undone in one step.
    Guard([&] { Edit(name, ReplaceChange(arrangement_, after), EditKind::Cells); });
}

}  // namespace karvento
