// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/heat.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

#include "analysis/krylov.hpp"
#include "analysis/substrate_grid.hpp"
#include "analysis/thermal.hpp"

namespace karvento {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kAbsoluteZeroC = -273.15;

// The coupled iteration stops when R changes by less than this, relative,
// and the rise by less than this times the largest rise.
constexpr double kTolerance = 1e-9;
// Coupled passes one Newton solve may take (line-search trials included),
// and the shortest step of the line search.
constexpr int kMaxPasses = 12;
constexpr double kShortestStep = 1.0 / 8;
// GMRES: relative residual of the Newton step and its most products.
constexpr double kStepTolerance = 1e-7;
constexpr int kMaxKrylov = 60;
// Arnoldi steps for the stability estimate, and the change over two steps
// at which it has settled.
constexpr int kStabilitySteps = 16;
constexpr double kStabilityTolerance = 1e-6;
// Continuation gives up when the largest stable drive and the smallest
// failed one are this close, relative.
constexpr double kSmallestStep = 1e-4;

bool Positive(double v) { return std::isfinite(v) && v > 0; }

double Norm2(const std::vector<double>& x)
{
    double s = 0;
    for (double e : x) s += e * e;
    return std::sqrt(s);
}

double NormMax(const std::vector<double>& x)
{
    double m = 0;
    for (double e : x) m = std::max(m, std::abs(e));
    return m;
}

double DriveValueSI(OperatingPoint drive)
{
    return drive.quantity == OperatingQuantity::VoltageVolt ? drive.value : drive.value / 1000.0;
}

OperatingPoint WithValueSI(OperatingQuantity quantity, double si)
{
    return {quantity, quantity == OperatingQuantity::VoltageVolt ? si : si * 1000.0};
}

}  // namespace

std::optional<AnalysisProblem> CheckDrive(OperatingPoint drive)
{
    if (Positive(drive.value)) return std::nullopt;
    switch (drive.quantity) {
    case OperatingQuantity::CurrentMilliampere: return AnalysisProblem::Current;
    case OperatingQuantity::VoltageVolt: return AnalysisProblem::Voltage;
    case OperatingQuantity::PowerMilliwatt: return AnalysisProblem::Power;
    }
    return AnalysisProblem::Current;
}

std::optional<AnalysisProblem> CheckHeatInput(const HeatInput& in)
{
    const auto temperature = [](double c) { return std::isfinite(c) && c > kAbsoluteZeroC; };
    if (!Positive(in.cell_size_um)) return AnalysisProblem::CellSize;
    if (!Positive(in.substrate.conductivity_w_per_mk)) return AnalysisProblem::Conductivity;
    if (!Positive(in.substrate.thickness_um)) return AnalysisProblem::Thickness;
    if (!Positive(in.substrate.heat_transfer_w_per_m2k)) return AnalysisProblem::HeatTransfer;
    if (!temperature(in.substrate.ambient_c)) return AnalysisProblem::Ambient;
    if (!temperature(in.reference_c)) return AnalysisProblem::Reference;
    if (!std::isfinite(in.tcr.wid1)) return AnalysisProblem::Tcr1;
    if (!std::isfinite(in.tcr.wid2)) return AnalysisProblem::Tcr2;
    const SubstrateArea& area = in.substrate.area;
    if (area.size_mm && !(Positive((*area.size_mm)[0]) && Positive((*area.size_mm)[1]))) return AnalysisProblem::SubstrateSize;
    if (area.offset_mm && !(std::isfinite((*area.offset_mm)[0]) && std::isfinite((*area.offset_mm)[1])))
        return AnalysisProblem::SubstrateSize;
    if (!Positive(in.substrate.adhesive_thickness_um) || !Positive(in.substrate.adhesive_conductivity_w_per_mk))
        return AnalysisProblem::Adhesive;
    if (!Positive(in.substrate.termination_k_per_w)) return AnalysisProblem::Termination;
    if (!(in.t_limit_c > in.substrate.ambient_c && in.t_limit_c <= in.destroyed_c)) return AnalysisProblem::TemperatureLimit;
    if (!(in.outer_growth > 1 && in.outer_growth <= 4)) return AnalysisProblem::OutOfRange;
    return std::nullopt;
}

namespace {

// What the substrate's grid depends on: the film (its extent, its
// terminations), the cell size, the substrate and the outer cells.
struct ThermalKey {
    Film film;
    double cell_size_um = 0;
    Substrate substrate;
    double outer_growth = 0;
    friend bool operator==(const ThermalKey&, const ThermalKey&) = default;
};

ThermalKey KeyOf(const Film& film, const HeatInput& in) { return {film, in.cell_size_um, in.substrate, in.outer_growth}; }

// The four corners of cell (i, j) in side order: side k joins corner k and
// corner k + 1 (bottom, right, top, left).
std::array<std::size_t, 4> Corners(const Film& film, int i, int j)
{
    const auto ll = static_cast<std::size_t>(film.corner(i, j));
    const auto ul = static_cast<std::size_t>(film.corner(i, j + 1));
    return {ll, ll + 1, ul + 1, ul};
}

// One coupled pass: the film at the sheet resistances of the rise u, its
// heat at the drive and the rise that heat causes.
struct Pass {
    bool valid = false;                 // every current-carrying cell has a positive sheet resistance
    std::vector<double> u;              // the rise the pass started from, K per cell
    std::vector<double> factor;         // sheet factor per cell
    FilmSolution electrical;            // 1 A
    std::vector<double> power_1a;       // W per cell at 1 A
    double current = 0;                 // the operating current, A
    std::vector<double> heat;           // W per cell
    std::vector<double> next;           // the rise of that heat, G(u)
    std::vector<double> residual;       // G(u) − u

    double resistance() const { return electrical.resistance; }
};

}  // namespace

std::string RefusalText(const HeatRefusal& refusal, Language language)
{
    if (refusal.input) return language == Language::German ? GermanText(*refusal.input) : EnglishText(*refusal.input);
    return FilmStatusText(refusal.film, language);
}

struct HeatSolver::Impl {
    Film film;
    HeatInput input;
    FilmSolver electrical;
    ThermalSystem thermal;
    std::optional<ThermalKey> thermal_key;
    SubstrateLayout layout;
    std::vector<double> alpha;          // 1/K per cell: the material's TCR on resistive cells, else 0
    std::vector<std::size_t> carrying;  // resistive cells that carry current
    bool coupled = false;               // some carrying cell has α ≠ 0
    double cold_r = kNaN;
    std::vector<double> cold_power_1a;  // W per cell at 1 A, every cell at the ambient
    int passes = 0;                     // coupled passes since the last reset

    std::size_t cells() const { return film.cells.size(); }

    // 1. Sheet factors of u; 2. electrical solve; 3. power per cell at 1 A;
    // 4. the operating current; 5. the heat and its rise.
    Pass evaluate(const std::vector<double>& u, OperatingQuantity quantity, double drive_si)
    {
        ++passes;
        Pass pass;
        pass.u = u;
        pass.factor.assign(cells(), 1.0);
        const double offset = input.substrate.ambient_c - input.reference_c;
        for (std::size_t c : carrying) {
            const double f = 1.0 + alpha[c] * (offset + u[c]);
            if (!Positive(f)) return pass;
            pass.factor[c] = f;
        }
        // All 1 (no TCR): the factorisation of compute() stands.
        const bool plain = std::all_of(pass.factor.begin(), pass.factor.end(), [](double f) { return f == 1.0; });
        electrical.set_sheet_factors(plain ? std::span<const double>{} : std::span<const double>(pass.factor));
        pass.electrical = electrical.solve();
        const double r = pass.electrical.resistance;
        if (!Positive(r)) return pass;

        pass.power_1a.assign(cells(), 0.0);
        const std::vector<double>& v = pass.electrical.potential;
        for (std::size_t c : carrying) {
            const int i = static_cast<int>(c / static_cast<std::size_t>(film.rows));
            const int j = static_cast<int>(c % static_cast<std::size_t>(film.rows));
            const auto k = Corners(film, i, j);
            double sum = 0;
            for (int s = 0; s < 4; ++s) {
                const double d = v[k[s]] - v[k[(s + 1) % 4]];
                sum += d * d;
            }
            pass.power_1a[c] = SideConductance(film, i, j, pass.factor) * sum;
        }

        switch (quantity) {
        case OperatingQuantity::CurrentMilliampere: pass.current = drive_si; break;
        case OperatingQuantity::VoltageVolt: pass.current = drive_si / r; break;
        case OperatingQuantity::PowerMilliwatt: pass.current = std::sqrt(drive_si / r); break;
        }
        const double i2 = pass.current * pass.current;
        pass.heat.resize(cells());
        for (std::size_t c = 0; c < cells(); ++c) pass.heat[c] = i2 * pass.power_1a[c];
        pass.next = thermal.solve(pass.heat);
        pass.residual.resize(cells());
        for (std::size_t c = 0; c < cells(); ++c) pass.residual[c] = pass.next[c] - u[c];
        pass.valid = std::isfinite(Norm2(pass.next));
        return pass;
    }

    // G′(u)·w at a pass, for a drive quantity: the change of the rise that a
    // change w of the rise causes.
    // 1. Sheet factors change by α·w, each side conductance g = g₀/f by
    //    dg = −g·df/f.
    // 2. The potentials at 1 A change by dv with G·dv = −dG·v: one solve
    //    with the factor of the pass.
    // 3. dR = Σ_c df_c·p_c/f_c (p_c the cell's power at 1 A), and the
    //    operating current by dI = 0 (current), −I·dR/R (voltage) or
    //    −I·dR/(2R) (power).
    // 4. The heat changes by I²·dp + 2·I·dI·p, dp_c = Σ_sides dg·Δv² + 2g·Δv·dΔv;
    //    its rise is the product.
    void jacobian_product(const Pass& pass, OperatingQuantity quantity, const std::vector<double>& w,
                          std::vector<double>& out)
    {
        const std::vector<double>& v = pass.electrical.potential;
        std::vector<double> injected(v.size(), 0.0);
        std::vector<double> dg(cells(), 0.0);
        double dr = 0;
        for (std::size_t c : carrying) {
            const double df = alpha[c] * w[c];
            if (df == 0) continue;
            const double f = pass.factor[c];
            const int i = static_cast<int>(c / static_cast<std::size_t>(film.rows));
            const int j = static_cast<int>(c % static_cast<std::size_t>(film.rows));
            dg[c] = -SideConductance(film, i, j, pass.factor) * df / f;
            dr += df * pass.power_1a[c] / f;
            const auto k = Corners(film, i, j);
            for (int s = 0; s < 4; ++s) {
                const double flow = dg[c] * (v[k[s]] - v[k[(s + 1) % 4]]);
                injected[k[s]] -= flow;
                injected[k[(s + 1) % 4]] += flow;
            }
        }
        const std::vector<double> dv = electrical.potentials_for(injected);
        const double r = pass.resistance();
        const double current = pass.current;
        double di = 0;
        if (quantity == OperatingQuantity::VoltageVolt) di = -current * dr / r;
        if (quantity == OperatingQuantity::PowerMilliwatt) di = -0.5 * current * dr / r;

        std::vector<double> dq(cells(), 0.0);
        for (std::size_t c : carrying) {
            const int i = static_cast<int>(c / static_cast<std::size_t>(film.rows));
            const int j = static_cast<int>(c % static_cast<std::size_t>(film.rows));
            const double g = SideConductance(film, i, j, pass.factor);
            const auto k = Corners(film, i, j);
            double dp = 0;
            for (int s = 0; s < 4; ++s) {
                const double d = v[k[s]] - v[k[(s + 1) % 4]];
                const double dd = dv[k[s]] - dv[k[(s + 1) % 4]];
                dp += dg[c] * d * d + 2.0 * g * d * dd;
            }
            dq[c] = current * current * dp + 2.0 * current * di * pass.power_1a[c];
        }
        // Refined: near runaway (G′ close to 1) the step amplifies any error
        // of the product by 1/(1 − G′), and on a substrate whose lateral
        // conductance dwarfs the sink the factor alone is off by 1e-3.
        out = thermal.solve(dq);
    }

    LinearOperator jacobian(const Pass& pass, OperatingQuantity quantity)
    {
        return [this, &pass, quantity](const std::vector<double>& w, std::vector<double>& y) {
            jacobian_product(pass, quantity, w, y);
        };
    }

    // The rightmost eigenvalue of G′ at a pass under a drive quantity.
    double stability(const Pass& pass, OperatingQuantity quantity)
    {
        if (!coupled) return 0.0;
        return RightmostRitzValue(jacobian(pass, quantity), pass.next, kStabilitySteps, kStabilityTolerance);
    }

    bool converged(const Pass& before, const Pass& after) const
    {
        const double scale = NormMax(after.next);
        return std::abs(after.resistance() - before.resistance()) <= kTolerance * after.resistance() &&
               NormMax(after.residual) <= kTolerance * scale;
    }

    // Newton's method on u − G(u) = 0 from u0, at constant `quantity`:
    // 1. the step δ from (I − G′)·δ = G(u) − u by GMRES;
    // 2. a line search: halve the step until every sheet resistance stays
    //    positive and the residual falls;
    // 3. stop when R and the rise have settled (kTolerance) from one pass
    //    to the next.
    // Gives the converged pass, or nothing within kMaxPasses.
    std::optional<Pass> newton(OperatingQuantity quantity, double drive_si, const std::vector<double>& u0)
    {
        const int budget = passes + kMaxPasses;
        Pass pass = evaluate(u0, quantity, drive_si);
        if (!pass.valid) return std::nullopt;
        if (!coupled) return pass;  // G does not depend on u: one pass is the fixed point
        while (passes < budget) {
            const double norm = Norm2(pass.residual);
            if (norm == 0) return pass;
            const auto identity_minus_jacobian = [&](const std::vector<double>& w, std::vector<double>& y) {
                jacobian_product(pass, quantity, w, y);
                for (std::size_t c = 0; c < y.size(); ++c) y[c] = w[c] - y[c];
            };
            const GmresResult step = Gmres(identity_minus_jacobian, pass.residual, kStepTolerance, kMaxKrylov);
            double lambda = 1.0;
            std::optional<Pass> accepted;
            while (passes < budget && lambda >= kShortestStep) {
                std::vector<double> u = pass.u;
                for (std::size_t c = 0; c < u.size(); ++c) u[c] += lambda * step.x[c];
                Pass trial = evaluate(u, quantity, drive_si);
                // Settled: at rounding level the residual need not fall.
                if (trial.valid && converged(pass, trial)) return trial;
                if (trial.valid && Norm2(trial.residual) < (1.0 - 1e-4 * lambda) * norm) {
                    accepted = std::move(trial);
                    break;
                }
                lambda *= 0.5;
            }
            if (!accepted) return std::nullopt;
            pass = std::move(*accepted);
        }
        return std::nullopt;
    }

    HeatState state_of(Pass pass, double stability_value) const
    {
        HeatState s;
        s.resistance_ohm = pass.resistance();
        s.current_a = pass.current;
        s.voltage_v = pass.current * s.resistance_ohm;
        s.power_w = pass.current * s.voltage_v;
        s.temperature_c.resize(pass.next.size());
        // The rise is ≥ 0 (heat only enters); below 0 only by rounding.
        for (std::size_t c = 0; c < pass.next.size(); ++c)
            s.temperature_c[c] = input.substrate.ambient_c + std::max(pass.next[c], 0.0);
        s.heat_w = std::move(pass.heat);
        s.electrical = std::move(pass.electrical);
        s.stability = stability_value;
        return s;
    }

    // A Newton solve at `drive` from u0 whose result is stable under
    // `judged`; its stability value through `stability_out`.
    std::optional<Pass> stable_newton(OperatingQuantity quantity, double drive_si, const std::vector<double>& u0,
                                      OperatingQuantity judged, double& stability_out)
    {
        std::optional<Pass> pass = newton(quantity, drive_si, u0);
        if (!pass) return std::nullopt;
        stability_out = stability(*pass, judged);
        if (!(stability_out < 1.0)) return std::nullopt;
        return pass;
    }

    // A solved stable state along a continuation: its drive (SI) and rise.
    struct Anchor {
        double drive = 0;
        std::vector<double> rise;
        double stability = 0;  // not known for the cold film
    };

    // Where the rightmost eigenvalue μ of the last two stable states reaches
    // 1: at a fold of the steady states 1 − μ falls like the square root of
    // the distance to it, when the limit lies at infinite power like the
    // distance itself; the nearer of the two extrapolations is right in
    // either case. Nothing without two states on the way up.
    static std::optional<double> fold(const std::optional<Anchor>& before, const Anchor& last)
    {
        if (!before || !(before->drive > 0) || !(before->drive < last.drive)) return std::nullopt;
        const double a = 1.0 - before->stability, b = 1.0 - last.stability;
        if (!(b > 0) || !(a > b)) return std::nullopt;
        const double span = last.drive - before->drive;
        return last.drive + span * std::min(b / (a - b), b * b / (a * a - b * b));
    }

    // The rise to start a Newton solve at `to`: extrapolated linearly from
    // the last two anchors, or with one anchor scaled with the power (∝
    // drive² for a current or a voltage, ∝ drive for a power).
    static std::vector<double> predict(const Anchor* before, const Anchor& last, double to, OperatingQuantity quantity)
    {
        std::vector<double> u = last.rise;
        if (before != nullptr && before->drive < last.drive) {
            const double t = (to - last.drive) / (last.drive - before->drive);
            for (std::size_t c = 0; c < u.size(); ++c) u[c] += t * (last.rise[c] - before->rise[c]);
            return u;
        }
        if (!(last.drive > 0)) return u;
        double scale = to / last.drive;
        if (quantity != OperatingQuantity::PowerMilliwatt) scale *= scale;
        for (double& e : u) e *= scale;
        return u;
    }

    struct Continued {
        std::optional<Pass> pass;   // at `to` when reached
        double stability = 0;
        Anchor last;                // the last stable state: at `to` when reached, else the largest drive reached
        std::optional<Anchor> before;
        bool cancelled = false;
    };

    // Continuation from stable states (`last`, and `before` when known) to
    // the drive `to` (`failed`: a drive known to have no stable state):
    // steps that double after a success, bisection between the largest
    // stable drive and the smallest failed one, and near a fold steps of
    // nine tenths of the way to where it is predicted (just beyond it once
    // that is close); until `to` is reached
    // or the largest stable drive is within kSmallestStep of a failed one
    // (runaway above out.last.drive).
    Continued continuation(OperatingQuantity quantity, Anchor last, std::optional<Anchor> before, double to,
                           std::optional<double> failed, OperatingQuantity judged, std::stop_token stop)
    {
        Continued out;
        out.last = std::move(last);
        out.before = std::move(before);
        double step = to - out.last.drive;
        while (true) {
            if (stop.stop_requested()) {
                out.cancelled = true;
                return out;
            }
            const double at = out.last.drive;
            const double precision = kSmallestStep * (at > 0 ? at : to);
            if (failed && *failed - at <= precision) return out;
            double next = std::min(to, at + step);
            if (failed) next = std::min(next, 0.5 * (at + *failed));
            if (const std::optional<double> f = fold(out.before, out.last); f && *f < next)
                next = *f - at > 10 * precision ? at + 0.9 * (*f - at) : std::min(next, std::max(*f, at) + precision);
            double stab = 0;
            std::optional<Pass> pass = stable_newton(
                quantity, next, predict(out.before ? &*out.before : nullptr, out.last, next, quantity), judged, stab);
            if (pass) {
                out.before = std::move(out.last);
                out.last = Anchor{next, pass->next, stab};
                if (next >= to) {
                    out.pass = std::move(pass);
                    out.stability = stab;
                    return out;
                }
                step *= 2;
            } else {
                failed = next;
                step = 0.5 * (next - at);
            }
        }
    }
};

HeatSolver::HeatSolver() : impl_(std::make_unique<Impl>()) {}
HeatSolver::~HeatSolver() = default;
HeatSolver::HeatSolver(HeatSolver&&) noexcept = default;
HeatSolver& HeatSolver::operator=(HeatSolver&&) noexcept = default;

std::optional<HeatRefusal> HeatSolver::compute(const Film& film, const HeatInput& input)
{
    Impl& m = *impl_;
    m.cold_r = kNaN;
    m.carrying.clear();
    // 1. Inputs and film.
    if (const auto problem = CheckHeatInput(input)) return HeatRefusal{problem, FilmStatus::Ok};
    m.film = film;
    m.input = input;
    const FilmStatus status = m.electrical.compute(film);
    if (status != FilmStatus::Ok) return HeatRefusal{std::nullopt, status};

    m.alpha.assign(m.cells(), 0.0);
    const FilmSolution start = m.electrical.solve();
    m.coupled = false;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const Material mat = film.at(i, j);
            if (!IsResistive(mat)) continue;
            const std::size_t c = static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j);
            if (std::isnan(start.potential[static_cast<std::size_t>(film.corner(i, j))])) continue;
            m.carrying.push_back(c);
            m.alpha[c] = (mat == Material::Wid1 ? input.tcr.wid1 : input.tcr.wid2) * 1e-6;
            m.coupled = m.coupled || m.alpha[c] != 0;
            if (!Positive(1.0 + m.alpha[c] * (input.substrate.ambient_c - input.reference_c))) {
                m.carrying.clear();
                return HeatRefusal{AnalysisProblem::ColdSheet, FilmStatus::Ok};
            }
        }
    }

    // 2. The substrate.
    ThermalKey key = KeyOf(film, input);
    if (m.thermal_key != key) {
        m.thermal_key.reset();
        AnalysisResult<SubstrateGrid> grid = BuildSubstrateGrid(film, input);
        if (!grid) {
            m.carrying.clear();
            return HeatRefusal{grid.problem(), FilmStatus::Ok};
        }
        m.layout = grid->layout;
        m.thermal.compute(grid->grid);
        m.thermal_key = std::move(key);
    }

    // 3. The cold film.
    const Pass cold = m.evaluate(std::vector<double>(m.cells(), 0.0), OperatingQuantity::CurrentMilliampere, 1.0);
    m.cold_r = cold.resistance();
    m.cold_power_1a = cold.power_1a;
    return std::nullopt;
}

double HeatSolver::cold_resistance() const { return impl_->cold_r; }

// 1. Newton's method at the drive from the cold film.
// 2. When that finds no stable state: continuation from zero drive.
HeatResult HeatSolver::solve(OperatingPoint drive, std::stop_token stop)
{
    Impl& m = *impl_;
    HeatResult result;
    if (!Positive(drive.value) || std::isnan(m.cold_r)) throw std::invalid_argument("heat: drive or film not valid");
    m.passes = 0;
    const double target = DriveValueSI(drive);
    const std::vector<double> cold(m.cells(), 0.0);
    double stab = 0;
    std::optional<Pass> pass = m.stable_newton(drive.quantity, target, cold, drive.quantity, stab);
    if (!pass) {
        Impl::Continued c =
            m.continuation(drive.quantity, {0.0, cold, 0.0}, std::nullopt, target, target, drive.quantity, stop);
        if (c.cancelled) {
            result.outcome = HeatOutcome::Cancelled;
            result.iterations = m.passes;
            return result;
        }
        if (!c.pass) {
            result.outcome = HeatOutcome::Runaway;
            result.largest_stable = WithValueSI(drive.quantity, c.last.drive);
            result.iterations = m.passes;
            return result;
        }
        pass = std::move(c.pass);
        stab = c.stability;
    }
    result.iterations = m.passes;
    result.state = m.state_of(std::move(*pass), stab);
    result.state->iterations = m.passes;
    result.t_limit_c = m.input.t_limit_c;
    result.t_max_c = FilmTemperatures(m.film, result.state->temperature_c, m.input.substrate.ambient_c).t_max_c;
    if (result.t_max_c > m.input.destroyed_c) {
        result.outcome = HeatOutcome::Destroyed;
        result.state.reset();
    }
    result.above_limit = result.t_max_c > result.t_limit_c;
    return result;
}

HeatSweep HeatSolver::sweep(double p0_w, double p1_w, int n, OperatingQuantity quantity, const HeatSweepProgress& progress,
                            std::stop_token stop)
{
    Impl& m = *impl_;
    HeatSweep out;
    if (!(std::isfinite(p0_w) && std::isfinite(p1_w) && p0_w >= 0 && p1_w > p0_w && n >= 2) || std::isnan(m.cold_r))
        throw std::invalid_argument("heat sweep: range or film not valid");
    const double ambient = m.input.substrate.ambient_c;
    Impl::Anchor last{0.0, std::vector<double>(m.cells(), 0.0), 0.0};
    std::optional<Impl::Anchor> before;
    for (int k = 0; k < n; ++k) {
        if (stop.stop_requested()) {
            out.cancelled = true;
            return out;
        }
        const double p = k + 1 == n ? p1_w : p0_w + (p1_w - p0_w) * k / (n - 1);
        HeatSweepPoint point;
        if (p == 0) {
            // No power: the cold film; its uniformity is the limit for
            // small powers, that of the cold film's heat.
            std::vector<double> t = m.thermal.solve(m.cold_power_1a);
            for (double& e : t) e += ambient;
            point.resistance_ohm = m.cold_r;
            point.t_max_c = ambient;
            point.uniformity = FilmTemperatures(m.film, t, ambient).uniformity;
        } else {
            m.passes = 0;
            Impl::Continued c =
                m.continuation(OperatingQuantity::PowerMilliwatt, last, before, p, std::nullopt, quantity, stop);
            if (c.cancelled) {
                out.cancelled = true;
                return out;
            }
            if (!c.pass) {
                out.runaway = true;
                out.largest_stable_power_w = c.last.drive;
                return out;
            }
            last = std::move(c.last);
            before = std::move(c.before);
            const HeatState s = m.state_of(std::move(*c.pass), c.stability);
            const TemperatureFigures f = FilmTemperatures(m.film, s.temperature_c, ambient);
            if (f.t_max_c > m.input.destroyed_c) {
                out.destroyed = true;
                return out;
            }
            point.power_w = s.power_w;
            point.current_a = s.current_a;
            point.voltage_v = s.voltage_v;
            point.resistance_ohm = s.resistance_ohm;
            point.t_max_c = f.t_max_c;
            point.uniformity = f.uniformity;
        }
        out.points.push_back(point);
        if (progress) progress(point);
    }
    return out;
}

const Film& HeatSolver::film() const { return impl_->film; }
const HeatInput& HeatSolver::input() const { return impl_->input; }
const ThermalSystem& HeatSolver::substrate() const { return impl_->thermal; }
const SubstrateLayout& HeatSolver::layout() const { return impl_->layout; }

namespace {

template <typename Selected>
TemperatureFigures Figures(const Film& film, const std::vector<double>& t, double ambient, Selected selected)
{
    TemperatureFigures f;
    double sum = 0;
    f.t_max_c = -std::numeric_limits<double>::infinity();
    f.t_min_c = std::numeric_limits<double>::infinity();
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            if (!selected(i, j)) continue;
            const double v = t[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)];
            ++f.cells;
            sum += v;
            if (v > f.t_max_c) {
                f.t_max_c = v;
                f.t_max_column = i;
                f.t_max_row = j;
            }
            f.t_min_c = std::min(f.t_min_c, v);
        }
    }
    if (f.cells == 0) return TemperatureFigures{};
    f.t_mean_c = sum / f.cells;
    const double rise = f.t_mean_c - ambient;
    f.uniformity = rise > 0 ? (f.t_max_c - f.t_min_c) / rise : kNaN;
    return f;
}

}  // namespace

TemperatureFigures FilmTemperatures(const Film& film, const std::vector<double>& temperature_c, double ambient_c)
{
    return Figures(film, temperature_c, ambient_c, [&](int i, int j) { return IsResistive(film.at(i, j)); });
}

TemperatureFigures ZoneTemperatures(const Film& film, const std::vector<double>& temperature_c, double ambient_c,
                                    CellRect zone)
{
    const int i0 = std::min(zone.c0, zone.c1), i1 = std::max(zone.c0, zone.c1);
    const int j0 = std::min(zone.r0, zone.r1), j1 = std::max(zone.r0, zone.r1);
    return Figures(film, temperature_c, ambient_c, [&](int i, int j) { return i >= i0 && i <= i1 && j >= j0 && j <= j1; });
}

}  // namespace karvento
