// libFuzzer target: any byte sequence is either a valid arrangement or a
// positioned ArrangementError, never a crash; a valid one always applies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "model/arrangement_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto state = std::make_unique<karvento::State>();
    try {
        const karvento::Arrangement a =
            karvento::ParseArrangement(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.kvt");
        if (a.columns < 1 || a.rows < 1 || a.cells.size() != static_cast<std::size_t>(a.columns) * a.rows) __builtin_trap();
        karvento::ApplyArrangement(a, *state);
    } catch (const karvento::ArrangementError& e) {
        if (e.line < 1 || e.column < 1) __builtin_trap();
    }
    return 0;
}
