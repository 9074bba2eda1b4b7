// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Made on the first call and kept for the whole run; a failure to make it throws on every
    // call.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) throw std::runtime_error("no C locale");
    return loc;
}

// printf under the "C" numeric locale.
std::string FormatV(const char* format, va_list args)
{
    // uselocale changes only the calling thread's locale, so '.' is the decimal point whatever the
    // program's locale. The previous locale is restored before returning.
    const locale_t previous = uselocale(c_locale());
    va_list copy;
    va_copy(copy, args);
    // The first call only measures and uses up a va_list, hence the copy. The second call writes
    // into the string; size()+1 covers the terminator that std::string keeps. A negative length
    // gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    uselocale(previous);
    return text;
}

}  // namespace

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

std::string FormatGerman(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    // Every '.' becomes ',', including dots coming from %s arguments. For example, "%.2f" of 3.5
    // gives "3,50".
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

}  // namespace karvento

namespace karvento {

std::string TerminalLines(std::string message)
{
    // Each carriage return becomes a line feed.
    for (char& c : message)
        if (c == '\r') c = '\n';
    return message;
}

std::string Excerpt(std::string_view text, std::size_t max_characters)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // Characters are counted by UTF-8 lead bytes, since continuation bytes are 10xxxxxx. With
        // max 3, "abcd" stops at 'd' (3 == 3) and gives "abc...". Control bytes are escaped, for
        // example 0x01 becomes "\x01".
        if (!continuation && characters++ == max_characters) return out + "...";
        if (byte == '\r') out += "\\r";
        else if (byte == '\t') out += "\\t";
        else if (byte == '\n') out += "\\n";
        else if (byte < 0x20 || byte == 0x7F) out += FormatC("\\x%02X", byte);
        else out += text[i];
    }
    return out;
}

}  // namespace karvento
