// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the explanatory window Form2: the explanation in Memo1 and
// the red warning about the electrodes in Memo2, one string per line.
#pragma once

#include <string>
#include <vector>

namespace karvento {

const std::vector<std::string>& Memo1Lines();
const std::vector<std::string>& Memo2Lines();

// Index of the first of the empty lines of Memo1 that Memo2 covers.
int Memo1WarningLine();

}  // namespace karvento
