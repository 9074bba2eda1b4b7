#include "format.hpp"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <stdexcept>

namespace karvento {

namespace {

// The "C" locale, created once; uselocale switches the calling thread to it
// for the duration of one formatting call.
locale_t c_locale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) throw std::runtime_error("no C locale");
    return loc;
}

}  // namespace

std::string FormatC(const char* format, ...)
{
    const locale_t previous = uselocale(c_locale());
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    uselocale(previous);
    return text;
}

}  // namespace karvento
