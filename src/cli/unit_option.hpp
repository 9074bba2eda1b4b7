// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric options written as a designer writes them: "--target 10k",
// "--power 250mW", "--pitch 0.1mm". A plain number keeps the option's unit.
#pragma once

#include <CLI/CLI.hpp>

#include "model/si_number.hpp"

namespace karvento::cli {

// A transform that rewrites the option's text to the plain number in the
// option's unit, or refuses it with a message that names the units. The
// unit must outlive the parse (the program's units are constants).
CLI::Validator InUnit(const UnitSpelling& unit);

// Turns those transforms off again: karvento-solve reads plain numbers, with
// the messages it has always given.
void PlainNumbersOnly(CLI::App& app);

}  // namespace karvento::cli
