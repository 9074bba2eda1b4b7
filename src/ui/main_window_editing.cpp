// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing workspace of the main window: painting and erasing with the
// mouse, the selection and its clipboard, moving cells, rectangles at typed
// places, the finer and coarser grid, the cell size, the choice of a cut
// with the mouse, and the read-out of the point under the mouse.
#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/layout.hpp"
#include "drawing/views.hpp"
#include "model/checked.hpp"
#include "model/format.hpp"
#include "model/grid_refinement.hpp"
#include "model/messages.hpp"
#include "model/quantity_text.hpp"
#include "model/si_number.hpp"
#include "ui/main_window_layout.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

namespace {

// The diagnostic caption of a press ("1", "anf") or a release ("2", "end").
std::string MouseCaption(int x, int y, const char* corner, int column, int row, const char* cell)
{
    // Column and row each appear twice, once under the corner letter and once under the cell word.
    // For example, MouseCaption(120, 80, "1", 3, 5, "anf") gives "xm=120;   ym=80   ***   x1=3;
    // y1=5;   ***   xanf=3;  yanf=5".
    const std::string c = std::to_string(column), r = std::to_string(row);
    return "xm=" + std::to_string(x) + ";   ym=" + std::to_string(y) + "   ***   x" + corner + "=" + c + ";   y" +
           corner + "=" + r + ";   ***   x" + cell + "=" + c + ";  y" + cell + "=" + r;
}

// The value at (fx, fy) in the unit square from the values at its corners
// (lower left, lower right, upper right, upper left).
Extended Bilinear(Extended ll, Extended lr, Extended ur, Extended ul, Extended fx, Extended fy)
{
    // The corners come back exactly at the unit square's corners: fx = fy = 0 gives ll, and fx =
    // 1, fy = 0 gives lr. For example, ll = 0, lr = 2, ur = 4, ul = 2 at fx = fy = 0.5 gives 0.5·1
    // + 0.5·3 = 2.
    return (1 - fy) * ((1 - fx) * ll + fx * lr) + fy * ((1 - fx) * ul + fx * ur);
}

// The inclusive rectangle between two cells, in whichever order they come. For example, (5,2) and
// (3,7) give c0=3, r0=2, c1=5, r1=7.
CellRect Spanned(std::pair<int, int> a, std::pair<int, int> b)
{
    return {std::min(a.first, b.first), std::min(a.second, b.second), std::max(a.first, b.first),
            std::max(a.second, b.second)};
}

std::string CellText(int column, int row) { return "(" + std::to_string(column) + ", " + std::to_string(row) + ")"; }

// The raster nearest to `pixels` among 16, 20, …, 60 (the smaller on a tie).
int NearestRaster(double pixels)
{
    // Only a strictly smaller distance replaces the best, so a tie keeps the smaller raster. 22
    // gives 20, not 24. Anything below 16 gives 16, and anything above 60 gives 60.
    int best = 16;
    for (int r = 16; r <= 60; r += 4)
        if (std::abs(r - pixels) < std::abs(best - pixels)) best = r;
    return best;
}

// Shown when a cut pick begins, and kept at the top of the read-out while the pick lasts.
const char* const kPickLine = "Schnitt wählen: Startzelle drücken und in Schnittrichtung ziehen (Esc beendet)";

}  // namespace

// ---------------------------------------------------------------- the grid under the mouse

std::optional<std::pair<int, int>> MainWindowLogic::CellAt(int x, int y) const
{
    // An empty grid or a zero raster yields no cell, which also keeps the divisions below from
    // dividing by zero.
    const GridGeometry& g = grid_;
    if (g.raster == 0 || g.nx == 0 || g.ny == 0 || x < g.grid_left || x > g.grid_right || y < g.grid_top ||
        y > g.grid_bottom)
        return std::nullopt;
    // Columns count from the left line and rows from the bottom line, so y = grid_bottom is row 0.
    // The min keeps points on the right and top lines in the last column and row. For example,
    // grid_left 10, raster 20, x = 55 gives column 2.
    return std::pair{std::min((x - g.grid_left) / g.raster, g.nx - 1), std::min((g.grid_bottom - y) / g.raster, g.ny - 1)};
}

MainWindowLogic::PixelRect MainWindowLogic::PixelsOf(const CellRect& r) const
{
    const GridGeometry& g = grid_;
    // The inverse of CellAt. Rows grow upward, so the top edge comes from r1 + 1. For example,
    // {2,1,3,2} with left 10, bottom 300, raster 20 gives left 50, top 240, right 90, bottom 280.
    return {g.grid_left + r.c0 * g.raster, g.grid_bottom - (r.r1 + 1) * g.raster, g.grid_left + (r.c1 + 1) * g.raster,
            g.grid_bottom - r.r0 * g.raster};
}

std::optional<MainWindowLogic::PixelRect> MainWindowLogic::selection_outline() const
{
    if (!selection_) return std::nullopt;
    return PixelsOf(*selection_);
}

std::pair<int, int> MainWindowLogic::OccupiedSize() const { return OccupiedExtent(arrangement_); }

// The geometry for the current window at another raster; grid_ itself is not changed.
GridGeometry MainWindowLogic::GridAt(int raster) const { return LayoutGeometry(window_width_, window_height_, raster); }

int MainWindowLogic::RasterFitting(int preferred, int columns, int rows) const
{
    // Tries preferred, then 4 pixels less each step down to 16, and returns the first raster whose
    // grid holds columns × rows cells. It returns 0 when not even 16 fits. For example, preferred
    // 28 tries 28, 24, 20, 16.
    for (int r = preferred; r >= 16; r -= 4) {
        const GridGeometry g = GridAt(r);
        if (columns <= g.nx && rows <= g.ny) return r;
    }
    return 0;
}

std::optional<MainWindowLogic::ScaleBarPlace> MainWindowLogic::scale_bar() const
{
    const GridGeometry& g = grid_;
    if (g.raster == 0) return std::nullopt;
    // Between the grid's bottom line and the frame, right-aligned with the grid.
    const int room = g.area_bottom - 1 - (g.grid_bottom + 1);
    const int text_height = std::min(11, room - 2);
    if (text_height < 7) return std::nullopt;
    const ScaleBar bar = ScaleBarFor(g.raster, arrangement_.pitch_um);
    // The bar must fit within the grid's width, since it is right-aligned at grid_right.
    if (bar.pixels <= 0 || bar.pixels > g.grid_right - g.grid_left) return std::nullopt;
    ScaleBarPlace place;
    place.pixels = bar.pixels;
    place.left = g.grid_right - bar.pixels;
    place.text_height = text_height;
    place.baseline = g.grid_bottom + 1 + (room + text_height) / 2;
    place.label = bar.label;
    place.caption = "Zelle " + LengthText(arrangement_.pitch_um);
    return place;
}

// ---------------------------------------------------------------- painting, selecting, moving

bool MainWindowLogic::StorePoint(int x, int y, std::int32_t& point_x, std::int32_t& point_y, std::uint8_t& column,
                                 std::uint8_t& row)
{
    // Only points on the grid, its border lines included, are accepted.
    const auto cell = CellAt(x, y);
    // Off the grid nothing is written, so the stored point keeps its earlier value.
    if (!cell) return false;
    point_x = x;
    // The cell indices go through checked_narrow into the 8-bit fields.
    column = checked_narrow<std::uint8_t>(cell->first);
    point_y = y;
    row = checked_narrow<std::uint8_t>(cell->second);
    return true;
}

void MainWindowLogic::OnMousePress(int x, int y, MouseButton button, bool shift)
{
    Guard([&] {
        // While a cut is being picked, a press only records its cell (none when off the grid) and
        // starts no drag. FinishCutPick reads it at the release.
        if (cut_pick_) {
            pick_press_ = CellAt(x, y);
            return;
        }
        const auto cell = CellAt(x, y);
        // A press off the grid starts nothing and leaves drag_ as it was.
        if (!cell) return;
        // Shift, or a pending zone pick, starts a selection drag anchored at this cell.
        if (shift || zone_pick_) {
            drag_ = Drag::Select;
            move_from_ = cell;
        } else if (selection_ && button == MouseButton::Left && selection_->contains(cell->first, cell->second)) {
            drag_ = Drag::Move;
            move_from_ = cell;
            controls_.SetAreaCursor(AreaCursor::Move);
        } else {
            SetSelection(std::nullopt);
            EditingState& e = editing_;
            StorePoint(x, y, e.press_x, e.press_y, e.press_column, e.press_row);
            controls_.SetCaption(Control::PressLabel, MouseCaption(x, y, "1", e.press_column, e.press_row, "anf"));
            drag_ = button == MouseButton::Right ? Drag::Erase : Drag::Paint;
        }
        // Draws the one-cell outline and updates the read-out at once, before any movement.
        OnMouseMove(x, y, true);
    });
}

void MainWindowLogic::OnMouseRelease(int x, int y)
{
    Guard([&] {
        // Reads the drag kind and resets it to None in one step, so later moves and presses see no
        // drag.
        const Drag drag = std::exchange(drag_, Drag::None);
        drag_outline_.reset();
        // During a cut pick the release always goes to the pick, whatever the drag.
        if (cut_pick_) {
            FinishCutPick(x, y);
            return;
        }
        const auto cell = CellAt(x, y);
        switch (drag) {
        // Escape turned this drag into Cancelled, so its release changes nothing.
        case Drag::Cancelled: return;
        case Drag::Select:
            // Released off the grid: up to the last cell the mouse was on.
            if (const auto end = cell ? cell : mouse_cell_) {
                // The zone callback is cleared before it is called, so it receives exactly one
                // rectangle. That rectangle does not become the selection.
                if (zone_pick_) std::exchange(zone_pick_, nullptr)(Spanned(*move_from_, *end));
                else SetSelection(Spanned(*move_from_, *end));
            }
            // Passing false ends the drag state and outline and restores the normal read-out.
            OnMouseMove(x, y, false);
            return;
        case Drag::Move:
            controls_.SetAreaCursor(AreaCursor::Normal);
            // A move released off the grid is dropped; the selection stays where it was.
            if (cell) FinishMove(x, y);
            OnMouseMove(x, y, false);
            return;
        case Drag::None:
        // None, Paint and Erase all go on to paint the rectangle below.
        case Drag::Paint:
        case Drag::Erase: break;
        }

        EditingState& e = editing_;
        const GridGeometry& g = grid_;
        // A release off the grid paints nothing.
        if (!StorePoint(x, y, e.release_x, e.release_y, e.release_column, e.release_row)) return;
        controls_.SetCaption(Control::ReleaseLabel, MouseCaption(x, y, "2", e.release_column, e.release_row, "end"));

        // A press cell stored before a change to a coarser raster may lie
        // outside the grid: the rectangle is limited to the grid, so the
        // cells outside keep Iso.
        e.press_column = static_cast<std::uint8_t>(std::min<int>(e.press_column, g.nx - 1));
        e.press_row = static_cast<std::uint8_t>(std::min<int>(e.press_row, g.ny - 1));
        // Orders the corners so that press is lower-left and release is upper-right, as
        // PaintRectangle and PaintChange use them. For example, press (5,1) and release (2,4)
        // become (2,1) and (5,4).
        if (e.press_column > e.release_column) std::swap(e.press_column, e.release_column);
        if (e.press_row > e.release_row) std::swap(e.press_row, e.release_row);
        // Erasing is painting with Iso.
        PaintRectangle(drag == Drag::Erase ? Material::Iso : e.current_material);
        // The read-out shows what the cell under the mouse holds now.
        OnMouseMove(x, y, false);
    });
}

void MainWindowLogic::PaintRectangle(Material m)
{
    // The cells from the press corner to the release corner, with the grid
    // lines around them, at once on the canvas; then into the document.
    const EditingState& e = editing_;
    const GridGeometry& g = grid_;
    const int raster = g.raster;
    // Pen and brush share the material colour, so the grid lines inside the rectangle are covered
    // too. The +1 on the right and bottom covers the closing grid line. For example, (2,1)–(5,4)
    // at left 10, bottom 300, raster 20 fills 50,200 to 131,281.
    const Colour colour = colours_.material(m);
    canvas_.pen.colour = colour;
    canvas_.pen.style = PenStyle::Solid;
    canvas_.brush.colour = colour;
    canvas_.brush.style = BrushStyle::Solid;
    canvas_.Rectangle(g.grid_left + e.press_column * raster, g.grid_bottom - (e.release_row + 1) * raster,
                      g.grid_left + (e.release_column + 1) * raster + 1, g.grid_bottom - e.press_row * raster + 1);

    // Painting the current material counts as EditKind::Paint; anything else, such as an erase
    // with Iso, counts as Cells.
    Edit("Rechteck: " + MaterialName(m),
         PaintChange(arrangement_, e.press_column, e.press_row, e.release_column, e.release_row, m),
         m == e.current_material ? EditKind::Paint : EditKind::Cells);
}

void MainWindowLogic::FinishMove(int x, int y)
{
    const auto to = CellAt(x, y);
    if (!to || !move_from_ || !selection_) return;
    const CellRect& from = *selection_;
    // The move keeps the cells on the grid.
    const int dc = std::clamp(to->first - move_from_->first, -from.c0, grid_.nx - 1 - from.c1);
    const int dr = std::clamp(to->second - move_from_->second, -from.r0, grid_.ny - 1 - from.r1);
    // A move that ends where it began records no edit.
    if (dc == 0 && dr == 0) return;
    Arrangement after = arrangement_;
    // The source is cleared first and the block is then copied from the unchanged arrangement_,
    // not from after. Overlapping source and target therefore never read cells that were already
    // moved.
    for (int i = from.c0; i <= from.c1; ++i)
        for (int j = from.r0; j <= from.r1; ++j) after.quad[i][j] = Material::Iso;
    for (int i = from.c0; i <= from.c1; ++i)
        for (int j = from.r0; j <= from.r1; ++j) after.quad[i + dc][j + dr] = arrangement_.quad[i][j];
    const CellRect moved{from.c0 + dc, from.r0 + dr, from.c1 + dc, from.r1 + dr};
    Edit("Verschieben um (" + std::to_string(dc) + ", " + std::to_string(dr) + ")", ReplaceChange(arrangement_, after),
         EditKind::Cells);
    // The selection follows the moved block, so it can be moved again.
    SetSelection(moved);
}

void MainWindowLogic::SetSelection(std::optional<CellRect> selection)
{
    selection_ = selection;
    // The cut button is enabled exactly while a selection exists.
    controls_.SetEnabled(Control::CutButton, selection_.has_value());
}

void MainWindowLogic::OnEscape()
{
    Guard([&] {
        // Each Escape undoes one level, in this order: an active drag, the selection, a cut pick,
        // a pending zone pick.
        if (drag_ != Drag::None && drag_ != Drag::Cancelled) {
            if (drag_ == Drag::Move) controls_.SetAreaCursor(AreaCursor::Normal);
            drag_ = Drag::Cancelled;   // the release that follows does nothing
            drag_outline_.reset();
            ShowReadout("Abgebrochen.");
        } else if (selection_) {
            SetSelection(std::nullopt);
        } else if (cut_pick_) {
            EndCutPick();
        } else {
            // The zone pick is dropped without calling its callback.
            zone_pick_ = nullptr;
        }
    });
}

void MainWindowLogic::OnMouseMove(int x, int y, bool button_held)
{
    Guard([&] {
        // mouse_cell_ is refreshed on every move; the select release and paste read it.
        mouse_cell_ = CellAt(x, y);
        // A move with no button held ends any drag except Cancelled, which must last until its
        // release.
        if (!button_held && drag_ != Drag::Cancelled) drag_ = Drag::None;
        std::string text;
        if (drag_ == Drag::None || drag_ == Drag::Cancelled || !mouse_cell_) {
            drag_outline_.reset();
        } else {
            // The rectangle between the press cell and the cell under the
            // mouse, or where the selection would go.
            CellRect r;
            std::string what = "Rechteck ";
            if (drag_ == Drag::Move && selection_ && move_from_) {
                // The offset is not clamped here; FinishMove clamps it when the move is applied.
                const int dc = mouse_cell_->first - move_from_->first, dr = mouse_cell_->second - move_from_->second;
                r = {selection_->c0 + dc, selection_->r0 + dr, selection_->c1 + dc, selection_->r1 + dr};
                what = "Verschieben ";
            } else if (drag_ == Drag::Select && move_from_) {
                r = Spanned(*move_from_, *mouse_cell_);
                what = "Auswahl ";
            } else {
                // Paint and erase span from the stored press cell.
                r = Spanned({editing_.press_column, editing_.press_row}, *mouse_cell_);
            }
            drag_outline_ = PixelsOf(r);
            text = what + std::to_string(r.columns()) + " × " + std::to_string(r.rows()) + " Zellen:\n" +
                   RectangleText(r.columns(), r.rows(), arrangement_.pitch_um);
        }
        // Without a drag the normal read-out is shown; it is empty off the grid.
        if (text.empty()) text = ReadoutText(x, y);
        // During a cut pick the instruction line stays first.
        if (cut_pick_) text = std::string(kPickLine) + (text.empty() ? "" : "\n" + text);
        ShowReadout(text);
    });
}

void MainWindowLogic::ShowReadout(const std::string& text)
{
    // The read-out goes to its label when that is shown, else to the drawing area's tooltip.
    if (readout_visible_)
        controls_.SetCaption(Control::ReadoutLabel, text);
    else
        controls_.SetAreaToolTip(text);
}

std::string MainWindowLogic::ReadoutText(int x, int y) const
{
    const GridGeometry& g = grid_;
    const auto cell = CellAt(x, y);
    if (!cell) return {};
    const auto [column, row] = *cell;
    // The point from the grid's lower-left corner.
    const Extended px = Extended(x - g.grid_left) / g.raster * arrangement_.pitch_um;
    const Extended py = Extended(g.grid_bottom - y) / g.raster * arrangement_.pitch_um;
    // Both coordinates share one unit: millimetres once either reaches 1000 µm.
    const bool mm = std::max(px, py) >= 1000;
    std::string text = "Zelle " + CellText(column, row) + ": " + MaterialName(arrangement_.quad[column][row]) +
                       "\nx = " + LengthText(px, mm) + ", y = " + LengthText(py, mm);
    if (solution_.result_valid) {
        // The fraction of the way across the cell from its lower-left corner. It is clamped below
        // because points on the right or top border line, kept in the last cell by CellAt, can lie
        // past it.
        const Extended fx = Extended(x - (g.grid_left + column * g.raster)) / g.raster;
        const Extended fy = Extended((g.grid_bottom - row * g.raster) - y) / g.raster;
        // The potential is looked up by node, and cell (column, row) takes the nodes at its four
        // corners, (column, row) to (column+1, row+1).
        const auto u = [&](int cx, int cy) { return solution_.potential[NodeIndex(g, cx, cy)]; };
        const Extended v = Bilinear(u(column, row), u(column + 1, row), u(column + 1, row + 1), u(column, row + 1),
                                    std::clamp<Extended>(fx, 0, 1), std::clamp<Extended>(fy, 0, 1));
        // At 1 A the potential in volts is that of the network times
        // material 1's sheet resistance.
        text += "\n1 A: U = " + FormatGerman("%.5Lg", PhysicalResistance(arrangement_, v)) + " V";
        // The density the view shows: in the power-density view the cell's
        // power per its area, else |J| per millimetre of width.
        if (field_) {
            const CellFlow& flow = field_->at(column, row);
            // Micrometres to millimetres.
            const Extended pitch_mm = arrangement_.pitch_um / 1000;
            if (shown_.kind == ShownView::Kind::Density && shown_.quantity == DensityQuantity::Power)
                text += ", P/A = " + FormatGerman("%.4Lg", flow.power / (pitch_mm * pitch_mm)) + " W/mm²";
            else
                text += ", |J| = " + FormatGerman("%.4Lg", flow.j / pitch_mm) + " A/mm";
        }
    }
    // Every full stop in the whole text becomes a comma, including any inside names.
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

// ---------------------------------------------------------------- the selection and its clipboard

void MainWindowLogic::OnCopyClicked()
{
    Guard([&] {
        // With no selection, Copy puts the status line text on the system clipboard instead, if
        // there is any.
        if (!selection_) {
            // Without a selection: R of the status line.
            if (!status_text_.empty()) dialogs_.SetClipboardText(status_text_);
            return;
        }
        const CellRect& r = *selection_;
        // The cells are pushed column by column, bottom row first within each column.
        CellBlock block{r.columns(), r.rows(), {}};
        for (int i = r.c0; i <= r.c1; ++i)
            for (int j = r.r0; j <= r.r1; ++j) block.cells.push_back(arrangement_.quad[i][j]);
        // Only the program's own cell clipboard holds the block; the system clipboard is not
        // touched here.
        clipboard_ = std::move(block);
        controls_.SetEnabled(Control::PasteButton, true);
        ShowReadout("Kopiert: " + std::to_string(r.columns()) + " × " + std::to_string(r.rows()) + " Zellen.");
    });
}

void MainWindowLogic::OnCutClicked()
{
    Guard([&] {
        if (!selection_) return;
        // Copies while the cells still hold their materials, then clears them to Iso. The
        // selection stays in place.
        OnCopyClicked();
        const CellRect r = *selection_;
        Edit("Ausschneiden", PaintChange(arrangement_, r.c0, r.r0, r.c1, r.r1, Material::Iso), EditKind::Cells);
    });
}

void MainWindowLogic::OnDeleteClicked()
{
    Guard([&] {
        // The same clearing as Cut, without copying.
        if (!selection_) return;
        const CellRect r = *selection_;
        Edit("Löschen", PaintChange(arrangement_, r.c0, r.r0, r.c1, r.r1, Material::Iso), EditKind::Cells);
    });
}

void MainWindowLogic::OnPasteClicked()
{
    Guard([&] {
        if (!clipboard_) return;
        const CellBlock& block = *clipboard_;
        // A block larger than the whole grid cannot be placed anywhere.
        if (block.columns > grid_.nx || block.rows > grid_.ny) {
            dialogs_.Message(MessageKind::Warning,
                             "Die kopierten " + std::to_string(block.columns) + " × " + std::to_string(block.rows) +
                                 " Zellen passen nicht auf das Raster von " + std::to_string(grid_.nx) + " × " +
                                 std::to_string(grid_.ny) + " Zellen.",
                             MessageButtons::Ok);
            return;
        }
        // At the cell under the mouse, else where the selection is; kept on the grid.
        std::pair<int, int> at{0, 0};
        // The block goes at the cell under the mouse, else at the selection's lower-left cell,
        // else at (0,0).
        if (mouse_cell_) at = *mouse_cell_;
        else if (selection_) at = {selection_->c0, selection_->r0};
        // The corner moves left and down until the block fits. For example, nx 10, a block 4 wide
        // and mouse column 8 give c0 = 6.
        const int c0 = std::min(at.first, grid_.nx - block.columns), r0 = std::min(at.second, grid_.ny - block.rows);
        Arrangement after = arrangement_;
        for (int i = 0; i < block.columns; ++i)
            for (int j = 0; j < block.rows; ++j) after.quad[c0 + i][r0 + j] = block.at(i, j);
        Edit("Einfügen", ReplaceChange(arrangement_, after), EditKind::Cells);
        // The pasted cells become the selection, ready to be moved.
        SetSelection(CellRect{c0, r0, c0 + block.columns - 1, r0 + block.rows - 1});
    });
}

// ---------------------------------------------------------------- typed geometry

void MainWindowLogic::OnRectangleClicked()
{
    Guard([&] {
        RectangleInput start;
        // Iso is not offered as the start material; Wid1 is offered in its place.
        start.material = editing_.current_material == Material::Iso ? Material::Wid1 : editing_.current_material;
        // The dialog starts from the selection, in cells.
        if (selection_) {
            start.left = selection_->c0;
            start.bottom = selection_->r0;
            start.width = selection_->columns();
            start.height = selection_->rows();
        }
        const auto input = dialogs_.AskRectangle(start);
        if (!input) return;
        // In µm: the nearest whole cells.
        const double unit = input->micrometres ? static_cast<double>(arrangement_.pitch_um) : 1.0;
        const auto cells = [unit](double v) { return std::llround(v / unit); };
        const long long c0 = cells(input->left), r0 = cells(input->bottom);
        const long long columns = cells(input->width), rows = cells(input->height);
        // Results rounded from non-finite inputs are thrown away by this check.
        if (!(std::isfinite(input->left) && std::isfinite(input->bottom) && std::isfinite(input->width) &&
              std::isfinite(input->height)) ||
            columns < 1 || rows < 1 || c0 < 0 || r0 < 0 || c0 + columns > grid_.nx || r0 + rows > grid_.ny) {
            dialogs_.Message(MessageKind::Warning,
                             "Das Rechteck muss mindestens eine Zelle groß sein und ganz auf dem Raster liegen (" +
                                 std::to_string(grid_.nx) + " × " + std::to_string(grid_.ny) + " Zellen, " +
                                 LengthText(grid_.nx * arrangement_.pitch_um) + " × " +
                                 LengthText(grid_.ny * arrangement_.pitch_um) + ").",
                             MessageButtons::Ok);
            return;
        }
        // After the check all four values lie on the grid, so they fit in int.
        const int i0 = static_cast<int>(c0), j0 = static_cast<int>(r0);
        const int i1 = static_cast<int>(c0 + columns - 1), j1 = static_cast<int>(r0 + rows - 1);
        Edit("Rechteck (eingegeben): " + MaterialName(input->material),
             PaintChange(arrangement_, i0, j0, i1, j1, input->material), EditKind::Cells);
        // A typed rectangle clears the selection.
        SetSelection(std::nullopt);
    });
}

std::optional<std::string> MainWindowLogic::SetCellSize(const std::string& text)
{
    // Holds the message for invalid input; it stays empty on success or when the size is
    // unchanged.
    std::optional<std::string> problem;
    Guard([&] {
        const auto pitch = ParseMicrometres(text);
        if (!pitch || !PitchAllowed(*pitch)) {
            problem = PlainText(MessageId::PitchInput, Language::German);
            return;
        }
        // The same pitch records no edit.
        if (*pitch == arrangement_.pitch_um) return;
        Edit("Zellgröße " + LengthText(*pitch), PitchChange(arrangement_, *pitch), EditKind::Pitch);
    });
    return problem;
}

void MainWindowLogic::OnCellSizeClicked()
{
    Guard([&] {
        // The dialog starts with the current pitch, written with a decimal comma.
        const auto text = dialogs_.AskText("Zellgröße", "Seite einer Zelle in µm:", FormatDecimal(arrangement_.pitch_um, ','));
        if (!text) return;
        if (const auto problem = SetCellSize(*text)) dialogs_.Message(MessageKind::Warning, *problem, MessageButtons::Ok);
    });
}

// ---------------------------------------------------------------- finer and coarser grids

void MainWindowLogic::OnRefineClicked()
{
    Guard([&] {
        // The occupied extent before refining; the refined arrangement needs twice as many columns
        // and rows.
        const auto [columns, rows] = OccupiedSize();
        const auto fine = Refined(arrangement_);
        // The raster halves where it can; else the grid grows at a raster that fits.
        const int raster = fine ? RasterFitting(NearestRaster(arrangement_.raster / 2.0), 2 * columns, 2 * rows) : 0;
        if (!fine || raster == 0) {
            // The warning states what fits at the smallest raster, 16.
            const GridGeometry g16 = GridAt(16);
            dialogs_.Message(MessageKind::Warning,
                             "Die verfeinerte Anordnung bräuchte " + std::to_string(2 * columns) + " × " +
                                 std::to_string(2 * rows) + " Zellen; auf das Raster passen höchstens " +
                                 std::to_string(g16.nx) + " × " + std::to_string(g16.ny) + " Zellen.",
                             MessageButtons::Ok);
            return;
        }
        Arrangement after = *fine;
        after.raster = checked_narrow<std::uint16_t>(raster);
        Edit("Raster verfeinert (Zelle " + LengthText(after.pitch_um) + ")", ReplaceChange(arrangement_, after),
             EditKind::Grid);
    });
}

void MainWindowLogic::OnCoarsenClicked()
{
    Guard([&] {
        const Coarsening coarse = Coarsened(arrangement_);
        // Coarsening fails either on a 2×2 block of mixed materials, named by its cells, or
        // otherwise with the pitch message.
        if (!coarse.arrangement) {
            const std::string why =
                coarse.mixed ? "Die Zellen " + CellText(coarse.mixed->first, coarse.mixed->second) + " bis " +
                                   CellText(coarse.mixed->first + 1, coarse.mixed->second + 1) +
                                   " haben nicht alle dasselbe Material: Zusammenfassen würde die Anordnung ändern."
                             : PlainText(MessageId::PitchInput, Language::German);
            dialogs_.Message(MessageKind::Warning, "Das Raster lässt sich nicht vergröbern.\r\r" + why,
                             MessageButtons::Ok);
            return;
        }
        Arrangement after = *coarse.arrangement;
        const auto [columns, rows] = OccupiedExtent(after);
        // Prefers double the raster, which NearestRaster caps at 60: 20 gives 40, and 36 gives 60.
        after.raster = checked_narrow<std::uint16_t>(
            RasterFitting(std::min(60, NearestRaster(arrangement_.raster * 2.0)), columns, rows));
        Edit("Raster vergröbert (Zelle " + LengthText(after.pitch_um) + ")", ReplaceChange(arrangement_, after),
             EditKind::Grid);
    });
}

// ---------------------------------------------------------------- a cut chosen with the mouse

void MainWindowLogic::BeginCutPick(CutPick done, std::function<void()> ended)
{
    // done receives the press cell and a direction once the pick succeeds. ended runs only when
    // EndCutPick ends the pick, not after a successful pick.
    cut_pick_ = std::move(done);
    cut_pick_ended_ = std::move(ended);
    // Drops a press left over from an earlier pick.
    pick_press_.reset();
    controls_.SetAreaCursor(AreaCursor::Pick);
    ShowReadout(kPickLine);
}

// The next selection drag goes to done instead of becoming the selection; see OnMouseRelease.
void MainWindowLogic::BeginZonePick(ZonePick done) { zone_pick_ = std::move(done); }

void MainWindowLogic::EndCutPick()
{
    if (!cut_pick_) return;
    cut_pick_ = nullptr;
    pick_press_.reset();
    controls_.SetAreaCursor(AreaCursor::Normal);
    ShowReadout("");
    // ended is cleared before it runs, so it runs once, and a pick it begins keeps its own ended.
    if (auto ended = std::exchange(cut_pick_ended_, nullptr)) ended();
}

void MainWindowLogic::FinishCutPick(int x, int y)
{
    const auto release = CellAt(x, y);
    // If the press or the release was off the grid, the pick stays active for another try.
    if (!pick_press_ || !release) return;  // both on the grid, or the pick goes on
    const auto [column, row] = *pick_press_;
    const int dx = release->first - column, dy = release->second - row;
    std::optional<Direction> direction;
    // The larger of dx and dy gives the direction, and a tie goes horizontal. For example, press
    // (3,3) and release (5,1) give Right. A release on the press cell gives no direction.
    if (dx != 0 || dy != 0)
        direction = std::abs(dx) >= std::abs(dy) ? (dx > 0 ? Direction::Right : Direction::Left)
                                                 : (dy > 0 ? Direction::Up : Direction::Down);
    // All pick state is cleared before done runs, so done may begin a new pick.
    CutPick done = std::move(cut_pick_);
    cut_pick_ = nullptr;
    cut_pick_ended_ = nullptr;
    pick_press_.reset();
    controls_.SetAreaCursor(AreaCursor::Normal);
    // Replaces the instruction line with the read-out for the release point.
    ShowReadout(ReadoutText(x, y));
    done(column, row, direction);
}

}  // namespace karvento
