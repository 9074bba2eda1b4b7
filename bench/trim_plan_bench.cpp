// SPDX-License-Identifier: GPL-3.0-or-later
// The quick trim plan on a full-size strip (99 x 62 cells of film between
// its electrodes): CPU time of the search, cuts tried and the best plan.
#include <cstdio>
#include <ctime>

#include "analysis/trim_plan.hpp"
#include "films.hpp"

int main()
{
    using namespace karvento;
    const Film film = testing::Strip(99, 62);
    const std::clock_t begin = std::clock();
    const TrimPlanResult result = PlanTrim(film, TrimPlanOptions{});
    const double seconds = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC;
    std::printf("trim plan, full size (99 x 62): %d cuts tried, %.2f s CPU (target <= 10 s)\n", result.tried, seconds);
    if (!result.plans.empty())
        std::printf("best: %s, %.3f dB, tip factor %.3f, %d cells\n", FormatCut(result.plans.front().cut).c_str(),
                    result.plans.front().noise_db, result.plans.front().tip_factor, result.plans.front().cut_length);
    return result.plans.empty() ? 1 : 0;
}
