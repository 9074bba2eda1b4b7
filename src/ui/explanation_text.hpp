// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the explanation window: the explanation, and the red
// warning about the electrodes shown over its empty lines, one string per line.
#pragma once

#include <string>
#include <vector>

namespace karvento {

const std::vector<std::string>& ExplanationLines();
const std::vector<std::string>& WarningLines();

// Index of the first of the empty lines of the explanation that the warning covers.
int ExplanationWarningLine();

}  // namespace karvento
