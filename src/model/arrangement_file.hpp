// Arrangement files (.kvt): UTF-8 text, optional header lines "key value"
// (rsheet2, raster, lines), comment lines starting with '#', blank lines,
// then one line per row of cells, top row first:
//   '.' Iso   '+' Plus   '-' Minus   '1' Wid1   '2' Wid2
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.hpp"

namespace karvento {

struct Arrangement {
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
// for the file as a whole (line and column 0 then).
class ArrangementError : public std::runtime_error {
public:
    ArrangementError(const std::string& file, int line, int column, const std::string& message);
    ArrangementError(const std::string& file, const std::string& message);
    int line, column;
};

inline constexpr std::size_t kMaxArrangementFileSize = 1 << 20;

Arrangement ParseArrangement(std::string_view text, const std::string& file_name);
Arrangement ReadArrangementFile(const std::string& path);

// Puts the arrangement into the state: raster, line count, sheet resistance
// of material 2, grid size, cells (everything else Iso), material flags.
void ApplyArrangement(const Arrangement& arrangement, State& s);

}  // namespace karvento
