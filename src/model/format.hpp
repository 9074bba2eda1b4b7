// SPDX-License-Identifier: GPL-3.0-or-later
// printf-style formatting that ignores the user's locale: the decimal
// separator is always ".".
#pragma once

#include <string>

namespace karvento {

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Likewise for the German window: every "." of the result becomes the
// decimal comma (a format for numbers only, no literal text with points).
std::string FormatGerman(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace karvento

#include <string_view>

namespace karvento {

// A message of the program, whose line breaks are "\r", with "\n" for a terminal.
std::string TerminalLines(std::string message);

// A piece of user input fit to quote in a one-line message: control
// characters written as \r, \t or \xNN, and text beyond max_characters
// (UTF-8 characters) cut off with "...".
std::string Excerpt(std::string_view text, std::size_t max_characters = 32);

}  // namespace karvento
