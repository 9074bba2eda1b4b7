// printf-style formatting that ignores the user's locale: the decimal
// separator is always ".".
#pragma once

#include <string>

namespace karvento {

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace karvento
