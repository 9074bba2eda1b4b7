// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/analysis_run.hpp"

#include <new>

#include "analysis/film_solver.hpp"
#include "analysis/sheet_scale.hpp"
#include "cli/trim_outputs.hpp"
#include "io/geometry_export.hpp"
#include "model/file_write.hpp"

namespace karvento::cli {

namespace {

std::string OutOfMemory(const Film& film)
{
    // The message names the film as columns by rows, for example "out of memory: the analysis of
    // 4000 x 3000 cells …".
    return "out of memory: the analysis of " + std::to_string(film.columns) + " x " + std::to_string(film.rows) +
           " cells does not fit this machine";
}

}  // namespace

std::optional<std::string> RequestAnalyses(const TrimArguments& trim, const ContinuumArguments& continuum,
                                           AnalysisRun& run)
{
    if (trim.Requested()) {
        // The request exists before Check runs, and Check is handed it to fill; the first problem
        // Check finds is returned.
        run.trim.emplace();
        if (auto problem = trim.Check(*run.trim)) return problem;
    }
    if (continuum.Requested()) {
        if (auto problem = continuum.Check()) return problem;
        run.continuum_options = continuum.Options();
        // A levels path is kept only when the levels option was given, so without it no levels CSV
        // is written.
        if (continuum.levels_option->count() > 0) run.levels_path = continuum.levels;
    }
    return std::nullopt;
}

std::optional<std::string> RunAnalyses(const Film& film, AnalysisRun& run)
{
    try {
        // 1. The sweep; its uncut film gives R of the grid as well.
        if (run.trim) {
            std::optional<double> target = run.trim->target;
            // The solver works in units of material 1's sheet resistance, so the target in ohm
            // becomes squares: 1000 ohm at 100 ohm per square becomes 10. The sweep's results are
            // then scaled back by sheet1.
            if (target) *target /= run.sheet1;
            const int cells = static_cast<int>(run.path.size());
            // Sweep progress reports the step number against the path's length; the refinement
            // below reports levels done against 0.
            const SweepProgress step_done = [&run, cells](const SweepStep& step) {
                if (run.progress) run.progress(step.step, cells);
            };
            run.sweep = ScaledSweep(Sweep(film, run.path, SweepOptions{target, run.trim->cut.direction}, step_done, run.stop), run.sheet1);
            // Only a film the solver refuses ends the run here; other sweep ends keep whatever
            // partial sweep was made.
            if (run.sweep->end == SweepEnd::NotSolvable) return std::string(FilmStatusText(run.sweep->start_status));
            run.r_grid = run.sweep->r0;
        }
        // 2. The continuum estimate; its first level is the grid as drawn
        //    unless film was left out.
        bool have_r_grid = run.trim.has_value();
        if (run.continuum_options) {
            int levels_done = 0;
            const LevelFinished level_done = [&run, &levels_done](const RefinementLevel&, const ContinuumEstimate&) {
                if (run.progress) run.progress(++levels_done, 0);
            };
            run.continuum = ScaledRefinement(
                run.refine_drawing ? run.refine_drawing(*run.continuum_options, level_done, run.stop)
                                   : RefineToContinuum(film, *run.continuum_options, level_done, run.stop),
                run.sheet1);
            // Only a refinement that produced no level at all is an error; a partial one keeps the
            // levels it has.
            if (run.continuum->levels.empty() && run.continuum->end == RefinementEnd::OutOfMemory)
                return OutOfMemory(film);
            if (run.continuum->levels.empty() && run.continuum->end == RefinementEnd::NotSolvable)
                return std::string(FilmStatusText(run.continuum->status));
            // (A drawing's first level is its own network, not the grid.)
            if (!have_r_grid && !run.refine_drawing && !run.continuum->levels.empty() &&
                run.continuum->shape.ignored.empty()) {
                run.r_grid = run.continuum->levels.front().r;
                have_r_grid = true;
            }
        }
        // 3. The sweep of the drawn shape, over the steps of the grid's.
        if (run.trim && run.continuum_options) {
            ShapeSweepOptions options;
            options.kerf_cells = run.trim->kerf_cells;
            options.tolerance = run.continuum_options->tolerance;
            run.shape_sweep = ScaledShapeSweep(
                SweepDrawnShape(film, CutTrack(film, run.trim->cut), run.sweep->steps.size(), options, {}, run.stop),
                run.sheet1);
        }
        // 4. R of the grid when no analysis gave it.
        if (run.grid_r && !have_r_grid) {
            const FilmSolution solution = SolveFilm(film);
            if (solution.status != FilmStatus::Ok) return std::string(FilmStatusText(solution.status));
            run.r_grid = solution.resistance * run.sheet1;
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemory(film);
    }
    return std::nullopt;
}

std::string AnalysisReport(const AnalysisRun& run)
{
    std::string text;
    // The report order is fixed: the grid's sweep, then the drawn shape's sweep, then the
    // continuum estimate.
    if (run.sweep) text += SweepReport(*run.trim, run.path.size(), *run.sweep);
    if (run.shape_sweep) text += ShapeSweepReport(*run.trim, *run.shape_sweep);
    if (run.continuum) text += ContinuumReport(*run.continuum, *run.continuum_options, static_cast<bool>(run.refine_drawing));
    return text;
}

std::optional<WriteFailure> WriteAnalysisFiles(const AnalysisRun& run, const ArrangementFile& read)
{
    const auto write = [](const std::string& path, const std::string& text) -> std::optional<WriteFailure> {
        if (const auto reason = WriteFileAtomically(path, text)) return WriteFailure{path, *reason};
        return std::nullopt;
    };
    // Each file is written only when its analysis ran and its path was given; the first write that
    // fails stops the rest.
    if (run.sweep && !run.trim->sweep_path.empty())
        if (auto failure = write(run.trim->sweep_path, SweepCsv(*run.sweep, run.shape_sweep ? &*run.shape_sweep : nullptr, *run.trim, run.trim_quality_columns)))
            return failure;
    if (run.sweep && !run.trim->trimmed_path.empty())
        if (auto failure = write(run.trim->trimmed_path, TrimmedFile(read, *run.sweep))) return failure;
    if (run.sweep && !run.trim->cut_dxf_path.empty()) {
        // Only the cells the sweep actually cut go into the DXF: a sweep that stopped after 12 of
        // 40 cells exports the first 12.
        std::vector<CutCell> cut(run.path.begin(), run.path.begin() + static_cast<std::ptrdiff_t>(run.sweep->steps.size()));
        std::string text;
        try {
            text = CutPathDxf(cut, run.pitch_um, run.origin);
        } catch (const std::exception& e) {
            return WriteFailure{run.trim->cut_dxf_path, e.what()};
        }
        if (auto failure = write(run.trim->cut_dxf_path, text)) return failure;
    }
    if (run.continuum && run.levels_path)
        if (auto failure = write(*run.levels_path, LevelsCsv(*run.continuum))) return failure;
    return std::nullopt;
}

}  // namespace karvento::cli
