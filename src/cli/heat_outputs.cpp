// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/heat_outputs.hpp"

#include <cmath>
#include <new>

#include "cli/outputs.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"

namespace karvento::cli {

namespace {

// A drive with its unit: "12.5 mA", "3 V", "250 mW".
std::string DriveText(OperatingPoint drive)
{
    // %.6g drops trailing zeros, so 12.5 prints as "12.5 mA". A quantity outside the switch gives
    // an empty string.
    switch (drive.quantity) {
    case OperatingQuantity::CurrentMilliampere: return FormatC("%.6g mA", drive.value);
    case OperatingQuantity::VoltageVolt: return FormatC("%.6g V", drive.value);
    case OperatingQuantity::PowerMilliwatt: return FormatC("%.6g mW", drive.value);
    }
    return {};
}

// The largest stable drive to six digits, rounded down: a drive shown is
// one at which a stable steady state was found.
OperatingPoint RoundedDown(OperatingPoint drive)
{
    // Zero, negative and NaN drives come back unchanged, since log10 would be undefined for them.
    if (!(drive.value > 0)) return drive;
    // Keeps six significant digits. For example, 123.4567891 has log10 about 2.09, so the scale is
    // 10^3 and floor gives 123.456. For 0.9999996 the scale is 10^6, giving 0.999999, where %.6g
    // alone would print 1, a drive above the stable one.
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(drive.value)));
    drive.value = std::floor(drive.value * scale) / scale;
    return drive;
}

// The JSON key for each drive quantity. An unknown quantity gives an empty key.
const char* QuantityKey(OperatingQuantity q)
{
    switch (q) {
    case OperatingQuantity::CurrentMilliampere: return "current_ma";
    case OperatingQuantity::VoltageVolt: return "voltage_v";
    case OperatingQuantity::PowerMilliwatt: return "power_mw";
    }
    return "";
}

// JSON has no infinity or NaN, so those values become null.
Json Finite(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Prints the zone in --zone's own syntax, after ParseZone has normalised its corners.
std::string ZoneText(CellRect z) { return FormatC("%d,%d:%d,%d", z.c0, z.r0, z.c1, z.r1); }

}  // namespace

// The steps run in order: compute (which may refuse), cold resistance and layout, the solve at the
// drive, film and zone statistics, then the sweep. A runaway is not a refusal; it returns nullopt
// with no state. A bad_alloc at any step becomes a refusal.
std::optional<HeatRefused> RunHeat(const Film& film, HeatRun& run)
{
    HeatSolver solver;
    try {
        if (const auto refusal = solver.compute(film, run.request.input))
            return HeatRefused{refusal->input ? kExitUsage : kExitRefused, RefusalText(*refusal, Language::English)};
        run.r_cold_ohm = solver.cold_resistance();
        run.layout = solver.layout();
        run.result = solver.solve(run.request.drive, run.stop);
        // Film and zone statistics are computed only when the solve produced a state; HeatReport
        // and AddHeat read run.film only in that case.
        if (run.result.state) {
            const HeatState& s = *run.result.state;
            const double ambient = run.request.input.substrate.ambient_c;
            run.film = FilmTemperatures(film, s.temperature_c, ambient);
            if (run.request.zone) {
                run.zone = ZoneTemperatures(film, s.temperature_c, ambient, *run.request.zone);
                // A zone is checked against the film only here, after the solve; if it covers no
                // cell, that is a usage error.
                if (run.zone->cells == 0) return HeatRefused{kExitUsage, EnglishText(AnalysisProblem::Zone)};
            }
        }
        // The sweep runs even when the drive itself ran away, converting milliwatts to watts, so
        // its file can still be written.
        if (const auto& sweep = run.request.sweep)
            run.sweep = solver.sweep(sweep->p0_mw / 1000.0, sweep->p1_mw / 1000.0, sweep->n, run.request.drive.quantity);
    } catch (const std::bad_alloc&) {
        return HeatRefused{kExitRefused, "out of memory"};
    }
    return std::nullopt;
}

// Needs result.largest_stable to be set. It quotes the drive as given next to the largest stable
// one, rounded down.
std::string RunawayLine(const HeatRun& run)
{
    return Text(MessageId::HeatRunaway, Language::English,
                {DriveText(run.request.drive), DriveText(RoundedDown(*run.result.largest_stable))});
}

const char* MountingName(Mounting m)
{
    switch (m) {
    case Mounting::Air: return "air";
    case Mounting::Sink: return "sink";
    case Mounting::Board: return "board";
    }
    return "";
}

// Destroyed gives the destroyed line with the film's destruction temperature. A steady state above
// the limit gives the above-limit line. Anything else gives nothing.
std::optional<std::string> HeatLimitLine(const HeatRun& run)
{
    const HeatResult& r = run.result;
    if (r.outcome == HeatOutcome::Destroyed)
        return Text(MessageId::HeatDestroyed, Language::English, {FormatC("%.6g", r.t_max_c), FormatC("%.6g", kFilmDestroyedC)});
    if (r.outcome == HeatOutcome::Steady && r.above_limit)
        return Text(MessageId::HeatAboveLimit, Language::English, {FormatC("%.6g", r.t_max_c), FormatC("%.6g", r.t_limit_c)});
    return std::nullopt;
}

std::string SubstrateLine(const HeatInput& in, const SubstrateLayout& l)
{
    // A drawing-area substrate has no offset to report; otherwise the drawing's lower left corner
    // is given.
    std::string t = l.drawing_area ? FormatC("substrate: the drawing area, %.6g x %.6g mm, edges adiabatic", l.width_mm, l.height_mm)
                                   : FormatC("substrate: %.6g x %.6g mm, the drawing's lower left corner at %.6g, %.6g mm",
                                             l.width_mm, l.height_mm, l.offset_x_mm, l.offset_y_mm);
    t += FormatC(" (grid of %d x %d cells); mounting %s", l.grid_columns, l.grid_rows, MountingName(in.substrate.mounting));
    if (in.substrate.mounting == Mounting::Sink)
        t += FormatC(": adhesive %.6g um, %.6g W/mK", in.substrate.adhesive_thickness_um, in.substrate.adhesive_conductivity_w_per_mk);
    if (in.substrate.mounting == Mounting::Board)
        t += FormatC(": %d terminations of %.6g K/W each", l.terminations, in.substrate.termination_k_per_w);
    return t;
}

// The branches run in a fixed order: runaway, then destroyed, then a steady state. The destroyed
// branch dereferences HeatLimitLine, which always returns a line for that outcome.
std::string HeatReport(const HeatRun& run)
{
    const HeatInput& in = run.request.input;
    std::string r = FormatC("heat: cells of %.6g um on a substrate of %.6g W/mK, %.6g um thick, h = %.6g W/m^2K, "
                            "ambient %.6g C; TCR %.6g and %.6g ppm/K at %.6g C\n",
                            in.cell_size_um, in.substrate.conductivity_w_per_mk, in.substrate.thickness_um,
                            in.substrate.heat_transfer_w_per_m2k, in.substrate.ambient_c, in.tcr.wid1, in.tcr.wid2,
                            in.reference_c);
    r += SubstrateLine(in, run.layout) + '\n';
    r += FormatC("R cold: %.10g ohm (every cell at the ambient)\n", run.r_cold_ohm);
    if (run.runaway()) {
        r += RunawayLine(run) + '\n';
    } else if (run.result.outcome == HeatOutcome::Destroyed) {
        r += *HeatLimitLine(run) + '\n';
    } else if (const auto& state = run.result.state) {
        const HeatState& s = *state;
        // The change is relative to R cold. For example, 105 ohm hot against 100 ohm cold prints
        // +5 %. Amperes and watts are printed as mA and mW.
        r += FormatC("R hot: %.10g ohm (%+.4g %%) at %.6g mA, %.6g V, %.6g mW\n", s.resistance_ohm,
                     100 * (s.resistance_ohm / run.r_cold_ohm - 1), s.current_a * 1000, s.voltage_v, s.power_w * 1000);
        r += FormatC("T max: %.6g C at cell %d,%d (limit %.6g C", run.film->t_max_c, run.film->t_max_column,
                     run.film->t_max_row, run.result.t_limit_c);
        // The margin is the limit minus T max, printed only when the limit is not exceeded.
        r += run.result.above_limit ? ": exceeded)\n" : FormatC(", %.6g K below)\n", run.result.t_limit_c - run.film->t_max_c);
        r += FormatC("T mean of the film: %.6g C, uniformity U = %.4g\n", run.film->t_mean_c, run.film->uniformity);
        if (run.zone)
            r += "heated zone " + ZoneText(*run.request.zone) +
                 FormatC(": T mean %.6g C, T min %.6g C, T max %.6g C, U = %.4g\n", run.zone->t_mean_c, run.zone->t_min_c,
                         run.zone->t_max_c, run.zone->uniformity);
        r += FormatC("iterations: %d\n", run.result.iterations);
    }
    if (run.sweep) {
        // Fewer points than powers means the sweep stopped, at runaway or before destruction.
        r += FormatC("sweep: %zu of %d powers", run.sweep->points.size(), run.request.sweep->n);
        if (run.sweep->runaway && run.sweep->largest_stable_power_w)
            r += "; " + Text(MessageId::HeatSweepRunaway, Language::English,
                             {DriveText(RoundedDown({OperatingQuantity::PowerMilliwatt, *run.sweep->largest_stable_power_w * 1000}))});
        if (run.sweep->destroyed) r += FormatC("; above the last power the film would be destroyed (over %.6g C)", kFilmDestroyedC);
        r += '\n';
    }
    return r;
}

void AddHeat(Json& json, const HeatRun& run)
{
    const HeatInput& in = run.request.input;
    // The values actually used: the options merged with the file's lines and defaults.
    json["heat_inputs"] = {{"cell_size_um", in.cell_size_um},
                           {"substrate_k_w_per_mk", in.substrate.conductivity_w_per_mk},
                           {"substrate_thickness_um", in.substrate.thickness_um},
                           {"h_w_per_m2k", in.substrate.heat_transfer_w_per_m2k},
                           {"ambient_c", in.substrate.ambient_c},
                           {"reference_c", in.reference_c},
                           {"tcr1_ppm_per_k", in.tcr.wid1},
                           {"tcr2_ppm_per_k", in.tcr.wid2},
                           {"drive", {{"quantity", QuantityKey(run.request.drive.quantity)}, {"value", run.request.drive.value}}}};
    json["heat_inputs"]["mounting"] = MountingName(in.substrate.mounting);
    json["heat_inputs"]["t_limit_c"] = in.t_limit_c;
    json["heat_inputs"]["adhesive_thickness_um"] = in.substrate.adhesive_thickness_um;
    json["heat_inputs"]["adhesive_k_w_per_mk"] = in.substrate.adhesive_conductivity_w_per_mk;
    json["heat_inputs"]["termination_k_per_w"] = in.substrate.termination_k_per_w;
    json["substrate"] = {{"drawing_area", run.layout.drawing_area},
                         {"width_mm", run.layout.width_mm},
                         {"height_mm", run.layout.height_mm},
                         {"offset_x_mm", run.layout.offset_x_mm},
                         {"offset_y_mm", run.layout.offset_y_mm},
                         {"grid_columns", run.layout.grid_columns},
                         {"grid_rows", run.layout.grid_rows}};
    // Written through Finite, so a non-finite resistance becomes null.
    json["r_cold_ohm"] = Finite(run.r_cold_ohm);
    json["destroyed"] = run.result.outcome == HeatOutcome::Destroyed;
    // above_limit is written only for a steady or destroyed outcome, where a temperature was
    // compared with the limit.
    if (run.result.outcome == HeatOutcome::Steady || run.result.outcome == HeatOutcome::Destroyed)
        json["above_limit"] = run.result.above_limit;
    json["runaway"] = run.runaway();
    if (run.runaway()) {
        // The same rounding as the text report, so both show the same drive.
        const OperatingPoint stable = RoundedDown(*run.result.largest_stable);
        json["largest_stable"] = {{"quantity", QuantityKey(stable.quantity)}, {"value", stable.value}};
    } else if (const auto& state = run.result.state) {
        json["r_hot_ohm"] = Finite(state->resistance_ohm);
        json["current_a"] = Finite(state->current_a);
        json["voltage_v"] = Finite(state->voltage_v);
        json["power_w"] = Finite(state->power_w);
        json["t_max_c"] = Finite(run.film->t_max_c);
        json["t_max_cell"] = {{"x", run.film->t_max_column}, {"y", run.film->t_max_row}};
        json["t_mean_c"] = Finite(run.film->t_mean_c);
        json["uniformity"] = Finite(run.film->uniformity);
        if (run.zone)
            json["zone"] = {{"x0", run.request.zone->c0}, {"y0", run.request.zone->r0}, {"x1", run.request.zone->c1},
                            {"y1", run.request.zone->r1}, {"t_mean_c", Finite(run.zone->t_mean_c)},
                            {"t_min_c", Finite(run.zone->t_min_c)}, {"t_max_c", Finite(run.zone->t_max_c)},
                            {"uniformity", Finite(run.zone->uniformity)}};
    }
    // Written for every outcome, including runaway.
    json["iterations"] = run.result.iterations;
    if (run.sweep) {
        Json sweep = {{"powers", run.request.sweep->n}, {"points", run.sweep->points.size()}, {"runaway", run.sweep->runaway}};
        if (run.sweep->largest_stable_power_w) sweep["largest_stable_power_w"] = *run.sweep->largest_stable_power_w;
        sweep["destroyed"] = run.sweep->destroyed;
        json["sweep"] = sweep;
    }
}

// Writes the rows in y order with x inner, while the state's arrays are indexed column-major. On a
// film of 3 rows, cell (2,1) is index 2*3+1 = 7.
std::string TemperatureCsv(const Film& film, const HeatState& state, double cell_size_um)
{
    // The cell's area in mm². For example, 100 um gives 0.1 mm and 0.01 mm², so 0.002 W becomes
    // 0.2 W/mm².
    const double area_mm2 = (cell_size_um / 1000.0) * (cell_size_um / 1000.0);
    std::string csv = "x,y,material,t_c,q_w_per_mm2\n";
    for (int j = 0; j < film.rows; ++j) {
        for (int i = 0; i < film.columns; ++i) {
            const std::size_t c = static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j);
            // %.17g prints enough digits to read each double back exactly.
            csv += FormatC("%d,%d,%c,%.17g,%.17g\n", i, j, kCellCharacters[material_code(film.at(i, j))],
                           state.temperature_c[c], state.heat_w[c] / area_mm2);
        }
    }
    return csv;
}

// One line per point actually solved, converting watts and amperes to mW and mA.
std::string PowerSweepCsv(const HeatSweep& sweep)
{
    std::string csv = "p_mw,i_ma,v_v,r_ohm,t_max_c,u\n";
    for (const HeatSweepPoint& p : sweep.points)
        csv += FormatC("%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", p.power_w * 1000, p.current_a * 1000, p.voltage_v,
                       p.resistance_ohm, p.t_max_c, p.uniformity);
    return csv;
}

}  // namespace karvento::cli
