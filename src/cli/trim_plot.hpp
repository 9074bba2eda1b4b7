// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a trim sweep (--plot): R and the sensitivity against the
// cut length, with English axis titles.
#pragma once

#include <optional>
#include <string>

#include "analysis/sweep.hpp"

namespace karvento::cli {

// Draws the chart of the sweep, 800 × 500 pixels, into the PNG file `path`;
// the reason when that fails. Needs a QApplication (QtSession with widgets).
std::optional<std::string> WriteTrimPlot(const SweepResult& sweep, std::optional<double> target, const std::string& path);

}  // namespace karvento::cli
