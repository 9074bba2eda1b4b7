// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the resistance report.
#pragma once

#include <string>

#include "model/arrangement.hpp"

namespace karvento {

// "Bei der aktuellen Anordnung\r...\r\r   R_ges = " and the value in Ohm
// (up to 1000) or kOhm, locale-independent; "\r" marks a line break.
std::string ResistanceMessage(Extended r_total);

}  // namespace karvento
