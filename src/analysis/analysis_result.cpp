// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_result.hpp"

#include <cstddef>
#include <iterator>

namespace karvento {

namespace {

struct Texts {
    const char* english;
    const char* german;
};

// In the order of AnalysisProblem.
constexpr Texts kTexts[] = {
    // Arrangement
    {"The arrangement is inconsistent (grid size or material conductances).",
     "Die Anordnung ist unstimmig (Rastergröße oder Leitwerte der Materialien)."},
    // Potentials
    {"The potentials do not belong to this arrangement or are not finite.",
     "Die Potentiale gehören nicht zu dieser Anordnung oder sind keine endlichen Zahlen."},
    // NoCurrent
    {"No current flows: all potentials are equal.",
     "Es fließt kein Strom: alle Potentiale sind gleich."},
    // NoResistivePath
    {"The current does not flow through resistive film; the layout has no temperature coefficient.",
     "Der Strom fließt nicht durch Widerstandsschicht; die Anordnung hat keinen Temperaturkoeffizienten."},
    // CellSize
    {"The cell size must be a finite number greater than 0 (micrometres).",
     "Die Zellgröße muss größer als 0 sein (in µm)."},
    // Current
    {"The current must be a finite number greater than 0 (milliamperes).",
     "Der Strom muss größer als 0 sein (in mA)."},
    // Voltage
    {"The voltage must be a finite number greater than 0 (volts).",
     "Die Spannung muss größer als 0 sein (in V)."},
    // Power
    {"The power must be a finite number greater than 0 (milliwatts).",
     "Die Leistung muss größer als 0 sein (in mW)."},
    // PowerLimit
    {"The power density limit must be a finite number of at least 0 (W/mm^2).",
     "Die Grenze der Leistungsdichte darf nicht negativ sein (in W/mm²)."},
    // Tcr1
    {"The temperature coefficient of material 1 must be a finite number (ppm/K).",
     "Der Temperaturkoeffizient von Material 1 muss eine Zahl sein (in ppm/K)."},
    // Tcr2
    {"The temperature coefficient of material 2 must be a finite number (ppm/K).",
     "Der Temperaturkoeffizient von Material 2 muss eine Zahl sein (in ppm/K)."},
    // OutOfRange
    {"The figures are too large to represent; check the cell size and the operating point.",
     "Die Ergebnisse sind zu groß; bitte Zellgröße und Betriebspunkt prüfen."},
};
static_assert(std::size(kTexts) == static_cast<std::size_t>(AnalysisProblem::OutOfRange) + 1,
              "one pair of texts for every problem");

const Texts& TextsOf(AnalysisProblem problem)
{
    static constexpr Texts kUnknown{"Unknown problem.", "Unbekanntes Problem."};
    const auto k = static_cast<std::size_t>(problem);
    return k < std::size(kTexts) ? kTexts[k] : kUnknown;
}

}  // namespace

const char* EnglishText(AnalysisProblem problem) { return TextsOf(problem).english; }

const char* GermanText(AnalysisProblem problem) { return TextsOf(problem).german; }

}  // namespace karvento
