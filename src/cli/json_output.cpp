// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.hpp"

#include <cmath>
#include <cstddef>

namespace karvento::cli {

namespace {

// A number, or null where it is not finite (JSON has no infinity).
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
Json Number(Extended v) { return Number(static_cast<double>(v)); }

Json Cell(int x, int y) { return Json{{"x", x}, {"y", y}}; }

Json HotSpotJson(const std::optional<HotSpot>& spot, const char* value_key)
{
    if (!spot) return nullptr;
    Json json = Cell(spot->column, spot->row);
    json[value_key] = Number(spot->value);
    json["ratio_to_mean"] = Number(spot->ratio_to_mean);
    return json;
}

Extended Share(const CurrentField& field, Material m) { return field.power_share[static_cast<std::size_t>(material_code(m))]; }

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

const char* RefinementEndName(RefinementEnd end)
{
    switch (end) {
    case RefinementEnd::Converged: return "converged";
    case RefinementEnd::MemoryBudget: return "memory_budget";
    case RefinementEnd::OutOfMemory: return "out_of_memory";
    case RefinementEnd::LevelLimit: return "level_limit";
    case RefinementEnd::Cancelled: return "cancelled";
    case RefinementEnd::NotSolvable: return "not_solvable";
    }
    return "not_solvable";
}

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
                      {"pd_mean_w_per_mm2", Number(p.mean_power_density_w_per_mm2)}};
        if (p.within_limit) {
            physical["power_limit_w_per_mm2"] = Number(*options.power_limit_w_per_mm2);
            physical["within_limit"] = *p.within_limit;
        }
        json["physical"] = std::move(physical);
    }
    return json;
}

void AddSweep(Json& json, const TrimRequest& request, const SweepResult& sweep)
{
    json["cut"] = FormatCut(request.cut);
    json["r_uncut_ohm"] = Number(sweep.r0);
    json["j_max_uncut"] = Number(sweep.jmax0);
    Json steps = Json::array();
    for (const SweepStep& s : sweep.steps)
        steps.push_back(Json{{"step", s.step},
                             {"x", s.cell.x},
                             {"y", s.cell.y},
                             {"r_ohm", Number(s.r)},
                             {"dr_ohm", Number(s.dr)},
                             {"j_max", Number(s.jmax)}});
    json["steps"] = std::move(steps);
    json["sweep_end"] = SweepEndName(sweep.end);
    if (sweep.severed_by) json["severed_by"] = Cell(sweep.severed_by->x, sweep.severed_by->y);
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
}

void AddContinuum(Json& json, const RefinementResult& result, const RefinementOptions& options)
{
    const ContinuumEstimate& e = result.estimate;
    json["r_continuum_ohm"] = Number(e.r);
    json["r_error_ohm"] = Number(e.error);
    json["extrapolated"] = e.extrapolated;
    json["order"] = Number(e.order);
    json["tolerance"] = Number(options.tolerance);
    json["refinement_end"] = RefinementEndName(result.end);
    Json levels = Json::array();
    for (const RefinementLevel& level : result.levels)
        levels.push_back(Json{{"k", level.k}, {"nodes", level.nodes}, {"r_ohm", Number(level.r)}, {"seconds", Number(level.seconds)}});
    json["levels"] = std::move(levels);
}

Json ChecksJson(const std::vector<CheckOutcome>& outcomes)
{
    Json checks = Json::array();
    for (const CheckOutcome& o : outcomes)
        checks.push_back(Json{{"check", o.check->text},
                              {"quantity", QuantityName(o.check->quantity)},
                              {"value", o.value ? Number(*o.value) : Json(nullptr)},
                              {"pass", o.pass}});
    return checks;
}

std::string JsonText(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace karvento::cli
