// SPDX-License-Identifier: GPL-3.0-or-later
// A trim plan: the cut that brings every part of a print up to its target
// with the least harm. Parts are printed low and spread (a pure scale of R
// for a uniform film), so the cut must raise R by the factor `rise` (the
// target over the lowest R as fired) without crossing more than
// `max_depth` of the film's width; among the cuts that do, the plan with
// the least rise of the noise index wins, then the least tip factor, then
// the shortest cut (trim time).
//
// The cuts searched: plunges, L-cuts (every plunge depth and both turns),
// double plunges (offsets up to kMaxPlanOffset) and serpentines (pitches 2
// to kMaxPlanPitch), each from every cell of the film's free edges (not an
// electrode) into the film. The exhaustive search tries every combination;
// the quick one tries a coarse sample of each kind (every eighth start,
// three or four depths, every fourth offset or pitch), and then walks from
// the best four of each kind to neighbouring starts, depths,
// turns, offsets and pitches while that improves the plan.
//
// The figures are those of the grid, the kerf one cell wide, at the length
// the lowest part needs.
#pragma once

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

inline constexpr int kMaxPlanOffset = 12;
inline constexpr int kMaxPlanPitch = 8;

struct TrimPlanOptions {
    double rise = 1.0 / 0.7;  // R needed over R uncut: 30 % low as fired
    double max_depth = 0.5;   // the share of the width a cut may cross
    bool exhaustive = false;
    std::size_t keep = 10;    // plans returned, best first
};

struct TrimPlan {
    CutShape cut;            // as the lowest part needs it (the trimmer stops at the target before)
    int cut_length = 0;      // cells cut for the lowest part
    double rise = 0;         // R then over R uncut
    double noise_db = 0;     // the noise index's rise then
    double tip_factor = 0;   // the tip factor then (a square one cell wide)
    double depth = 0;        // the depth then
};

// Whether plan a ranks before plan b: the noise rise to 0.01 dB, then the
// tip factor to 0.01, then the cut length, then the cut as written.
bool RanksBefore(const TrimPlan& a, const TrimPlan& b);

struct TrimPlanResult {
    FilmStatus status = FilmStatus::Ok;  // of the uncut film
    double r0 = 0;                       // R uncut, ohm for the film's conductances
    std::vector<TrimPlan> plans;         // best first; empty when no cut reaches the rise
    int tried = 0;                       // cuts evaluated
    bool cancelled = false;
};

// The best plans for the film; the stop token is checked before every cut.
TrimPlanResult PlanTrim(const Film& film, const TrimPlanOptions& options = {}, std::stop_token stop = {});

// The figures of one cut as PlanTrim judges it (nothing when it does not
// reach the rise within the depth, severs the film, or does not fit it).
// Exposed for the tests.
std::optional<TrimPlan> EvaluatePlan(const Film& film, const CutShape& cut, const TrimPlanOptions& options);

}  // namespace karvento
