// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.hpp"

#include "format.hpp"

namespace karvento {

std::string ResistanceMessage(Extended r_total)
{
    // Strictly above 1000 Ω the value is in kOhm with three decimals at width 6 (1500 gives "
    // 1.500 kOhm"); 1000 Ω itself stays in Ohm at width 12.
    const std::string value = r_total > 1000.0L ? FormatC("%6.3Lf", r_total / 1000.0L) + " kOhm"
                                                : FormatC("%12.3Lf", r_total) + " Ohm";
    return "Bei der aktuellen Anordnung\rhat der Ersatzwiderstand\rzwischen den Elektroden den Wert\r\r   R_ges = " +
           value;
}

}  // namespace karvento
