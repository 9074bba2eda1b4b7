// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/unit_option.hpp"

#include <charconv>

#include "model/format.hpp"

namespace karvento::cli {

CLI::Validator InUnit(const UnitSpelling& unit)
{
    // The validator keeps a pointer to the unit, not a copy, so the unit must outlive every parse
    // that runs it.
    const UnitSpelling* u = &unit;
    return CLI::Validator(
        [u](std::string& text) -> std::string {
            const auto parsed = ParseAmount(text, *u, DecimalMarks::Point);
            if (const double* value = std::get_if<double>(&parsed)) {
                // The shortest text that reads back as the same double.
                char buffer[32];
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
                // The option's text is replaced by the plain number, so CLI11 then converts it as
                // if a plain number had been given.
                text.assign(buffer, end);
                return {};
            }
            const AmountError& error = std::get<AmountError>(parsed);
            const std::string given = "\"" + Excerpt(text) + "\"";
            switch (error.problem) {
            case AmountProblem::NotANumber: return given + " is not a finite number";
            case AmountProblem::PrefixNeedsUnit:
                return given + ": write the unit after the prefix (" + UnitNames(*u) + "); a plain number is in the "
                       "unit the option names";
            // UnknownUnit falls through to the messages below, which differ by whether the unit
            // has any spellings.
            case AmountProblem::UnknownUnit: break;
            }
            // A unit with no names accepts only plain numbers, so any suffix means the text is
            // simply not a number.
            if (u->names.size() == 0) return given + " is not a number";
            return given + ": unknown unit \"" + Excerpt(error.suffix) + "\" (" + UnitNames(*u) + ")";
        },
        "", "unit");
}

void PlainNumbersOnly(CLI::App& app)
{
    for (CLI::Option* option : app.get_options()) {
        try {
            // get_validator throws OptionNotFound for an option without a "unit" validator, and
            // those options are skipped.
            option->get_validator("unit")->active(false);
        } catch (const CLI::OptionNotFound&) {
        }
    }
}

}  // namespace karvento::cli
