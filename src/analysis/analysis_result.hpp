// SPDX-License-Identifier: GPL-3.0-or-later
// What an analysis hands back: its value, or the reason it refused, with the
// reason's text in English (command line) and German (desktop program).
#pragma once

#include <utility>
#include <variant>

namespace karvento {

enum class AnalysisProblem {
    Arrangement,      // the film's shape or conductances do not make sense
    Potentials,       // wrong number of corner potentials, or one not finite
    NoCurrent,        // all potentials equal: nothing flows
    NoResistivePath,  // the current does not pass through resistive film
    CellSize,         // not a finite number > 0
    Current,          // not a finite number > 0
    Voltage,          // not a finite number > 0
    Power,            // not a finite number > 0
    PowerLimit,       // not a finite number ≥ 0
    PeakSize,         // not a finite number > 0
    Tcr1,             // not a finite number
    Tcr2,             // not a finite number
    OutOfRange,       // valid inputs whose figures do not fit a double
    Conductivity,     // substrate's thermal conductivity: not a finite number > 0
    Thickness,        // substrate's thickness: not a finite number > 0
    HeatTransfer,     // heat transfer coefficient: not a finite number > 0
    Ambient,          // ambient temperature: not finite, or not above −273.15 °C
    Reference,        // reference temperature of the sheet resistances: likewise
    ColdSheet,        // a sheet resistance not positive at the ambient (TCR and temperatures)
    SweepRange,       // a power sweep without 0 ≤ P0 < P1 and 2 points or more
    Zone,             // a heated zone that misses the grid
    SubstrateSize,    // a substrate smaller than the drawing, or the drawing placed off it
    Adhesive,         // the adhesive layer under a substrate on a carrier: thickness or conductivity not > 0
    Termination,      // a termination's thermal resistance not a finite number > 0
    TemperatureLimit, // the limit temperature: not finite, or not above the ambient
    ModelRange,       // the substrate conducts so much better than it loses heat that no temperature can be computed
};

// One sentence each, without a line break.
const char* EnglishText(AnalysisProblem problem);
const char* GermanText(AnalysisProblem problem);

template <typename T>
class AnalysisResult {
public:
    AnalysisResult(T value) : data_(std::move(value)) {}
    AnalysisResult(AnalysisProblem problem) : data_(problem) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok(); otherwise std::bad_variant_access.
    const T& value() const { return std::get<0>(data_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Only when !ok(); otherwise std::bad_variant_access.
    AnalysisProblem problem() const { return std::get<1>(data_); }

private:
    std::variant<T, AnalysisProblem> data_;
};

}  // namespace karvento
