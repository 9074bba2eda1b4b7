// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/heat_arguments.hpp"

#include "cli/unit_option.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/format.hpp"

namespace karvento::cli {

namespace {

// A null pointer, meaning the option was never added, counts as not given, just like an option
// that is absent from the command line.
bool Given(const CLI::Option* option) { return option != nullptr && option->count() > 0; }

// A whole string as a number of type T, or nothing.
template <typename T>
std::optional<T> Number(std::string_view text)
{
    T value{};
    // from_chars accepts no leading spaces or '+'. For doubles it does accept "inf" and "nan".
    // Empty text and out-of-range numbers both set an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text. For example, "12x" would otherwise parse as 12.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The parts of `text` between `separator`s.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    // Always returns at least one part. Empty text gives one empty part, and "a::b" gives "a", "",
    // "b", so callers can count parts to check the shape. For example, "1,2:3,4" split at ':'
    // gives "1,2" and "3,4".
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // When no separator follows, a length of npos takes the rest of the text.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// Needs exactly two corners of exactly two non-negative integers each, and puts no upper bound on
// them. RunHeat refuses a zone that covers no cell.
std::optional<CellRect> ParseZone(const std::string& text)
{
    const std::vector<std::string_view> corners = Split(text, ':');
    if (corners.size() != 2) return std::nullopt;
    // Holds x0, y0, x1, y1 in that order: corner c's value k is stored at 2*c + k.
    int v[4];
    for (int c = 0; c < 2; ++c) {
        const std::vector<std::string_view> xy = Split(corners[static_cast<std::size_t>(c)], ',');
        if (xy.size() != 2) return std::nullopt;
        for (int k = 0; k < 2; ++k) {
            const auto n = Number<int>(xy[static_cast<std::size_t>(k)]);
            if (!n || *n < 0) return std::nullopt;
            v[2 * c + k] = *n;
        }
    }
    // Normalises the corners, so the rectangle's first corner is the smaller one. For example,
    // "5,2:1,7" gives 1,2 to 5,7.
    return CellRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// For example, "10:100:5" gives p0 10, p1 100 and n 5. Input such as "100:10:5", "0:0:2" or
// "1:2:1" is rejected. The path is left empty; Check fills it in.
std::optional<HeatSweepRequest> ParsePowerSweep(const std::string& text)
{
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() != 3) return std::nullopt;
    const auto p0 = Number<double>(parts[0]), p1 = Number<double>(parts[1]);
    const auto n = Number<int>(parts[2]);
    // The isfinite tests are needed because from_chars accepts "inf" and "nan". A NaN would pass
    // *p1 <= *p0, since any comparison with NaN is false. The checks require 0 <= P0 < P1 and 2 to
    // 10000 powers.
    if (!p0 || !p1 || !n || !std::isfinite(*p0) || !std::isfinite(*p1) || *p0 < 0 || *p1 <= *p0 || *n < 2 || *n > 10000)
        return std::nullopt;
    return HeatSweepRequest{*p0, *p1, *n, {}};
}

// Values go straight into the members. Options whose default must be told apart from a given value
// keep their CLI::Option*, so Check can ask Given().
void HeatArguments::Add(CLI::App& app)
{
    const std::string group = "Self-heating";
    // pitch starts at 0 and is never used unless given; Check takes the file's pitch otherwise.
    pitch_option = app.add_option("--pitch", pitch,
                                  "side of a cell on the substrate in micrometres (default: the file's pitch, else "
                                  "100)")
                       ->type_name("UM")
        ->transform(InUnit(units::kMicrometre))
                       ->group(group);
    // Bound straight into `substrate`, which Check copies whole into the request. Its defaults
    // come from Substrate's own initialisers.
    app.add_option("--substrate-k", substrate.conductivity_w_per_mk,
                   "thermal conductivity of the substrate in W/mK (default 24: 96 % alumina)")
        ->type_name("W/mK")
        ->transform(InUnit(units::kWattPerMetreKelvin))
        ->group(group);
    app.add_option("--substrate-thickness", substrate.thickness_um,
                   "thickness of the substrate in micrometres (default 635)")
        ->type_name("UM")
        ->transform(InUnit(units::kMicrometre))
        ->group(group);
    // Kept as raw text and read in Check by ReadSubstrateLine, the same reader the file's
    // substrate lines go through.
    substrate_option = app.add_option("--substrate", substrate_size,
                                      "the substrate: WxH in millimetres with the drawing on it, or 'drawing' (the "
                                      "drawing area with adiabatic edges); default: the file's substrate line, else "
                                      "25.4x25.4 (with --mounting board: the drawing is the chip)")
                           ->type_name("WxH|drawing")
                           ->group(group);
    offset_option = app.add_option("--substrate-offset", substrate_offset,
                                   "where the drawing (the rectangle of its painted cells) lies on the substrate: its "
                                   "lower left corner in millimetres (default: the file's line, else centred)")
                        ->type_name("X,Y")
                        ->group(group);
    mounting_option = app.add_option("--mounting", mounting,
                                     "how the substrate loses its heat: air (both faces with --h), sink (the lower face "
                                     "bonded to a carrier at the ambient through the adhesive; the upper face h/2) or "
                                     "board (a chip: each termination to the board at the ambient through "
                                     "--termination-r, both faces with --h); default: the file's line, else air")
                          ->type_name("air|sink|board")
                          ->group(group);
    app.add_option("--h", substrate.heat_transfer_w_per_m2k,
                   "heat transfer coefficient to the ambient in W/m^2K, both faces together (default 20: free air, "
                   "about 10 per face from convection and radiation)")
        ->type_name("W/m2K")
        ->transform(InUnit(units::kWattPerSquareMetreKelvin))
        ->group(group);
    app.add_option("--adhesive-thickness", substrate.adhesive_thickness_um,
                   "with --mounting sink: thickness of the adhesive layer in micrometres (default 50)")
        ->type_name("UM")
        ->group(group);
    app.add_option("--adhesive-k", substrate.adhesive_conductivity_w_per_mk,
                   "with --mounting sink: thermal conductivity of the adhesive in W/mK (default 1)")
        ->type_name("W/mK")
        ->group(group);
    app.add_option("--termination-r", substrate.termination_k_per_w,
                   "with --mounting board: thermal resistance from each termination's electrode to the board in K/W "
                   "(default 100: solder joint, pad and board of a 1206 chip)")
        ->type_name("K/W")
        ->group(group);
    app.add_option("--t-limit", t_limit,
                   "limit temperature of the film in degrees Celsius (default 300): a hotter steady state is reported "
                   "as exceeding it and the run exits with 4; above 1000 the film would be destroyed and no steady "
                   "state is reported")
        ->type_name("C")
        ->group(group);
    app.add_option("--ambient", substrate.ambient_c, "ambient temperature in degrees Celsius (default 25)")
        ->type_name("C")
        ->transform(InUnit(units::kCelsius))
        ->group(group);
    app.add_option("--reference", reference,
                   "temperature at which the sheet resistances and TCRs hold, degrees Celsius (default 25)")
        ->type_name("C")
        ->transform(InUnit(units::kCelsius))
        ->group(group);
    // Raw text, parsed by ParseZone in Check.
    zone_option = app.add_option("--zone", zone,
                                 "heated zone X0,Y0:X1,Y1 (cells, corners included, x from the left and y from the "
                                 "bottom from 0): the report adds its mean temperature and uniformity")
                      ->type_name("X0,Y0:X1,Y1")
                      ->group(group);
    temperature_option = app.add_option("--temperature", temperature,
                                        "also write every cell as CSV: x,y,material,t_c,q_w_per_mm2 (the steady "
                                        "state's temperature and the film's power density)")
                             ->type_name("OUT.csv")
                             ->group(group);
    // expected(2) takes two values per use: sweep[0] is P0:P1:N and sweep[1] the CSV path.
    sweep_option = app.add_option("--sweep", sweep,
                                  "also solve N powers evenly from P0 to P1 milliwatts and write R against the drive "
                                  "as CSV: p_mw,i_ma,v_v,r_ohm,t_max_c,u (up to runaway under the drive given)")
                       ->expected(2)
                       ->type_name("P0:P1:N OUT.csv")
                       ->group(group);
}

// The size check guards sweep[1] when the option is counted but does not hold two values.
void HeatArguments::AddOutputs(std::vector<OutputFile>& outputs) const
{
    if (Given(temperature_option)) outputs.push_back({"--temperature", temperature});
    if (Given(sweep_option) && sweep.size() == 2) outputs.push_back({"--sweep", sweep[1]});
}

// Steps stop at the first problem and return its text. `request` may be left partly filled then,
// so callers should use it only when nullopt comes back.
std::optional<std::string> HeatArguments::Check(std::optional<OperatingPoint> drive, std::optional<double> tcr1,
                                                std::optional<double> tcr2, double file_pitch_um,
                                                const SubstrateHeader& file, HeatRequest& request) const
{
    if (!drive) return std::string("heat needs a drive: --current, --voltage or --power");
    if (const auto problem = CheckDrive(*drive)) return std::string(EnglishText(*problem));
    request.drive = *drive;
    // With no --pitch, the file's pitch is used. The help's default of 100 is not applied here, so
    // file_pitch_um must already include it.
    request.input.cell_size_um = Given(pitch_option) ? pitch : file_pitch_um;
    request.input.substrate = substrate;
    // A copy of the file's substrate lines; each given option overwrites its own line, so unset
    // ones keep the file's value.
    SubstrateHeader where = file;
    // The drawing flag and size are cleared before reading, so a file's "drawing" or size cannot
    // survive beside a new --substrate value.
    if (Given(substrate_option)) {
        where.drawing_area = false;
        where.size_mm.reset();
        if (!ReadSubstrateLine("substrate", substrate_size, where))
            return "--substrate \"" + Excerpt(substrate_size) + "\" is not WxH (millimetres, up to 1000) or drawing";
    }
    if (Given(offset_option) && !ReadSubstrateLine("substrate-offset", substrate_offset, where))
        return "--substrate-offset \"" + Excerpt(substrate_offset) + "\" is not X,Y (millimetres, 0 to 1000)";
    if (Given(mounting_option) && !ReadSubstrateLine("mounting", mounting, where))
        return "--mounting \"" + Excerpt(mounting) + "\" is not air, sink or board";
    // The merged lines become the request's area, replacing whatever `substrate` held there.
    SubstrateArea& area = request.input.substrate.area;
    area.drawing_area = where.drawing_area;
    area.size_mm = where.size_mm;
    area.offset_mm = where.offset_mm;
    // No mounting from either source means air. Any string other than sink or board also maps to
    // Air.
    const std::string m = where.mounting.value_or("air");
    request.input.substrate.mounting = m == "sink" ? Mounting::Sink : m == "board" ? Mounting::Board : Mounting::Air;
    request.input.t_limit_c = t_limit;
    request.input.reference_c = reference;
    // A TCR that is not given counts as 0.
    request.input.tcr = {tcr1.value_or(0.0), tcr2.value_or(0.0)};
    if (Given(zone_option)) {
        request.zone = ParseZone(zone);
        if (!request.zone) return "--zone \"" + Excerpt(zone) + "\" is not X0,Y0:X1,Y1 (cells, from 0)";
    }
    // Copied even when --temperature is absent, in which case it stays empty.
    request.temperature_path = temperature;
    if (Given(sweep_option)) {
        // at() cannot run past the end here when CLI11 has enforced expected(2).
        request.sweep = ParsePowerSweep(sweep.at(0));
        if (!request.sweep)
            return "--sweep \"" + Excerpt(sweep.at(0)) + "\" is not P0:P1:N (milliwatts, 0 <= P0 < P1, 2 to 10000 powers)";
        // The path is attached only after the numbers parse, since ParsePowerSweep leaves it
        // empty.
        request.sweep->path = sweep.at(1);
    }
    return std::nullopt;
}

// The help's description of the thermal model and of when a steady state is reported.
const char* const kHeatFooter =
    "Self-heating: the drawing (the rectangle of its painted cells) lies on a substrate of its own size (default "
    "25.4 x 25.4 mm alumina, 0.635 mm, the drawing centred), solved as a whole: outside the drawing its cells grow "
    "geometrically towards the adiabatic edges. Its lateral conductance k*t carries heat between neighbouring "
    "cells; each cell loses heat as the mounting says (air: h of both faces; sink: through the substrate and the "
    "adhesive to a carrier at the ambient; board: each termination through --termination-r). Each resistive cell's sheet "
    "resistance follows its temperature, R_s0*(1 + TCR*(T - reference)); the electrical and thermal solves are "
    "coupled until R changes by less than 1e-9. A steady state is reported only when it is stable under the "
    "drive: at a constant current (positive TCR) or voltage (negative TCR) above a limit none exists, and the "
    "report says 'thermal runaway' with the largest stable drive and exits with 1 (the sweep file and the JSON "
    "are still written). Uniformity U = (T_max - T_min)/(T_mean - T_ambient).";

}  // namespace karvento::cli
