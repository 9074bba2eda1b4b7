// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis_result.hpp"

#include "model/messages.hpp"

namespace karvento {

namespace {

// IdOf maps each problem to its message one to one, so the English and German texts below always
// describe the same problem.
MessageId IdOf(AnalysisProblem problem)
{
    // The switch has no default, so every enumerator needs its own case here.
    switch (problem) {
    case AnalysisProblem::Arrangement: return MessageId::AnalysisArrangement;
    case AnalysisProblem::Potentials: return MessageId::AnalysisPotentials;
    case AnalysisProblem::NoCurrent: return MessageId::AnalysisNoCurrent;
    case AnalysisProblem::NoResistivePath: return MessageId::AnalysisNoResistivePath;
    case AnalysisProblem::CellSize: return MessageId::AnalysisCellSize;
    case AnalysisProblem::Current: return MessageId::AnalysisCurrent;
    case AnalysisProblem::Voltage: return MessageId::AnalysisVoltage;
    case AnalysisProblem::Power: return MessageId::AnalysisPower;
    case AnalysisProblem::PowerLimit: return MessageId::AnalysisPowerLimit;
    case AnalysisProblem::PeakSize: return MessageId::AnalysisPeakSize;
    case AnalysisProblem::Tcr1: return MessageId::AnalysisTcr1;
    case AnalysisProblem::Tcr2: return MessageId::AnalysisTcr2;
    case AnalysisProblem::OutOfRange: return MessageId::AnalysisOutOfRange;
    case AnalysisProblem::Conductivity: return MessageId::AnalysisConductivity;
    case AnalysisProblem::Thickness: return MessageId::AnalysisThickness;
    case AnalysisProblem::HeatTransfer: return MessageId::AnalysisHeatTransfer;
    case AnalysisProblem::Ambient: return MessageId::AnalysisAmbient;
    case AnalysisProblem::Reference: return MessageId::AnalysisReference;
    case AnalysisProblem::ColdSheet: return MessageId::AnalysisColdSheet;
    case AnalysisProblem::SweepRange: return MessageId::AnalysisSweepRange;
    case AnalysisProblem::Zone: return MessageId::AnalysisZone;
    case AnalysisProblem::SubstrateSize: return MessageId::AnalysisSubstrateSize;
    case AnalysisProblem::Adhesive: return MessageId::AnalysisAdhesive;
    case AnalysisProblem::Termination: return MessageId::AnalysisTermination;
    case AnalysisProblem::TemperatureLimit: return MessageId::AnalysisTemperatureLimit;
    case AnalysisProblem::ModelRange: return MessageId::AnalysisModelRange;
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it falls back to the Arrangement message instead of returning nothing.
    return MessageId::AnalysisArrangement;
}

}  // namespace

// Both text functions only choose the language; the sentence and the lifetime of the pointer come
// from PlainText.
const char* EnglishText(AnalysisProblem problem) { return PlainText(IdOf(problem), Language::English); }

const char* GermanText(AnalysisProblem problem) { return PlainText(IdOf(problem), Language::German); }

}  // namespace karvento
