// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "cli/trim_outputs.hpp"

namespace karvento::cli {

namespace {

// A number, or null where it is not finite (JSON has no infinity).
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
// Narrows to double and then applies the same finite test, so a non-finite value is written as
// null.
Json Number(Extended v) { return Number(static_cast<double>(v)); }

// Grid cells are written as {"x": column, "y": row} throughout the output.
Json Cell(int x, int y) { return Json{{"x", x}, {"y", y}}; }

// A missing hot spot becomes null. Otherwise the object holds the cell, the value under the key
// the caller picks ("j" for current, "power_w" for power) and the ratio to the mean.
Json HotSpotJson(const std::optional<HotSpot>& spot, const char* value_key)
{
    if (!spot) return nullptr;
    Json json = Cell(spot->column, spot->row);
    json[value_key] = Number(spot->value);
    json["ratio_to_mean"] = Number(spot->ratio_to_mean);
    return json;
}

// power_share is indexed by material code, so its order must follow material_code.
Extended Share(const CurrentField& field, Material m) { return field.power_share[static_cast<std::size_t>(material_code(m))]; }

// The return after the switch is reached only for a value outside the listed enumerators, which is
// then written as "not_solvable"; the three other end-name functions follow the same pattern.
const char* SweepEndName(SweepEnd end)
{
    switch (end) {
    case SweepEnd::PathDone: return "path_done";
    case SweepEnd::TargetReached: return "target_reached";
    case SweepEnd::Severed: return "severed";
    case SweepEnd::Cancelled: return "cancelled";
    case SweepEnd::NotSolvable: return "not_solvable";
    }
    return "not_solvable";
}


}  // namespace

// Outside the anonymous namespace because the header declares it for other writers.
const char* RefinementEndName(RefinementEnd end)
{
    switch (end) {
    case RefinementEnd::Converged: return "converged";
    case RefinementEnd::MemoryBudget: return "memory_budget";
    case RefinementEnd::OutOfMemory: return "out_of_memory";
    case RefinementEnd::NodeLimit: return "node_limit";
    case RefinementEnd::LevelLimit: return "level_limit";
    case RefinementEnd::Cancelled: return "cancelled";
    case RefinementEnd::NotSolvable: return "not_solvable";
    case RefinementEnd::CornerContact: return "corner_contact";
    }
    return "not_solvable";
}

namespace {

const char* AveragedPeakEndName(AveragedPeakEnd end)
{
    switch (end) {
    case AveragedPeakEnd::Converged: return "converged";
    case AveragedPeakEnd::MemoryBudget: return "memory_budget";
    case AveragedPeakEnd::NodeLimit: return "node_limit";
    case AveragedPeakEnd::OutOfMemory: return "out_of_memory";
    case AveragedPeakEnd::Cancelled: return "cancelled";
    case AveragedPeakEnd::NotSolvable: return "not_solvable";
    case AveragedPeakEnd::CornerContact: return "corner_contact";
    }
    return "not_solvable";
}

const char* ShapeSweepEndName(ShapeSweepEnd end)
{
    switch (end) {
    case ShapeSweepEnd::Converged: return "converged";
    case ShapeSweepEnd::NodeLimit: return "node_limit";
    case ShapeSweepEnd::MemoryBudget: return "memory_budget";
    case ShapeSweepEnd::OutOfMemory: return "out_of_memory";
    case ShapeSweepEnd::Cancelled: return "cancelled";
    case ShapeSweepEnd::NotSolvable: return "not_solvable";
    case ShapeSweepEnd::CornerContact: return "corner_contact";
    }
    return "not_solvable";
}

// The two cells of a contact at a corner point, or null.
Json ContactJson(const std::optional<CornerContact>& contact)
{
    // The pair keeps the order a, then b.
    if (!contact) return nullptr;
    return Json::array({Cell(contact->a.x, contact->a.y), Cell(contact->b.x, contact->b.y)});
}

// What the drawn shape's check found: "corner_contact" (the cell pair the
// current passes between at a corner point, or null) and "ignored_cells"
// (the film it leaves out).
void AddDrawnShape(Json& json, const DrawnShape& shape)
{
    json["corner_contact"] = ContactJson(shape.contact_in_path);
    // Only the number of ignored cells is written, not the cells themselves.
    json["ignored_cells"] = shape.ignored.size();
}

// The averaged peak at the operating point, or null when there is none.
Json AveragedJson(const std::optional<AveragedFigures>& a, const std::optional<AveragedPeak>& peak)
{
    // "end" is written even when no figures exist and is null only when the peak itself is absent;
    // "available" then tells whether the size and density fields follow.
    Json json{{"end", peak ? Json(AveragedPeakEndName(peak->end)) : Json(nullptr)}};
    if (!a) {
        json["available"] = false;
        return json;
    }
    json["available"] = true;
    json["size_um"] = Number(a->peak_size_um);
    json["pd_w_per_mm2"] = Number(a->power_density_w_per_mm2);
    json["pd_uncertainty_w_per_mm2"] = Number(a->power_uncertainty);
    json["j_a_per_mm"] = Number(a->current_density_a_per_mm);
    json["j_uncertainty_a_per_mm"] = Number(a->current_uncertainty);
    json["settled"] = a->settled;
    // The centre, in cell units, needs the peak, which is a separate optional from the figures and
    // may be absent while they exist.
    if (peak) json["centre_cells"] = Json{{"x", Number(peak->x)}, {"y", Number(peak->y)}};
    return json;
}

}  // namespace

// R and the two sheet resistances pass through Number, so an infinite R becomes null; pitch_um is
// added only when the file has a pitch line.
Json JsonHead(const std::string& command, const std::string& file, double r_ohm, bool exact, const ArrangementFile& read)
{
    Json json{{"karvento_version", KARVENTO_VERSION},
              {"command", command},
              {"file", file},
              {"r_ohm", Number(r_ohm)},
              {"solver", exact ? "exact" : "analysis"},
              {"columns", read.columns},
              {"rows", read.rows},
              {"sheet1_ohm", Number(read.sheet1)},
              {"sheet2_ohm", Number(read.sheet2)}};
    if (read.pitch_um) json["pitch_um"] = Number(*read.pitch_um);
    return json;
}

// The electrode share adds the plus and minus electrodes' shares into one figure. The physical
// block is written only with physical figures, and it then reads options.cell_size_um unchecked,
// so a caller supplying physical figures must set the cell size. The same holds for the power
// limit when within_limit is set.
Json FiguresJson(const FieldFigures& figures, const FigureOptions& options)
{
    const CurrentField& f = figures.field;
    Json json;
    json["hot_spot_current"] = HotSpotJson(f.peak_current, "j");
    json["hot_spot_power"] = HotSpotJson(f.peak_power, "power_w");
    json["power_share"] = Json{{"material_1", Number(Share(f, Material::Wid1))},
                               {"material_2", Number(Share(f, Material::Wid2))},
                               {"electrodes", Number(Share(f, Material::Plus) + Share(f, Material::Minus))},
                               {"insulator", Number(Share(f, Material::Iso))}};
    if (figures.layout_tcr_ppm) json["layout_tcr_ppm_per_k"] = Number(*figures.layout_tcr_ppm);
    if (figures.physical) {
        const PhysicalFigures& p = *figures.physical;
        Json physical{{"cell_size_um", Number(*options.cell_size_um)},
                      {"current_a", Number(p.current_a)},
                      {"voltage_v", Number(p.voltage_v)},
                      {"power_w", Number(p.power_w)},
                      {"j_max_a_per_mm", Number(p.peak_current_density_a_per_mm)},
                      {"j_mean_a_per_mm", Number(p.mean_current_density_a_per_mm)},
                      {"pd_max_w_per_mm2", Number(p.peak_power_density_w_per_mm2)},
                      {"pd_mean_w_per_mm2", Number(p.mean_power_density_w_per_mm2)},
                      {"averaged_peak", AveragedJson(p.averaged, figures.averaged)}};
        if (p.within_limit) {
            physical["power_limit_w_per_mm2"] = Number(*options.power_limit_w_per_mm2);
            physical["within_limit"] = *p.within_limit;
        }
        json["physical"] = std::move(physical);
    }
    return json;
}

// Each sweep step becomes one object. The per-step continuum fields and the drawn_shape_sweep
// block appear only when a shape sweep is passed. The trim block appears only when a target was
// requested and the sweep holds a trim result.
void AddSweep(Json& json, const TrimRequest& request, const SweepResult& sweep, const ShapeSweepResult* shape)
{
    json["cut"] = FormatCut(request.cut);
    json["r_uncut_ohm"] = Number(sweep.r0);
    json["j_max_uncut"] = Number(sweep.jmax0);
    // a_eff0 counts cells, so multiplying by the cell side in mm squared gives mm²: 400 cells at
    // 25 um are 400 x 0.025 x 0.025 = 0.25 mm². Without a cell size the NaN written here becomes
    // null.
    json["a_eff_uncut_mm2"] = Number(request.cell_um ? sweep.a_eff0 * (*request.cell_um / 1000.0) * (*request.cell_um / 1000.0)
                                                     : std::numeric_limits<double>::quiet_NaN());
    Json steps = Json::array();
    for (std::size_t n = 0; n < sweep.steps.size(); ++n) {
        const SweepStep& s = sweep.steps[n];
        Json step{{"step", s.step},
                  {"x", s.cell.x},
                  {"y", s.cell.y},
                  {"r_ohm", Number(s.r)},
                  {"dr_ohm", Number(s.dr)},
                  {"j_max", Number(s.jmax)}};
        if (shape) {
            // The shape sweep may have fewer steps than the cell sweep; a step beyond its end, or
            // one not available, is written as null.
            const bool known = n < shape->steps.size() && shape->steps[n].available();
            step["r_continuum_ohm"] = known ? Number(shape->steps[n].r) : Json(nullptr);
            step["r_error_ohm"] = known ? Number(shape->steps[n].error) : Json(nullptr);
        }
        // The quality figures come from TrimQualityOf for this step index, with the shape sweep
        // when there is one.
        const StepQuality q = TrimQualityOf(sweep, shape, request, n);
        step["a_eff_mm2"] = Number(q.a_eff_mm2);
        step["noise_db"] = Number(q.noise_db);
        step["tip_factor"] = Number(q.tip_factor);
        step["depth"] = Number(q.depth);
        step["trim_fraction"] = Number(q.trim_fraction);
        step["dr_per_um_ohm"] = Number(q.dr_per_um);
        step["r_step_ohm"] = Number(q.r_step);
        if (shape) {
            step["a_eff_continuum_mm2"] = Number(q.a_eff_continuum_mm2);
            step["a_eff_error_mm2"] = Number(q.a_eff_error_mm2);
            step["noise_db_continuum"] = Number(q.noise_db_continuum);
            step["tip_factor_continuum"] = Number(q.tip_factor_continuum);
            step["dr_per_um_continuum_ohm"] = Number(q.dr_per_um_continuum);
            step["r_step_continuum_ohm"] = Number(q.r_step_continuum);
        }
        steps.push_back(std::move(step));
    }
    json["steps"] = std::move(steps);
    json["sweep_end"] = SweepEndName(sweep.end);
    if (sweep.severed_by) json["severed_by"] = Cell(sweep.severed_by->x, sweep.severed_by->y);
    // The trimmed R is the last step's R, or the uncut R when the sweep took no step.
    json["r_trimmed_ohm"] = Number(sweep.steps.empty() ? sweep.r0 : sweep.steps.back().r);
    if (request.target && sweep.trim) {
        const TrimResult& t = *sweep.trim;
        json["target_ohm"] = Number(*request.target);
        json["trim"] = Json{{"reached", t.reached},
                            {"cut_length", t.cut_length},
                            {"r_ohm", Number(t.r)},
                            {"overshoot_ohm", Number(t.overshoot)},
                            {"sensitivity_ohm_per_cell", Number(t.sensitivity)}};
    }
    if (shape) {
        // severed_step is written one higher than the stored index, so a stored 0 appears as 1; it
        // is null when the shape sweep holds none.
        Json drawn{{"kerf_cells", Number(request.kerf_cells)},
                   {"kerf_um", request.kerf_um ? Number(*request.kerf_um) : Json(nullptr)},
                   {"r_uncut_continuum_ohm", shape->uncut.available() ? Number(shape->uncut.r) : Json(nullptr)},
                   {"r_uncut_error_ohm", shape->uncut.available() ? Number(shape->uncut.error) : Json(nullptr)},
                   {"end", ShapeSweepEndName(shape->end)},
                   {"severed_step", shape->severed_step ? Json(*shape->severed_step + 1) : Json(nullptr)},
                   {"severed_at", ContactJson(shape->severed_at)}};
        AddDrawnShape(drawn, shape->shape);
        Json levels = Json::array();
        for (const ShapeSweepLevel& level : shape->levels)
            levels.push_back(Json{{"k", level.k}, {"nodes", level.nodes}, {"seconds", Number(level.seconds)}});
        drawn["levels"] = std::move(levels);
        json["drawn_shape_sweep"] = std::move(drawn);
    }
}

void AddContinuum(Json& json, const RefinementResult& result, const RefinementOptions& options)
{
    const ContinuumEstimate& e = result.estimate;
    // R is null when no level was solved, while the error, order and other fields are written
    // regardless.
    json["r_continuum_ohm"] = result.levels.empty() ? Json(nullptr) : Number(e.r);
    json["r_error_ohm"] = Number(e.error);
    json["extrapolated"] = e.extrapolated;
    json["order"] = Number(e.order);
    json["tolerance"] = Number(options.tolerance);
    json["refinement_end"] = RefinementEndName(result.end);
    AddDrawnShape(json, result.shape);
    Json levels = Json::array();
    for (const RefinementLevel& level : result.levels)
        levels.push_back(Json{{"k", level.k}, {"nodes", level.nodes}, {"r_ohm", Number(level.r)}, {"seconds", Number(level.seconds)}});
    json["levels"] = std::move(levels);
}

Json ChecksJson(const std::vector<CheckOutcome>& outcomes)
{
    Json checks = Json::array();
    // Each outcome points at its check for the text and quantity; an outcome without a value
    // writes null and keeps its pass flag.
    for (const CheckOutcome& o : outcomes)
        checks.push_back(Json{{"check", o.check->text},
                              {"quantity", QuantityName(o.check->quantity)},
                              {"value", o.value ? Number(*o.value) : Json(nullptr)},
                              {"pass", o.pass}});
    return checks;
}

// The output is indented by two spaces and keeps non-ASCII characters as they are (ensure_ascii
// off). Invalid UTF-8 bytes are replaced instead of throwing, so a file name with such bytes
// cannot abort the output.
std::string JsonText(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace karvento::cli
