// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/heater.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "analysis/thermal.hpp"

namespace karvento {

namespace {

// Steps of the descent on one model before its end is solved in full.
constexpr int kDescentSteps = 40;

// A zone in the frame where legs that run up run across.
CellRect Transposed(CellRect r) { return {r.r0, r.c0, r.r1, r.c1}; }

// A run of resistive cells in one row: columns from..to, one material.
struct Run {
    int from = 0, to = 0;
    bool uniform = true;
    Material material = Material::Wid1;
};

// The runs of resistive cells in row j.
std::vector<Run> RunsOfRow(const Film& film, int j)
{
    std::vector<Run> runs;
    for (int i = 0; i < film.columns; ++i) {
        const Material m = film.at(i, j);
        if (!IsResistive(m)) continue;
        if (!runs.empty() && runs.back().to == i - 1) {
            runs.back().to = i;
            runs.back().uniform = runs.back().uniform && runs.back().material == m;
        } else {
            runs.push_back({i, i, true, m});
        }
    }
    return runs;
}

// Legs running across (along x): the rows bottom to top are empty before the
// first leg and after the last, and otherwise blocks of identical runs,
// legs (long runs) and bridges (short runs at alternate ends) in turn.
std::optional<Meander> FindAcross(const Film& film)
{
    std::vector<Run> row_run(static_cast<std::size_t>(film.rows));
    std::vector<bool> filled(static_cast<std::size_t>(film.rows), false);
    int left = film.columns, right = -1;
    for (int j = 0; j < film.rows; ++j) {
        const std::vector<Run> runs = RunsOfRow(film, j);
        if (runs.empty()) continue;
        if (runs.size() != 1 || !runs.front().uniform) return std::nullopt;
        row_run[j] = runs.front();
        filled[j] = true;
        left = std::min(left, runs.front().from);
        right = std::max(right, runs.front().to);
    }
    if (right < 0) return std::nullopt;
    const int span = right - left + 1;
    const auto is_leg = [&](const Run& r) { return r.to - r.from + 1 >= std::max(3, (span + 1) / 2); };

    // Blocks of identical rows, from the first filled row to the last, with
    // no empty row between.
    struct Block {
        int first, last;
        Run run;
    };
    std::vector<Block> blocks;
    for (int j = 0; j < film.rows; ++j) {
        if (!filled[j]) {
            if (!blocks.empty() && j <= film.rows - 1) {
                // An empty row ends the film: nothing may follow.
                for (int k = j; k < film.rows; ++k)
                    if (filled[k]) return std::nullopt;
                break;
            }
            continue;
        }
        const Run& r = row_run[j];
        if (!blocks.empty() && blocks.back().last == j - 1 && blocks.back().run.from == r.from &&
            blocks.back().run.to == r.to && blocks.back().run.material == r.material) {
            blocks.back().last = j;
        } else {
            blocks.push_back({j, j, r});
        }
    }

    // Leg, bridge, leg, …, leg; each bridge within the along-range of both
    // legs' union, at the left end or the right end, the ends alternating.
    if (blocks.size() < 3 || blocks.size() % 2 == 0) return std::nullopt;
    Meander m;
    int last_side = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const Block& b = blocks[k];
        if (k % 2 == 0) {
            if (!is_leg(b.run)) return std::nullopt;
            m.legs.push_back({b.first, b.last, b.run.from, b.run.to, b.run.material});
            continue;
        }
        if (is_leg(b.run)) return std::nullopt;
        const Run& below = blocks[k - 1].run;
        const Run& above = blocks[k + 1].run;
        // Touching both legs: sharing at least a column with each.
        const auto overlaps = [&](const Run& leg) { return b.run.from <= leg.to && b.run.to >= leg.from; };
        if (!overlaps(below) || !overlaps(above)) return std::nullopt;
        const int middle = (left + right) / 2;
        const int side = b.run.to < middle ? -1 : b.run.from > middle ? 1 : 0;
        if (side == 0 || side == last_side) return std::nullopt;
        last_side = side;
        m.bridges.push_back({b.run.from, b.run.to, b.run.material, side > 0});
    }
    return m;
}

bool InRect(CellRect r, int i, int j)
{
    return i >= std::min(r.c0, r.c1) && i <= std::max(r.c0, r.c1) && j >= std::min(r.r0, r.r1) && j <= std::max(r.r0, r.r1);
}

// The legs and bridges of a layout: each leg around its middle, its ends
// following the bridges at them.
struct Drawn {
    std::vector<MeanderLeg> legs;
    std::vector<MeanderBridge> bridges;
};

Drawn Layout(const Meander& m, const LegLayout& layout)
{
    Drawn d{m.legs, m.bridges};
    for (std::size_t k = 0; k < d.legs.size(); ++k) {
        MeanderLeg& leg = d.legs[k];
        const int middle = m.legs[k].first + (m.legs[k].width() - 1) / 2;
        leg.first = middle - (layout.widths[k] - 1) / 2;
        leg.last = leg.first + layout.widths[k] - 1;
    }
    for (std::size_t b = 0; b < d.bridges.size(); ++b) {
        const int shift = layout.bridge_shifts[b];
        MeanderBridge& bridge = d.bridges[b];
        const int along = bridge.far_end ? -shift : shift;
        bridge.from += along;
        bridge.to += along;
        for (MeanderLeg* leg : {&d.legs[b], &d.legs[b + 1]}) (bridge.far_end ? leg->to : leg->from) += along;
    }
    return d;
}

bool Fits(const Meander& m, const LegLayout& layout)
{
    return layout.widths.size() == m.legs.size() && layout.bridge_shifts.size() == m.bridges.size() &&
           std::all_of(layout.widths.begin(), layout.widths.end(), [](int w) { return w >= 1; });
}

// Whether a layout can be drawn on a grid of columns × rows as far as its
// legs go: inside the grid, a cell of gap between neighbours, every leg
// three cells long, no bridge beyond the drawn ends.
bool Drawable(const Meander& m, const LegLayout& layout, int columns, int rows)
{
    if (!Fits(m, layout)) return false;
    if (std::any_of(layout.bridge_shifts.begin(), layout.bridge_shifts.end(), [](int s) { return s < 0; })) return false;
    const Drawn d = Layout(m, layout);
    for (std::size_t k = 0; k < d.legs.size(); ++k) {
        const MeanderLeg& leg = d.legs[k];
        if (leg.first < 0 || leg.last >= rows || leg.from < 0 || leg.to >= columns || leg.to - leg.from < 2) return false;
        if (k > 0 && leg.first <= d.legs[k - 1].last + 1) return false;
    }
    return true;
}

// Legs across (a meander found in the film as it is, or transposed).
std::optional<Film> RedrawnAcross(const Film& film, const Meander& m, const LegLayout& layout)
{
    if (!Drawable(m, layout, film.columns, film.rows)) return std::nullopt;
    const Drawn d = Layout(m, layout);
    Film out = film;
    // 1. Clear the old film; 2. the legs; 3. the bridges across the gaps.
    for (Material& c : out.cells)
        if (IsResistive(c)) c = Material::Iso;
    const auto paint = [&](int from, int to, int first, int last, Material material) {
        if (from < 0 || to >= out.columns) return false;
        for (int i = from; i <= to; ++i) {
            for (int j = first; j <= last; ++j) {
                if (IsElectrode(out.at(i, j))) return false;
                out.at(i, j) = material;
            }
        }
        return true;
    };
    for (const MeanderLeg& leg : d.legs)
        if (!paint(leg.from, leg.to, leg.first, leg.last, leg.material)) return std::nullopt;
    for (std::size_t k = 0; k < d.bridges.size(); ++k) {
        const MeanderBridge& b = d.bridges[k];
        if (!paint(b.from, b.to, d.legs[k].last + 1, d.legs[k + 1].first - 1, b.material)) return std::nullopt;
    }
    return out;
}

double ZoneUniformity(const std::vector<double>& rise)
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo, sum = 0;
    for (double r : rise) {
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        sum += r;
    }
    const double mean = sum / static_cast<double>(rise.size());
    return mean > 0 ? (hi - lo) / mean : std::numeric_limits<double>::infinity();
}

// The heater at one layout, solved in full.
struct Solved {
    LegLayout layout;
    Film film;
    double r_cold = 0;
    HeatState state;
    TemperatureFigures zone;
};

// The estimate of step 2 for the heater as solved. At the same current a
// cell's heat depends only on the current density through it: a leg's
// heat per cell scales with 1/width², per length with 1/width, and moving a
// bridge inwards takes the end cells' heat away. So the rise over the zone
// is the rise now, plus each leg's rise times (old width/new width − 1),
// less the rise of the end columns a bridge leaves. R follows the legs'
// shares of the power (a share of the power is a share of R) scaled with
// length/width.
class LayoutModel {
public:
    LayoutModel(const Solved& s, const Meander& m, const ThermalSystem& substrate, const std::vector<std::size_t>& zone,
                double ambient)
        : layout_(s.layout), drawn_(Layout(m, s.layout)), r_cold_(s.r_cold)
    {
        const auto rows = static_cast<std::size_t>(s.film.rows);
        double total = 0;
        for (double q : s.state.heat_w) total += q;
        rise_.resize(zone.size());
        for (std::size_t z = 0; z < zone.size(); ++z) rise_[z] = s.state.temperature_c[zone[z]] - ambient;
        // The rise over the zone of the heat of a leg's cells from..to along.
        const auto rise_of = [&](const MeanderLeg& leg, int from, int to, double* power) {
            std::vector<double> heat(s.state.heat_w.size(), 0.0);
            for (int i = from; i <= to; ++i) {
                for (int j = leg.first; j <= leg.last; ++j) {
                    const std::size_t c = static_cast<std::size_t>(i) * rows + static_cast<std::size_t>(j);
                    heat[c] = s.state.heat_w[c];
                    if (power) *power += heat[c];
                }
            }
            const std::vector<double> rise = substrate.solve(heat);
            std::vector<double> on_zone(zone.size());
            for (std::size_t z = 0; z < zone.size(); ++z) on_zone[z] = rise[zone[z]];
            return on_zone;
        };
        for (const MeanderLeg& leg : drawn_.legs) {
            double power = 0;
            leg_rise_.push_back(rise_of(leg, leg.from, leg.to, &power));
            share_.push_back(total > 0 ? power / total : 0.0);
        }
        for (std::size_t b = 0; b < drawn_.bridges.size(); ++b) {
            std::array<std::vector<double>, 2> ends;
            for (int side = 0; side < 2; ++side) {
                const MeanderLeg& leg = drawn_.legs[b + static_cast<std::size_t>(side)];
                const int column = drawn_.bridges[b].far_end ? leg.to : leg.from;
                ends[static_cast<std::size_t>(side)] = rise_of(leg, column, column, nullptr);
            }
            end_rise_.push_back(std::move(ends));
        }
        uniformity_ = ZoneUniformity(rise_);
    }

    double uniformity() const { return uniformity_; }

    // R (cold) estimated for another layout.
    double resistance(const Meander& m, const LegLayout& layout) const
    {
        const Drawn d = Layout(m, layout);
        double ratio = 1;
        for (std::size_t k = 0; k < d.legs.size(); ++k) ratio += share_[k] * (scale(d, layout, k) - 1.0);
        return r_cold_ * ratio;
    }

    // U over the zone estimated for another layout.
    double uniformity(const LegLayout& layout) const
    {
        std::vector<double> rise = rise_;
        const auto add = [&](const std::vector<double>& part, double times) {
            if (times == 0) return;
            for (std::size_t z = 0; z < rise.size(); ++z) rise[z] += times * part[z];
        };
        for (std::size_t k = 0; k < layout.widths.size(); ++k) add(leg_rise_[k], width_ratio(layout, k) - 1.0);
        for (std::size_t b = 0; b < layout.bridge_shifts.size(); ++b) {
            const int moved = layout.bridge_shifts[b] - layout_.bridge_shifts[b];
            for (std::size_t side = 0; side < 2; ++side) add(end_rise_[b][side], -moved * width_ratio(layout, b + side));
        }
        return ZoneUniformity(rise);
    }

private:
    double width_ratio(const LegLayout& layout, std::size_t k) const
    {
        return static_cast<double>(layout_.widths[k]) / layout.widths[k];
    }

    // Leg k's resistance relative to now: length over width.
    double scale(const Drawn& d, const LegLayout& layout, std::size_t k) const
    {
        const auto length = [](const MeanderLeg& leg) { return static_cast<double>(leg.to - leg.from + 1); };
        return length(d.legs[k]) / length(drawn_.legs[k]) * width_ratio(layout, k);
    }

    LegLayout layout_;
    Drawn drawn_;
    double r_cold_ = 0;
    std::vector<double> rise_;
    std::vector<std::vector<double>> leg_rise_;
    std::vector<std::array<std::vector<double>, 2>> end_rise_;  // per bridge: the end columns of its two legs
    std::vector<double> share_;
    double uniformity_ = 0;
};

// Brings the estimated R back to within `band` of r0 a step at a time: each
// step one leg (not among `fixed`) a cell wider or narrower, or one bridge a
// cell inwards or back, whichever moves R towards r0 with the least
// estimated U. False when no step helps within a few.
bool HoldResistance(const Meander& m, const LayoutModel& model, double r0, double band, int columns, int rows,
                    const std::vector<bool>& fixed, LegLayout& layout)
{
    for (int step = 0; step < 6; ++step) {
        const double r = model.resistance(m, layout);
        const double off = std::abs(r / r0 - 1.0);
        if (off <= band) return true;
        std::optional<LegLayout> best;
        double u_best = std::numeric_limits<double>::infinity();
        const auto consider = [&](LegLayout trial) {
            if (!Drawable(m, trial, columns, rows)) return;
            if (std::abs(model.resistance(m, trial) / r0 - 1.0) >= off) return;
            const double u = model.uniformity(trial);
            if (u < u_best) {
                u_best = u;
                best = std::move(trial);
            }
        };
        for (std::size_t k = 0; k < layout.widths.size(); ++k) {
            if (fixed[k]) continue;
            for (int d : {1, -1}) {
                LegLayout trial = layout;
                trial.widths[k] += d;
                consider(std::move(trial));
            }
        }
        for (std::size_t b = 0; b < layout.bridge_shifts.size(); ++b) {
            for (int d : {1, -1}) {
                LegLayout trial = layout;
                trial.bridge_shifts[b] += d;
                consider(std::move(trial));
            }
        }
        if (!best) return false;
        layout = std::move(*best);
    }
    return std::abs(model.resistance(m, layout) / r0 - 1.0) <= band;
}

// Step 2: a descent on the model. From the layout now, each step takes the
// best of: one leg, or a leg and its mirror image, a cell wider or
// narrower, with R then held (HoldResistance); while the estimated U
// falls. The layouts passed, in order.
std::vector<LegLayout> Descent(const LayoutModel& model, const Meander& m, const LegLayout& now, double r0, int columns,
                               int rows)
{
    const double band = 0.5 * kUniformityResistanceBand;
    const int n = static_cast<int>(now.widths.size());
    std::vector<LegLayout> path;
    LegLayout at = now;
    double u_at = model.uniformity(at);
    for (int step = 0; step < kDescentSteps; ++step) {
        std::optional<LegLayout> best;
        double u_best = u_at;
        for (int k = 0; k < n; ++k) {
            const int mirror = n - 1 - k;
            for (bool both : {false, true}) {
                if (both && mirror <= k) continue;
                for (int d : {1, -1}) {
                    LegLayout trial = at;
                    std::vector<bool> fixed(static_cast<std::size_t>(n), false);
                    trial.widths[static_cast<std::size_t>(k)] += d;
                    fixed[static_cast<std::size_t>(k)] = true;
                    if (both) {
                        trial.widths[static_cast<std::size_t>(mirror)] += d;
                        fixed[static_cast<std::size_t>(mirror)] = true;
                    }
                    if (!Drawable(m, trial, columns, rows) || !HoldResistance(m, model, r0, band, columns, rows, fixed, trial)) continue;
                    const double u = model.uniformity(trial);
                    if (u < u_best) {
                        u_best = u;
                        best = std::move(trial);
                    }
                }
            }
        }
        if (!best) break;
        at = std::move(*best);
        u_at = u_best;
        path.push_back(at);
    }
    return path;
}

}  // namespace

std::vector<int> Meander::widths() const
{
    std::vector<int> w;
    for (const MeanderLeg& leg : legs) w.push_back(leg.width());
    return w;
}

LegLayout LayoutOf(const Meander& meander) { return {meander.widths(), std::vector<int>(meander.bridges.size(), 0)}; }

std::optional<Meander> FindMeander(const Film& film)
{
    if (auto m = FindAcross(film)) return m;
    if (auto m = FindAcross(Transposed(film))) {
        m->vertical = true;
        return m;
    }
    return std::nullopt;
}

std::optional<Film> Redrawn(const Film& film, const Meander& meander, const LegLayout& layout)
{
    if (!meander.vertical) return RedrawnAcross(film, meander, layout);
    auto out = RedrawnAcross(Transposed(film), meander, layout);
    if (out) out = Transposed(*out);
    return out;
}

std::optional<CellRect> FilmBounds(const Film& film)
{
    std::optional<CellRect> r;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j))) continue;
            if (!r) r = CellRect{i, j, i, j};
            r->c0 = std::min(r->c0, i);
            r->c1 = std::max(r->c1, i);
            r->r0 = std::min(r->r0, j);
            r->r1 = std::max(r->r1, j);
        }
    }
    return r;
}

UniformityResult ImproveUniformity(const Film& original, const HeatInput& input, OperatingPoint drive, CellRect zone_rect,
                                   const UniformityProgress& progress, std::stop_token stop)
{
    UniformityResult result;
    if (const auto problem = CheckDrive(drive)) {
        result.outcome = UniformityOutcome::Refused;
        result.refusal = HeatRefusal{problem, FilmStatus::Ok};
        return result;
    }
    result.meander = FindMeander(original);
    if (!result.meander) {
        result.outcome = UniformityOutcome::NotMeander;
        return result;
    }
    // Everything in the frame where the legs run across.
    const Meander& m = *result.meander;
    const Film film = m.vertical ? Transposed(original) : original;
    const CellRect rect = m.vertical ? Transposed(zone_rect) : zone_rect;
    std::vector<std::size_t> zone;
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j)
            if (InRect(rect, i, j))
                zone.push_back(static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j));
    if (zone.empty()) {
        result.outcome = UniformityOutcome::Refused;
        result.refusal = HeatRefusal{AnalysisProblem::Zone, FilmStatus::Ok};
        return result;
    }

    HeatSolver solver;
    std::optional<HeatRefusal> refusal;
    const auto solve = [&](const LegLayout& layout, const Film& f) -> std::optional<Solved> {
        if ((refusal = solver.compute(f, input))) return std::nullopt;
        HeatResult r = solver.solve(drive, stop);
        if (r.outcome != HeatOutcome::Steady) return std::nullopt;
        Solved s{layout, f, solver.cold_resistance(), std::move(*r.state), {}};
        s.zone = ZoneTemperatures(f, s.state.temperature_c, input.substrate.ambient_c, rect);
        return s;
    };

    // The heater as drawn.
    result.before = LayoutOf(m);
    std::optional<Solved> current = solve(result.before, film);
    if (!current) {
        result.refusal = refusal;
        result.outcome = refusal                  ? UniformityOutcome::Refused
                         : stop.stop_requested() ? UniformityOutcome::Cancelled
                                                 : UniformityOutcome::Runaway;
        return result;
    }
    const double r0 = current->r_cold;
    result.r_cold_before_ohm = r0;
    result.zone_before = current->zone;
    const auto within_band = [&](double r) { return std::abs(r / r0 - 1.0) <= kUniformityResistanceBand; };

    const int max_rounds = 4 * static_cast<int>(m.legs.size()) + 8;
    for (int round = 1; round <= max_rounds && !stop.stop_requested(); ++round) {
        // 1.–2. The model of the heater as it stands and the descent on it.
        const LayoutModel model(*current, m, solver.substrate(), zone, input.substrate.ambient_c);
        const std::vector<LegLayout> path = Descent(model, m, current->layout, r0, film.columns, film.rows);
        // 3. Its end solved in full, else the layout halfway, else the first
        //    step: the first that is better is kept.
        std::vector<std::size_t> tries;
        if (!path.empty()) tries = {path.size() - 1, (path.size() - 1) / 2, 0};
        tries.erase(std::unique(tries.begin(), tries.end()), tries.end());
        std::optional<Solved> better;
        for (std::size_t t : tries) {
            if (stop.stop_requested()) break;
            std::optional<Film> f = RedrawnAcross(film, m, path[t]);
            if (!f) continue;
            std::optional<Solved> s = solve(path[t], *f);
            if (s && within_band(s->r_cold) && s->zone.uniformity < current->zone.uniformity) {
                better = std::move(s);
                break;
            }
        }
        if (!better) break;
        current = std::move(better);
        if (progress) progress({round, current->layout, current->zone.uniformity, current->r_cold});
    }

    if (stop.stop_requested()) {
        result.outcome = UniformityOutcome::Cancelled;
        return result;
    }
    result.after = current->layout;
    result.r_cold_after_ohm = current->r_cold;
    result.zone_after = current->zone;
    if (m.vertical) {
        // The hottest cells in the arrangement's frame.
        std::swap(result.zone_before.t_max_column, result.zone_before.t_max_row);
        std::swap(result.zone_after.t_max_column, result.zone_after.t_max_row);
    }
    if (result.after == result.before) {
        result.outcome = UniformityOutcome::NoImprovement;
        return result;
    }
    result.outcome = UniformityOutcome::Improved;
    result.film = m.vertical ? Transposed(current->film) : current->film;
    return result;
}

}  // namespace karvento
