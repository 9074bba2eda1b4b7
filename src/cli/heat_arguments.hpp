// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options of self-heating (karvento-cli heat): the
// substrate and its surroundings, the cell size, the heated zone and what
// is written. The drive (--current, --voltage, --power) and the materials'
// temperature coefficients (--tcr1, --tcr2) come from the current-flow
// group (figure_arguments), defined there once.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "analysis/heat.hpp"
#include "cli/outputs.hpp"
#include "model/substrate_header.hpp"

namespace karvento::cli {

// A sweep of the dissipated power: n powers evenly from p0 to p1.
struct HeatSweepRequest {
    double p0_mw = 0;
    double p1_mw = 0;
    int n = 0;
    std::string path;
};

// What the options ask for, after Check().
struct HeatRequest {
    HeatInput input;                       // cell size, substrate, TCRs, reference
    OperatingPoint drive;
    std::optional<CellRect> zone;          // --zone
    std::string temperature_path;          // --temperature CSV
    std::optional<HeatSweepRequest> sweep; // --sweep
};

struct HeatArguments {
    double pitch = 0;
    Substrate substrate;
    double reference = 25.0;
    double t_limit = 300.0;
    std::string substrate_size;    // --substrate WxH | drawing
    std::string substrate_offset;  // --substrate-offset X,Y
    std::string mounting;          // --mounting air|sink|board
    std::string zone;
    std::string temperature;
    std::vector<std::string> sweep;  // P0:P1:N and OUT.csv
    CLI::Option* pitch_option = nullptr;
    CLI::Option* substrate_option = nullptr;
    CLI::Option* offset_option = nullptr;
    CLI::Option* mounting_option = nullptr;
    CLI::Option* zone_option = nullptr;
    CLI::Option* temperature_option = nullptr;
    CLI::Option* sweep_option = nullptr;

    // Adds the options to `app` in a group of their own.
    void Add(CLI::App& app);
    // The output files given, for CheckOutputs.
    void AddOutputs(std::vector<OutputFile>& outputs) const;
    // Fills `request` from the options (the drive and TCRs as given to the
    // current-flow group, the file's cell size when --pitch is not given,
    // the file's substrate lines where no option says otherwise), or says
    // why it cannot: a value out of range, a zone or a sweep that cannot be
    // read, no drive.
    std::optional<std::string> Check(std::optional<OperatingPoint> drive, std::optional<double> tcr1,
                                     std::optional<double> tcr2, double file_pitch_um, const SubstrateHeader& file,
                                     HeatRequest& request) const;
};

// "X0,Y0:X1,Y1" (cells, both corners included, any order), or nothing.
std::optional<CellRect> ParseZone(const std::string& text);

// "P0:P1:N" in milliwatts, or nothing.
std::optional<HeatSweepRequest> ParsePowerSweep(const std::string& text);

// What the model is, for the end of the help text.
extern const char* const kHeatFooter;

}  // namespace karvento::cli
