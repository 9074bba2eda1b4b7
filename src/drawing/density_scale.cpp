// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/density_scale.hpp"

#include <algorithm>
#include <cmath>

#include "drawing/colour_map.hpp"

namespace karvento {

namespace {

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

// The smallest of 1, 2, 5 times a power of ten that is at least x (> 0).
double NiceStep(double x)
{
    const double decade = std::pow(10.0, std::floor(std::log10(x)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * decade >= x * (1.0 - 1e-12)) return m * decade;
    return 10.0 * decade;
}

std::vector<double> LinearTicks(double low, double high)
{
    std::vector<double> ticks;
    const double step = NiceStep((high - low) / 5.0);
    const double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
    // About five steps; the bound only matters for a range far from 0
    // relative to its width, where k + 1 would round to k.
    for (double k = first; k <= last && ticks.size() < 12; ++k) ticks.push_back(k * step);
    return ticks;
}

std::vector<double> LogTicks(double low, double high)
{
    std::vector<double> ticks;
    const double lo = std::log10(low), hi = std::log10(high);
    const bool fine = hi - lo <= 2.0;
    for (double e = std::floor(lo); e <= std::ceil(hi); ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            if (m != 1.0 && !fine) continue;
            const double v = m * std::pow(10.0, e);
            if (v >= low * (1.0 - 1e-9) && v <= high * (1.0 + 1e-9)) ticks.push_back(v);
        }
    }
    return ticks;
}

}  // namespace

double ShownValue(const CellFlow& flow, DensityQuantity q)
{
    return static_cast<double>(q == DensityQuantity::Power ? flow.power : flow.j);
}

const std::optional<HotSpot>& ShownPeak(const CurrentField& field, DensityQuantity q)
{
    return q == DensityQuantity::Power ? field.peak_power : field.peak_current;
}

DensityRange DensityRangeOf(const Arrangement& a, const CurrentField& field, DensityScale scale,
                            DensityQuantity quantity)
{
    const bool linear = scale == DensityScale::Linear;
    const auto& hot = ShownPeak(field, quantity);
    const double peak = hot ? static_cast<double>(hot->value) : 0.0;
    if (!PositiveFinite(peak))
        return linear ? DensityRange{scale, 0.0, 1.0, quantity} : DensityRange{scale, 0.1, 1.0, quantity};
    if (linear) return {scale, 0.0, peak, quantity};

    // 1. The smallest density of a resistive cell that carries current.
    double smallest = peak;
    for (int i = 0; i < field.columns; ++i)
        for (int j = 0; j < field.rows; ++j) {
            const double d = ShownValue(field.at(i, j), quantity);
            if (IsResistive(a.quad[i][j]) && d > 0.0) smallest = std::min(smallest, d);
        }
    // 2. One decade at least (a uniform field), kMaxLogDecades at most (a dead
    //    corner would squeeze everything else into a few colours).
    const double widest = peak * std::pow(10.0, -kMaxLogDecades);
    return {scale, std::clamp(smallest, widest, peak / 10.0), peak, quantity};
}

double DensityPosition(const DensityRange& r, double j)
{
    double t = 0.0;
    if (r.scale == DensityScale::Linear)
        t = (j - r.low) / (r.high - r.low);
    else if (j > r.low)
        t = (std::log(j) - std::log(r.low)) / (std::log(r.high) - std::log(r.low));
    if (!(t > 0.0)) return 0.0;
    return std::min(t, 1.0);
}

Colour DensityColour(const DensityRange& range, double j) { return Viridis(DensityPosition(range, j)); }

std::vector<double> DensityTicks(const DensityRange& range, double factor)
{
    const double low = range.low * factor, high = range.high * factor;
    if (!PositiveFinite(factor) || !std::isfinite(low) || !PositiveFinite(high) || !(high > low)) return {};
    if (range.scale == DensityScale::Linear) return LinearTicks(low, high);
    if (!(low > 0.0)) return {};
    return LogTicks(low, high);
}

}  // namespace karvento
