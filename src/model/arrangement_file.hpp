// SPDX-License-Identifier: GPL-3.0-or-later
// Arrangement files (.kvt): UTF-8 text, optional header lines "key value"
// (a line starting with a letter that is no cell's), comment lines starting
// with '#', blank lines, then one line per row of cells, top row first:
//   '.' Iso   '+' Plus   '-' Minus   '1' Wid1   '2' Wid2
//   'A' … 'H' the lettered terminals
// The header keys:
//   sheet1   sheet resistance of material 1 in ohm per square ("100", "4k7",
//            "10k", "2.5M"); 1 when absent
//   sheet2   that of material 2; 10 when absent
//   rsheet2  that of material 2, one of 0.1 0.2 0.25 0.5 1.0 2.0 4.0 5.0 10
//            (the older key; not together with sheet2)
//   pitch    side of a cell in micrometres
//   origin   "X,Y": where the lower-left corner of the grid lies in the
//            drawing it was imported from, in micrometres (0,0 when absent)
//   raster   side of a cell on the screen in pixels, 16, 20, …, 60
//   lines    number of equipotential lines, 5, 10, …, 25
// the title block of the report, each the rest of its line (blanks
// inside kept, blanks at either end dropped), written only when not empty:
//   project  part  revision  author
// and those of the substrate for self-heating (substrate_header.hpp).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/arrangement.hpp"
#include "model/substrate_header.hpp"

namespace karvento {

// The report's title block as the file keeps it.
struct FileTitle {
    std::string project, part, revision, author;
    friend bool operator==(const FileTitle&, const FileTitle&) = default;
};

// What a file holds: its grid of columns × rows cells and its settings.
struct ArrangementFile {
    FileTitle title;
    Extended sheet1 = kStartupSheet1;   // ohm per square
    Extended sheet2 = kStartupSheet2;
    std::optional<Extended> pitch_um;  // absent when the file gives none
    double origin_x_um = 0, origin_y_um = 0;   // the grid's lower-left corner in its drawing
    int raster = 40;
    int lines = 10;
    SubstrateHeader substrate;  // where self-heating mounts the film
    int columns = 0;
    int rows = 0;
    std::vector<Material> cells;  // rows × columns, top row first as in the file

    // Cell (column, row) with rows counted from the bottom, as in quad.
    Material at(int column, int row) const { return cells[static_cast<std::size_t>(rows - 1 - row) * columns + column]; }
};

// what() is "FILE:LINE:COLUMN: what is wrong", or "FILE: what is wrong"
// for the file as a whole (line and column 0 then); `german` says what is
// wrong in German, for the desktop program, without file and position.
class ArrangementError : public std::runtime_error {
public:
    ArrangementError(const std::string& file, int line, int column, const std::string& message,
                     const std::string& german);
    ArrangementError(const std::string& file, const std::string& message, const std::string& german);
    int line, column;
    std::string german;
};

// How large a file may be. The default is what the exact calculation and the
// desktop program hold; the analysis solver takes larger grids.
struct FileLimits {
    int columns = kMaxNx;
    int rows = kMaxNy;
    std::size_t bytes = std::size_t{1} << 20;
};
// Grids for the analysis solver only.
inline constexpr FileLimits kLargeFileLimits{4000, 4000, std::size_t{64} << 20};

ArrangementFile ParseArrangement(std::string_view text, const std::string& file_name, const FileLimits& limits = {});
ArrangementFile ReadArrangementFile(const std::string& path, const FileLimits& limits = {});

// The arrangement of a file: its bottom row is row 0 and its first column
// column 0 of quad, everything else Iso; raster, line count, sheet
// resistances and cell size from the file (100 µm when it gives none).
Arrangement ToArrangement(const ArrangementFile& file);

// The text of a file holding the nx × ny cells of the arrangement (the
// visible grid) with the header lines for the sheet resistances (rsheet2
// alone while material 1 is at 1 ohm per square and material 2 at a value
// of its list, as older files have it; else sheet1 and sheet2), raster, line
// count and cell size. Reading it back gives the same arrangement. Throws
// std::invalid_argument when the edge conductance of material 2 is not the
// one its sheet resistances give.
std::string FormatArrangementFile(const Arrangement& arrangement, int nx, int ny);
// The same with the title block's header lines (those that are not empty).
std::string FormatArrangementFile(const Arrangement& arrangement, int nx, int ny, const FileTitle& title);

// The text of a file holding the file's grid and settings, of any size the
// file has: reading it back (with limits that admit the grid) gives the
// same grid and settings.
std::string FormatArrangementFile(const ArrangementFile& file);

}  // namespace karvento
