// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/terminal_matrix.hpp"

#include "analysis/drawn_shape.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>

#include "analysis/drawn_shape.hpp"
#include "analysis/film_solver.hpp"
#include "model/cell_regions.hpp"

namespace karvento {

namespace {

// Cells are stored column by column, so cell (i, j) sits at i·rows + j: with 3 rows, cell (2, 1)
// is at 7. Both factors are widened to std::size_t before the multiply, so the product is formed
// in that type.
std::size_t CellIndex(const Film& film, int i, int j)
{
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j);
}

TerminalRefusal Refusal(MessageId id, std::vector<std::string> args = {}) { return {id, std::move(args)}; }

// A grid corner of each conductor (the lower left one of its first cell),
// −1 for a conductor without cells.
std::vector<int> CornerOfEach(const Film& film, const Conductors& conductors)
{
    std::vector<int> corner(static_cast<std::size_t>(conductors.count), -1);
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const int c = conductors.of_cell[CellIndex(film, i, j)];
            // Only the first cell met in this column-then-row scan sets the conductor's corner,
            // and later cells of the same conductor leave it alone. Cells with a negative
            // conductor index are not on any conductor and are skipped.
            if (c >= 0 && corner[static_cast<std::size_t>(c)] < 0) corner[static_cast<std::size_t>(c)] = film.corner(i, j);
        }
    }
    return corner;
}

// The refusal for a numbering that is not Ok.
TerminalRefusal NumberingRefusal(const NodeNumbering& numbering, const Terminals& t)
{
    const auto name = [&](int c) { return t.names[static_cast<std::size_t>(c)]; };
    // Touching statuses name the two conductors the numbering reports in touching[0] and
    // touching[1]. A missing path names the reference and the source. Every other status falls
    // back to the too-few-terminals message.
    switch (numbering.status) {
    case FilmStatus::ElectrodesTouch:
    case FilmStatus::TerminalsTouch:
        return Refusal(MessageId::MatrixTerminalsTouch, {name(numbering.touching[0]), name(numbering.touching[1])});
    case FilmStatus::NoConductingPath:
        return Refusal(MessageId::MatrixNotConnected, {name(t.conductors.reference), name(t.conductors.source)});
    default: return Refusal(MessageId::MatrixTooFewTerminals);
    }
}

// Inverts the m × m matrix a (row-major) in place by Gauss-Jordan
// elimination with partial pivoting; false when a pivot vanishes.
bool Invert(std::vector<long double>& a, int m)
{
    const auto at = [&](int r, int c) -> long double& { return a[static_cast<std::size_t>(r * m + c)]; };
    std::vector<int> column_of(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) column_of[static_cast<std::size_t>(k)] = k;
    // The inverse starts as the identity, and every row swap, scaling and elimination applied to a
    // is repeated on it. When a has become the identity, this matrix holds a's inverse.
    std::vector<long double> inverse(static_cast<std::size_t>(m * m), 0.0L);
    const auto inv = [&](int r, int c) -> long double& { return inverse[static_cast<std::size_t>(r * m + c)]; };
    for (int k = 0; k < m; ++k) inv(k, k) = 1.0L;
    for (int k = 0; k < m; ++k) {
        // Partial pivoting: among rows k and below, the row whose entry in column k is largest in
        // magnitude becomes the pivot row.
        int p = k;
        for (int r = k + 1; r < m; ++r)
            if (std::fabs(at(r, k)) > std::fabs(at(p, k))) p = r;
        // Written as !(… > 0) so that a NaN pivot fails as well as a zero one. On failure a is
        // left partly reduced.
        if (!(std::fabs(at(p, k)) > 0.0L)) return false;
        if (p != k)
            for (int c = 0; c < m; ++c) {
                std::swap(at(p, c), at(k, c));
                std::swap(inv(p, c), inv(k, c));
            }
        // The pivot is copied first because the loop below turns at(k, k) into 1 while dividing
        // the row.
        const long double pivot = at(k, k);
        for (int c = 0; c < m; ++c) {
            at(k, c) /= pivot;
            inv(k, c) /= pivot;
        }
        // Column k is cleared from every other row, above and below. This is the Jordan form, so
        // no back substitution is needed afterwards.
        for (int r = 0; r < m; ++r) {
            if (r == k) continue;
            const long double f = at(r, k);
            // Rows that already have 0 in column k need no update.
            if (f == 0.0L) continue;
            for (int c = 0; c < m; ++c) {
                at(r, c) -= f * at(k, c);
                inv(r, c) -= f * inv(k, c);
            }
        }
    }
    // The reduced copy of a is discarded and replaced by the inverse.
    a = std::move(inverse);
    return true;
}

// The terminals of a film split into k × k cells.
Terminals RefinedTerminals(const Film& film, const Terminals& t, int k)
{
    // The copy keeps the names, count, reference and source. Only the per-cell conductor map is
    // rebuilt for the finer grid.
    Terminals fine = t;
    const int rows = film.rows * k;
    // Fine cell (i, j) takes the conductor of coarse cell (i / k, j / k), indexed with the fine
    // row count. With k = 2, fine cell (5, 3) takes coarse cell (2, 1).
    fine.conductors.of_cell.assign(static_cast<std::size_t>(film.columns * k) * static_cast<std::size_t>(rows), -1);
    for (int i = 0; i < film.columns * k; ++i)
        for (int j = 0; j < rows; ++j)
            fine.conductors.of_cell[static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j)] =
                t.conductors.of_cell[CellIndex(film, i / k, j / k)];
    return fine;
}

// Used as the error of estimates that have no value.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

std::string TerminalRefusal::Text(Language language) const
{
    // The argument count picks the Text overload. Zero to two arguments go as a brace list, more
    // as the whole vector.
    switch (args.size()) {
    case 0: return karvento::Text(id, language);
    case 1: return karvento::Text(id, language, {args[0]});
    case 2: return karvento::Text(id, language, {args[0], args[1]});
    default: return karvento::Text(id, language, args);
    }
}

Terminals FilmTerminals(const Film& film)
{
    // 1. The materials present, in the order +, -, A … H.
    std::vector<bool> present(kMaterialCount, false);
    // Each material code seen in the film is marked present.
    for (Material m : film.cells) present[static_cast<std::size_t>(material_code(m))] = true;
    std::vector<Material> order{Material::Plus, Material::Minus};
    for (int k = 0; k < kLetterCount; ++k) order.push_back(LetterTerminal(k));
    // Maps a material code to its terminal number. Codes that are absent or are not in the order
    // list keep −1, so their cells get no conductor below.
    std::vector<int> index(kMaterialCount, -1);
    Terminals t;
    for (Material m : order) {
        if (!present[static_cast<std::size_t>(material_code(m))]) continue;
        index[static_cast<std::size_t>(material_code(m))] = static_cast<int>(t.names.size());
        t.names.emplace_back(1, CellCharacter(m));
    }
    // 2. The conductor of each cell; the current leaves through "-".
    t.conductors.count = static_cast<int>(t.names.size());
    t.conductors.of_cell.resize(film.cells.size());
    for (std::size_t k = 0; k < film.cells.size(); ++k) t.conductors.of_cell[k] = index[static_cast<std::size_t>(material_code(film.cells[k]))];
    const int minus = index[static_cast<std::size_t>(material_code(Material::Minus))];
    // Without "-", the reference is terminal 1 when there are two or more terminals, and 0 when
    // there is one. For a film with "+", "A" and "B", the reference is "A".
    t.conductors.reference = minus >= 0 ? minus : std::min(1, t.conductors.count - 1);
    // The source is the first terminal that is not the reference: 0, or 1 when the reference is 0.
    t.conductors.source = t.conductors.reference == 0 ? 1 : 0;
    return t;
}

int TerminalMatrix::Find(const std::string& name) const
{
    for (int k = 0; k < size(); ++k)
        if (names[static_cast<std::size_t>(k)] == name) return k;
    return -1;
}

double TerminalMatrix::Resistance(int a, int b) const
{
    if (a == b) return 0.0;
    // By superposition, 1 A into a and out of b gives V_a − V_b = (Z_aa − Z_ab) − (Z_ba − Z_bb).
    // The reference's row and column of Z are 0, so if b is the reference this reduces to Z(a, a).
    return Z(a, a) - Z(a, b) - Z(b, a) + Z(b, b);
}

double TerminalMatrix::FourPoint(int i, int j, int k, int l) const
{
    // For 1 A into i and out of j, each terminal's potential is Z(·, i) − Z(·, j), by
    // superposition of the two reference-based solves.
    return (Z(k, i) - Z(k, j)) - (Z(l, i) - Z(l, j));
}

// a·n − a(a + 1)/2 counts the pairs whose first index is below a, and b − a − 1 is the offset
// within a's run. With n = 4: (1, 2) gives 4 − 1 + 0 = 3, and (2, 3) gives 8 − 3 + 0 = 5, the last
// of the 6 pairs.
int PairIndex(int n, int a, int b) { return a * n - a * (a + 1) / 2 + (b - a - 1); }

MatrixOutcome ComputeTerminalMatrix(const Film& film, const Terminals& t, MatrixFigures* figures)
{
    const int n = t.conductors.count;
    const int reference = t.conductors.reference, source = t.conductors.source;
    // 1. At least two terminals, each one region.
    if (n < 2) return Refusal(MessageId::MatrixTooFewTerminals);
    // A terminal split into two or more regions is refused. A count of 0 means the terminal has no
    // cells at all, which is reported as not connected to the reference.
    const std::vector<int> regions = CountGroupRegions(
        film.columns, film.rows, n, [&](int i, int j) { return t.conductors.of_cell[CellIndex(film, i, j)]; });
    for (int k = 0; k < n; ++k) {
        if (regions[static_cast<std::size_t>(k)] > 1)
            return Refusal(MessageId::MatrixTerminalRegions, {t.names[static_cast<std::size_t>(k)]});
        if (regions[static_cast<std::size_t>(k)] == 0)
            return Refusal(MessageId::MatrixNotConnected, {t.names[static_cast<std::size_t>(reference)], t.names[static_cast<std::size_t>(k)]});
    }

    // 2. One factorisation, with the reference at 0 V; its solve is the
    //    column of the source. Every terminal must be joined to it by film.
    FilmSolver solver;
    // Any status other than Ok from the factorisation becomes the matching refusal from its node
    // numbering.
    if (solver.compute(film, t.conductors) != FilmStatus::Ok) return NumberingRefusal(solver.numbering(), t);
    const NodeNumbering& numbering = solver.numbering();
    // A terminal left outside the numbered network has no film joining it to the reference.
    for (int k = 0; k < n; ++k)
        if (numbering.conductor_node[static_cast<std::size_t>(k)] == kOutsideNode)
            return Refusal(MessageId::MatrixNotConnected, {t.names[static_cast<std::size_t>(reference)], t.names[static_cast<std::size_t>(k)]});

    // 3. The transfer matrix, a column per terminal but the reference: the
    //    terminals' potentials for 1 A into it.
    TerminalMatrix m;
    m.names = t.names;
    m.reference = reference;
    // Starts at 0, so the reference's row and column stay 0, as TerminalMatrix requires.
    m.transfer.assign(static_cast<std::size_t>(n * n), 0.0);
    const std::vector<int> corner = CornerOfEach(film, t.conductors);
    // One injection vector is reused for every solve. Each solve sets a single corner to 1 A and
    // resets it afterwards, so each column sees exactly 1 A.
    std::vector<double> current(static_cast<std::size_t>(film.corner_count()), 0.0);
    // Starts at 1 for the solve that yields the source's column.
    int solves = 1;
    for (int b = 0; b < n; ++b) {
        if (b == reference) continue;
        std::vector<double> potential;
        if (b == source) {
            // The source's column comes from the solver's own solve, so it costs nothing beyond
            // the factorisation.
            potential = solver.solve().potential;
        } else {
            // A terminal is one ideal conductor, so feeding 1 A at one of its corners feeds the
            // whole terminal.
            current[static_cast<std::size_t>(corner[static_cast<std::size_t>(b)])] = 1.0;
            potential = solver.potentials_for(current);
            current[static_cast<std::size_t>(corner[static_cast<std::size_t>(b)])] = 0.0;
            ++solves;
        }
        // Each non-reference terminal's potential is read at its own corner.
        for (int a = 0; a < n; ++a)
            if (a != reference) m.transfer[static_cast<std::size_t>(a * n + b)] = potential[static_cast<std::size_t>(corner[static_cast<std::size_t>(a)])];
    }

    // 4. The conductance matrix: the inverse of the transfer matrix over the
    //    other terminals (in extended precision), the reference's row and
    //    column from the zero sums of the columns and rows.
    const int r = n - 1;
    // Maps the compact index 0 … n − 2 of the reduced matrix back to a terminal index, skipping
    // the reference.
    std::vector<int> other;
    for (int k = 0; k < n; ++k)
        if (k != reference) other.push_back(k);
    std::vector<long double> z(static_cast<std::size_t>(r * r));
    for (int a = 0; a < r; ++a)
        for (int b = 0; b < r; ++b) z[static_cast<std::size_t>(a * r + b)] = m.Z(other[static_cast<std::size_t>(a)], other[static_cast<std::size_t>(b)]);
    // A singular reduced transfer matrix is reported as the reference and the source not being
    // connected.
    if (!Invert(z, r)) return Refusal(MessageId::MatrixNotConnected, {t.names[static_cast<std::size_t>(reference)], t.names[static_cast<std::size_t>(source)]});
    m.conductance.assign(static_cast<std::size_t>(n * n), 0.0);
    const auto g = [&](int a, int b) -> double& { return m.conductance[static_cast<std::size_t>(a * n + b)]; };
    long double total = 0.0L;
    for (int a = 0; a < r; ++a) {
        long double row_sum = 0.0L, column_sum = 0.0L;
        for (int b = 0; b < r; ++b) {
            g(other[static_cast<std::size_t>(a)], other[static_cast<std::size_t>(b)]) = static_cast<double>(z[static_cast<std::size_t>(a * r + b)]);
            row_sum += z[static_cast<std::size_t>(a * r + b)];
            column_sum += z[static_cast<std::size_t>(b * r + a)];
        }
        // Rows and columns of G sum to 0, so the reference's entries are minus the sums over the
        // other terminals. With n = 2, z = [R] inverts to 1/R, giving G(other, ref) = G(ref,
        // other) = −1/R and G(ref, ref) = 1/R.
        g(other[static_cast<std::size_t>(a)], reference) = static_cast<double>(-row_sum);
        g(reference, other[static_cast<std::size_t>(a)]) = static_cast<double>(-column_sum);
        total += row_sum;
    }
    // The sum of every entry of the reduced inverse equals minus the sum of the reference's
    // column, which is the reference's diagonal entry. The running sums stay in long double until
    // this point.
    g(reference, reference) = static_cast<double>(total);

    if (figures) *figures = {solver.figures().unknowns, solver.figures().peak_bytes, solves};
    return m;
}

namespace {

// The drawn shape's check for every pair of terminals, the current entering
// one and leaving through the other, the other terminals as film (a path
// through them is a path of the current): the first pair whose current
// passes a corner point, as a refusal.
std::optional<TerminalRefusal> CornerContactRefusal(const Film& film, const Terminals& terminals)
{
    const int n = terminals.conductors.count;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            // Each pair works on its own copy of the film: the two terminals become "+" and "-",
            // and every other terminal becomes resistive film.
            Film pair = film;
            for (std::size_t c = 0; c < pair.cells.size(); ++c) {
                const int of = terminals.conductors.of_cell[c];
                if (of < 0) continue;
                pair.cells[c] = of == a ? Material::Plus : of == b ? Material::Minus : Material::Wid1;
            }
            // Pairs whose relabelled film cannot be numbered are passed over here rather than
            // refused.
            if (NumberNodes(pair).status != FilmStatus::Ok) continue;
            const DrawnShape shape = CheckDrawnShape(pair);
            // The first pair whose current path passes a corner contact ends the check, naming
            // both terminals and both cells.
            if (shape.contact_in_path)
                return TerminalRefusal{MessageId::MatrixCornerContact,
                                       {terminals.names[static_cast<std::size_t>(a)], terminals.names[static_cast<std::size_t>(b)],
                                        CellName(shape.contact_in_path->a), CellName(shape.contact_in_path->b)}};
        }
    return std::nullopt;
}

}  // namespace

ContinuumOutcome RefineTerminalMatrix(const Film& film, const Terminals& terminals,
                                      const std::vector<FourPointRequest>& four_point, const RefinementOptions& options,
                                      std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    const int n = terminals.conductors.count;
    MatrixContinuum out;
    // The sequence of each value over the levels, as refinement levels.
    const int pairs = n * (n - 1) / 2;
    // One history per unordered pair, clamped so the size is never negative.
    std::vector<std::vector<RefinementLevel>> r_levels(static_cast<std::size_t>(std::max(pairs, 0)));
    std::vector<std::vector<RefinementLevel>> fp_levels(four_point.size());
    // One history per ordered off-diagonal pair. Diagonal slots stay empty and are built from the
    // others.
    std::vector<std::vector<RefinementLevel>> g_levels(static_cast<std::size_t>(n * n));
    const auto add = [](std::vector<RefinementLevel>& levels, int k, double value) {
        RefinementLevel level;
        level.k = k;
        level.r = value;
        levels.push_back(level);
    };

    // k runs 1, 2, 4, 8, …; the loop ends only through a break or a return.
    for (int k = 1;; k *= 2) {
        // 1. Stop when asked, at the finest level allowed, or when the next
        //    level is predicted not to fit the memory budget.
        if (stop.stop_requested()) {
            out.end = RefinementEnd::Cancelled;
            break;
        }
        if (options.max_k > 0 && k > options.max_k) {
            out.end = RefinementEnd::LevelLimit;
            break;
        }
        // Doubling k quadruples the cells, so the next level is predicted to need four times the
        // last level's nodes.
        if (!out.levels.empty() && 4 * out.levels.back().nodes > options.max_nodes) {
            out.end = RefinementEnd::NodeLimit;
            break;
        }
        if (!out.levels.empty() && PredictNextLevelBytes(out.levels.back().bytes, out.levels.back().nodes) > options.memory_budget) {
            out.end = RefinementEnd::MemoryBudget;
            break;
        }
        // 2. The matrix of the level.
        const auto start = Clock::now();
        MatrixFigures figures;
        // Starts as a refusal so the variant holds a value before the try block.
        MatrixOutcome level_outcome = TerminalRefusal{};
        try {
            level_outcome = ComputeTerminalMatrix(RefinedFilm(film, k), RefinedTerminals(film, terminals, k), &figures);
        } catch (const std::bad_alloc&) {
            out.end = RefinementEnd::OutOfMemory;
            break;
        }
        if (const auto* refusal = std::get_if<TerminalRefusal>(&level_outcome)) {
            // A refusal at k = 1 means the film itself has no matrix. At finer levels it only ends
            // the refinement.
            if (k == 1) return *refusal;
            out.end = RefinementEnd::NotSolvable;
            break;
        }
        const TerminalMatrix& m = std::get<TerminalMatrix>(level_outcome);
        // The corner-contact check runs once, after the unrefined matrix has succeeded, and that
        // matrix is kept as the grid result.
        if (k == 1) {
            // The drawn shape has no value where a current passes a corner point.
            if (auto refusal = CornerContactRefusal(film, terminals)) return *refusal;
            out.grid = m;
        }
        RefinementLevel level;
        level.k = k;
        level.nodes = figures.nodes;
        level.bytes = figures.bytes;
        level.r = m.Resistance(0, 1);
        level.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        out.levels.push_back(level);

        // 3. Every value's estimate from the levels so far.
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b) add(r_levels[static_cast<std::size_t>(PairIndex(n, a, b))], k, m.Resistance(a, b));
        for (std::size_t q = 0; q < four_point.size(); ++q) {
            const FourPointRequest& f = four_point[q];
            add(fp_levels[q], k, m.FourPoint(f.i_plus, f.i_minus, f.v_plus, f.v_minus));
        }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b) add(g_levels[static_cast<std::size_t>(a * n + b)], k, 0.5 * (m.G(a, b) + m.G(b, a)));
        out.resistance.clear();
        // All estimates are recomputed from every level so far; the lists are cleared first so
        // they do not grow from pass to pass.
        for (const auto& levels : r_levels) out.resistance.push_back(Extrapolate(levels));
        out.four_point.clear();
        for (const auto& levels : fp_levels) out.four_point.push_back(Extrapolate(levels));
        out.conductance.assign(static_cast<std::size_t>(n * n), ContinuumEstimate{});
        double largest = 0;
        for (int a = 0; a < n; ++a) {
            ContinuumEstimate& diagonal = out.conductance[static_cast<std::size_t>(a * n + a)];
            diagonal.r = 0;
            diagonal.error = 0;
            diagonal.extrapolated = true;
            for (int b = 0; b < n; ++b) {
                if (a == b) continue;
                const ContinuumEstimate e = Extrapolate(g_levels[static_cast<std::size_t>(a * n + b)]);
                out.conductance[static_cast<std::size_t>(a * n + b)] = e;
                // The diagonal is not extrapolated itself: it is minus the sum of the row's
                // extrapolated off-diagonals. Their errors are added, and it counts as
                // extrapolated only if every one of them was.
                diagonal.r -= e.r;
                diagonal.error += e.error;
                diagonal.extrapolated = diagonal.extrapolated && e.extrapolated;
            }
            // A sum of estimates with different orders has no single order.
            diagonal.order = std::numeric_limits<double>::quiet_NaN();
            // The largest diagonal magnitude is the scale for every conductance's tolerance.
            largest = std::max(largest, std::abs(diagonal.r));
        }

        // 4. Done when every value is within the tolerance.
        bool converged = true;
        // A relative test, so a resistance of exactly 0 passes only with an error of 0.
        for (const ContinuumEstimate& e : out.resistance) converged = converged && e.error <= options.tolerance * std::abs(e.r);
        for (std::size_t q = 0; q < four_point.size(); ++q) {
            const FourPointRequest& f = four_point[q];
            // A four-point value is judged against the extrapolated resistance of its current
            // pair, looked up with the smaller index first.
            const double scale = out.resistance[static_cast<std::size_t>(PairIndex(n, std::min(f.i_plus, f.i_minus), std::max(f.i_plus, f.i_minus)))].r;
            converged = converged && out.four_point[q].error <= options.tolerance * std::abs(scale);
        }
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b) converged = converged && out.conductance[static_cast<std::size_t>(a * n + b)].error <= options.tolerance * largest;
        if (converged) {
            out.end = RefinementEnd::Converged;
            break;
        }
    }
    if (out.levels.empty()) {
        // Stopped before the first level: no value at all.
        for (auto* v : {&out.resistance, &out.four_point, &out.conductance})
            for (ContinuumEstimate& e : *v) e = {std::numeric_limits<double>::quiet_NaN(), kInfinity, std::numeric_limits<double>::quiet_NaN(), false};
    }
    return out;
}

std::variant<ProbeResult, TerminalRefusal> Probe(const Film& film, int i1, int j1, int i2, int j2)
{
    Terminals t = FilmTerminals(film);
    ProbeResult result;
    // 1. Each contact: the conductor under it, or a conductor of the one cell.
    const auto contact = [&](int i, int j, bool& is_cell) -> std::optional<TerminalRefusal> {
        const std::size_t k = CellIndex(film, i, j);
        if (t.conductors.of_cell[k] >= 0) return std::nullopt;
        if (!IsResistive(film.cells[k]))
            return Refusal(MessageId::ProbeOnInsulator, {std::to_string(i), std::to_string(j)});
        is_cell = true;
        t.conductors.of_cell[k] = t.conductors.count++;
        t.names.push_back("");
        return std::nullopt;
    };
    // Both cells are checked before any lookup, so CellIndex stays within the film.
    if (!film.inside(i1, j1) || !film.inside(i2, j2)) return Refusal(MessageId::ProbeNotConnected);
    if (auto refusal = contact(i1, j1, result.first_is_cell)) return *refusal;
    if (auto refusal = contact(i2, j2, result.second_is_cell)) return *refusal;
    const int first = t.conductors.of_cell[CellIndex(film, i1, j1)];
    const int second = t.conductors.of_cell[CellIndex(film, i2, j2)];
    // This also catches the same resistive cell given twice: the first call makes it a conductor,
    // the second finds it already is one, and both indices are equal.
    if (first == second) return Refusal(MessageId::ProbeSameConductor);

    // 2. A contact of one cell must not touch another conductor.
    for (const auto& [i, j, is_cell] : {std::tuple{i1, j1, result.first_is_cell}, std::tuple{i2, j2, result.second_is_cell}}) {
        if (!is_cell) continue;
        const int own = t.conductors.of_cell[CellIndex(film, i, j)];
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                if (!film.inside(i + di, j + dj)) continue;
                const int other = t.conductors.of_cell[CellIndex(film, i + di, j + dj)];
                if (other < 0 || other == own) continue;
                // Touching the other contact gets its own message. Any other conductor is named in
                // the refusal.
                if (other == first || other == second) return Refusal(MessageId::ProbeContactsTouch);
                return Refusal(MessageId::ProbeTouches, {std::to_string(i), std::to_string(j), t.names[static_cast<std::size_t>(other)]});
            }
        }
    }

    // 3. 1 A into the first contact, out of the second; the rest float.
    t.conductors.source = first;
    t.conductors.reference = second;
    FilmSolver solver;
    const FilmStatus status = solver.compute(film, t.conductors);
    // No conducting path between the contacts is mapped to the probe's own message before the
    // general mapping.
    if (status == FilmStatus::NoConductingPath) return Refusal(MessageId::ProbeNotConnected);
    if (status != FilmStatus::Ok) return NumberingRefusal(solver.numbering(), t);
    result.resistance = solver.resistance();
    return result;
}

}  // namespace karvento
