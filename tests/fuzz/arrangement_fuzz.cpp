// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any byte sequence is either a valid arrangement or an
// ArrangementError (positioned, or about the file as a whole), never a
// crash; a valid one always converts, and writing it gives the same file
// back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/arrangement_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace karvento;
    try {
        const ArrangementFile f = ParseArrangement(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.kvt");
        if (f.columns < 1 || f.rows < 1 || f.cells.size() != static_cast<std::size_t>(f.columns) * f.rows) __builtin_trap();
        const Arrangement a = ToArrangement(f);
        if (!(ToArrangement(ParseArrangement(FormatArrangementFile(a, f.columns, f.rows), "again")) == a)) __builtin_trap();
    } catch (const ArrangementError& e) {
        if ((e.line < 1 || e.column < 1) && (e.line != 0 || e.column != 0)) __builtin_trap();
    }
    return 0;
}
