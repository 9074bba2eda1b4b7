// SPDX-License-Identifier: GPL-3.0-or-later
// The messages that both programs show, in one catalogue: each has an id and
// its English text (command line) and German text (desktop program). A text
// may hold the placeholders {1}, {2}, … for the arguments of Text().
//
// A program picks one language per output stream: the desktop program is
// German, karvento-cli's human output English, and karvento-solve keeps the
// German reports and refusals it has always printed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace karvento {

enum class Language { English, German };

enum class MessageId {
    // Refused calculations, by CalcOutcome ("\r" marks a line break).
    ShortCircuit,
    MissingPlus,
    MissingMinus,
    PlusRegions,
    MinusRegions,
    NoResistance,
    NoConduction,
    Singular,

    // The analysis solver's view of the film, by FilmStatus.
    FilmNoPositiveElectrode,
    FilmNoNegativeElectrode,
    FilmElectrodesTouch,
    FilmNoConductingPath,
    FilmNotComputed,

    // The drawn shape where the grid conducts through a corner point.
    ShapeCornerContact,        // {1}, {2} the two cells, "(x, y)"
    ShapeIgnoredFilm,          // {1} "3 cells", {2}, {3} the cells of the first corner

    // Inputs and figures of the analyses, by AnalysisProblem.
    AnalysisArrangement,
    AnalysisPotentials,
    AnalysisNoCurrent,
    AnalysisNoResistivePath,
    AnalysisCellSize,
    AnalysisCurrent,
    AnalysisVoltage,
    AnalysisPower,
    AnalysisPowerLimit,
    AnalysisPeakSize,
    AnalysisTcr1,
    AnalysisTcr2,
    AnalysisOutOfRange,

    // Arrangement files: what is wrong, without file and position.
    FileNoGrid,                // no row of cells
    FileNulByte,               //
    FileNotUtf8,               //
    FileHeaderAfterGrid,       //
    FileUnknownHeader,         // {1} key
    FileHeaderWithoutValue,    // {1} key
    FileTextAfterValue,        // {1} key
    FileHeaderTwice,           // {1} key
    FileBadSheet,              // {1} value, {2} the spellings allowed
    FileBadRaster,             // {1} value
    FileBadLines,              // {1} value
    FileUnknownCharacter,      // {1} character
    FileTooManyColumns,        // {1} limit
    FileRowLonger,             // {1} cells of the first row
    FileRowShorter,            // {1} cells of this row, {2} of the first
    FileTooManyRows,           // {1} limit
    FileTooLarge,              // {1} MiB
    FileIsDirectory,           //
    FileReadError,             //
    FileBadSheetValue,         // {1} key, {2} value
    FileSheetRange,            // {1} key, {2} value
    FileSheetRatio,            // {1} the ratio
    FileSheetTwice,            //
    FileBadPitch,              // {1} value
    FileBadSubstrate,          // {1} key, {2} value
    FileBadOrigin,             // {1} value

    // The pastes and the cell size as typed in the desktop program.
    SheetInput,
    SheetRange,
    SheetRatio,
    PitchInput,

    // Pictures and the report.
    LegendOperatingPoint,      // {1} the operating point, e.g. "I = 10 mA"

    // Layouts from CAD: reading drawings and pictures, the mapping of their
    // layers and colours to materials, the grid they become.
    ImportUnknownFormat,       // {1} file name
    ImportCannotRead,          // {1} file name, {2} reason
    ImportTooLarge,            // {1} MiB
    ImportDxfBinary,           //
    ImportDxfLineTooLong,      // {1} line, {2} characters
    ImportDxfCount,            // {1} line, {2} count
    ImportDxfUnreadable,       // {1} reason
    ImportSvgUnreadable,       //
    ImportBitmapUnreadable,    //
    ImportDxfBadNumber,        // {1} line, {2} the value
    ImportTooManyPoints,       // {1} the limit
    ImportNestingTooComplex,   // {1} the limit
    ImportSvgTooComplex,       // {1} elements, {2} levels
    ImportIgnored,             // {1} what was left out
    ImportBitmapTooLarge,      // {1} {2} pixels, {3} the limit
    ImportBitmapTooDetailed,   // {1} the limit
    ImportNoShapes,            //
    ImportUnmapped,            // {1} the keys, each named by ImportKey…
    ImportKeyLayer,            // {1} layer name
    ImportKeyColour,           // {1} #rrggbb
    ImportKeyElement,          // {1} id or class
    ImportBadMapping,          // {1} text, {2} the materials
    ImportMappedTwice,         // {1} key
    ImportPriorityUnknown,     // {1} key
    ImportBadUnits,            // {1} text
    ImportBadCoordinate,       //
    ImportGridTooLarge,        // {1} {2} size in µm, {3} {4} cells, {5} {6} the limit
    ImportSummary,             // {1} {2} cells, {3} pitch, {4} {5} size in µm
    ImportFitsExact,           //
    ImportLargeOnly,           // {1} {2} the exact calculation's grid
    ImportTooLargeForWindow,   // {1} {2} cells, {3} {4} the window's grid, {5} a pitch that fits
    ImportKeptCell,            // {1} material character, {2} {3} column and row

    // Self-heating and heater design: inputs that cannot be used, runaway,
    // what a suggestion cannot do.
    AnalysisConductivity,
    AnalysisThickness,
    AnalysisHeatTransfer,
    AnalysisAmbient,
    AnalysisReference,
    AnalysisColdSheet,
    AnalysisSweepRange,
    AnalysisZone,
    AnalysisSubstrateSize,
    AnalysisAdhesive,
    AnalysisTermination,
    AnalysisTemperatureLimit,
    AnalysisModelRange,
    HeatRunaway,               // {1} the drive asked for, {2} the largest stable drive
    HeatSweepRunaway,          // {1} the largest stable power
    HeatNotMeander,            //
    HeatNoBetterWidths,        //
    HeatAboveLimit,            // {1} T_max, {2} the limit (°C)
    HeatDestroyed,             // {1} T_max (°C) of the state found, {2} the limit of the model
    // Lettered terminals, the terminal matrix and the probe.
    TerminalRegions,           // {1} terminal
    TerminalsTouch,            // {1}, {2} terminals
    FilmTerminalsTouch,        //
    MatrixTooFewTerminals,     //
    MatrixTerminalRegions,     // {1} terminal
    MatrixTerminalsTouch,      // {1}, {2} terminals
    MatrixNotConnected,        // {1}, {2} terminals
    MatrixCornerContact,       // {1}, {2} terminals, {3}, {4} the two cells, "(x, y)"
    ProbeOnInsulator,          // {1} column, {2} row
    ProbeSameConductor,        //
    ProbeTouches,              // {1} column, {2} row, {3} terminal
    ProbeContactsTouch,        //
    ProbeNotConnected,         //
    ProbeContactSize,          // {1} side of a cell
    // The hot spot averaged over a square of the peak size.
    AveragedOverSquare,        // {1} side of the square in µm
    AveragedNotSettled,        //
    AveragedNoSecondLevel,     //
    AveragedMemoryBudget,      //
    // Where the electrodes touch, under the refusal of the calculation.
    TouchingCells,             // {1} the cells, "(x, y), (x, y)"
    // A file open in the window that is no longer where it was.
    FileGone,                  // {1} the file's name

    // Not a message: the number of messages. New ones go above.
    MessageCount
};
inline constexpr std::size_t kMessageCount = static_cast<std::size_t>(MessageId::MessageCount);

// The text of a message in a language, each {k} replaced by args[k − 1]
// (a placeholder without an argument stays as it is).
std::string Text(MessageId id, Language language, std::initializer_list<std::string_view> args = {});
std::string Text(MessageId id, Language language, const std::vector<std::string>& args);

// The text of a message without placeholders, as a string of static storage.
const char* PlainText(MessageId id, Language language);

}  // namespace karvento
