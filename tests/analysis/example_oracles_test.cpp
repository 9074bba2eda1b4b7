// SPDX-License-Identifier: GPL-3.0-or-later
// The example files that carry a known answer say so in comment lines:
//   # expect R_grid = VALUE +- TOL             the analysis solver on the grid as drawn
//   # expect R_continuum = VALUE +- TOL        after refinement and extrapolation
//   # expect rise CUT STEPS = VALUE +- TOL     R after STEPS cells of CUT, less R uncut
// (ohm). This test reads every such line and checks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/exact_film.hpp"
#include "analysis/film_solver.hpp"
#include "analysis/refine.hpp"
#include "analysis/sweep.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {
namespace {

struct Expectation {
    std::string what;      // R_grid, R_continuum or rise
    std::string cut;       // rise only
    int steps = 0;         // rise only
    double value = 0, tolerance = 0;
    std::string line;
};

std::vector<Expectation> ReadExpectations(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Expectation> found;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# expect ", 0) != 0) continue;
        std::istringstream words(line.substr(9));
        Expectation e;
        e.line = line;
        std::string equals, plus_minus;
        words >> e.what;
        if (e.what == "rise") words >> e.cut >> e.steps;
        words >> equals >> e.value >> plus_minus >> e.tolerance;
        EXPECT_TRUE(words && equals == "=" && plus_minus == "+-") << path << ": cannot read \"" << line << "\"";
        found.push_back(e);
    }
    return found;
}

double Measure(const Film& film, const Expectation& e)
{
    if (e.what == "R_grid") return SolveFilm(film).resistance;
    if (e.what == "R_continuum") {
        const RefinementResult result = RefineToContinuum(film);
        EXPECT_EQ(result.end, RefinementEnd::Converged) << e.line;
        return result.estimate.r;
    }
    if (e.what == "rise") {
        const SweepResult sweep = Sweep(film, CutPath(film, ParseCut(e.cut)));
        if (sweep.steps.size() < static_cast<std::size_t>(e.steps)) {
            ADD_FAILURE() << e.line << ": the sweep ended after " << sweep.steps.size() << " steps";
            return 0;
        }
        return sweep.steps[static_cast<std::size_t>(e.steps) - 1].r - sweep.r0;
    }
    ADD_FAILURE() << "unknown expectation " << e.line;
    return 0;
}

TEST(ExampleOracles, EveryExpectedValueHolds)
{
    for (const char* name : {"strip.kvt", "corner.kvt", "meander.kvt", "plunge.kvt"}) {
        const std::string path = std::string(KARVENTO_EXAMPLES) + "/" + name;
        const ArrangementFile file = ReadArrangementFile(path);
        const Film film = FilmOf(ToArrangement(file), file.columns, file.rows);
        const std::vector<Expectation> expectations = ReadExpectations(path);
        EXPECT_FALSE(expectations.empty()) << path;
        for (const Expectation& e : expectations) EXPECT_NEAR(Measure(film, e), e.value, e.tolerance) << path << ": " << e.line;
    }
}

// The estimated error is honest on every oracle shape: at each tolerance
// the refinement converges, its estimate covers the true error (the oracle
// values are written to six decimals: 1e-6 of slack), and it is not a floor
// that hides convergence (at most twenty times the true error, or the
// tolerance when the true error is below it).
TEST(ExampleOracles, ErrorEstimatesCoverTheTrueError)
{
    for (const char* name : {"strip.kvt", "corner.kvt", "meander.kvt"}) {
        const std::string path = std::string(KARVENTO_EXAMPLES) + "/" + name;
        const ArrangementFile file = ReadArrangementFile(path);
        const Film film = FilmOf(ToArrangement(file), file.columns, file.rows);
        for (const Expectation& e : ReadExpectations(path)) {
            if (e.what != "R_continuum") continue;
            for (double tolerance : {1e-3, 1e-4, 1e-5}) {
                RefinementOptions options;
                options.tolerance = tolerance;
                const RefinementResult result = RefineToContinuum(film, options);
                const std::string label = std::string(name) + " at tolerance " + std::to_string(tolerance);
                ASSERT_EQ(result.end, RefinementEnd::Converged) << label;
                const double truth_error = std::abs(result.estimate.r - e.value);
                EXPECT_LE(truth_error, result.estimate.error + 1e-6) << label;
                EXPECT_LE(result.estimate.error, std::max(20.0 * truth_error, tolerance * e.value)) << label;
            }
        }
    }
}

}  // namespace
}  // namespace karvento
