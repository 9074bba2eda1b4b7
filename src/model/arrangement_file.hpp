// Arrangement files (.kvt): UTF-8 text, optional header lines "key value"
// (rsheet2, raster, lines), comment lines starting with '#', blank lines,
// then one line per row of cells, top row first:
//   '.' Iso   '+' Plus   '-' Minus   '1' Wid1   '2' Wid2
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/arrangement.hpp"

namespace karvento {

// What a file holds: its grid of columns × rows cells and its settings.
struct ArrangementFile {
    int sheet_index = kStartupSheetResistanceIndex;  // into kSheetResistances
    int raster = 40;
    int lines = 10;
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

inline constexpr std::size_t kMaxArrangementFileSize = 1 << 20;

ArrangementFile ParseArrangement(std::string_view text, const std::string& file_name);
ArrangementFile ReadArrangementFile(const std::string& path);

// The arrangement of a file: its bottom row is row 0 and its first column
// column 0 of quad, everything else Iso; raster, line count and the sheet
// resistance of material 2 from the file.
Arrangement ToArrangement(const ArrangementFile& file);

// The text of a file holding the nx × ny cells of the arrangement (the
// visible grid) with the header lines for raster, second sheet resistance
// and line count. Reading it back gives the same arrangement. Throws
// std::invalid_argument when the sheet resistance of material 2 is none of
// the selectable ones.
std::string FormatArrangementFile(const Arrangement& arrangement, int nx, int ny);

}  // namespace karvento
