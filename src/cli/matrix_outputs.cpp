// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/matrix_outputs.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/format.hpp"

namespace karvento::cli {

namespace {

// NaN means that there is no error. The error getters return it without a continuum result, and
// WithError and Number both test for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// JSON has no NaN or infinity, so a missing error or a non-finite value becomes null.
Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

const std::string& Name(const MatrixResults& r, int k) { return r.grid.names[static_cast<std::size_t>(k)]; }

// A resistance with its error where there is one.
std::string WithError(double value, double error)
{
    std::string text = FormatC("%.12g", value);
    // Only a NaN error is left out. On the grid a value prints as "12.5 ohm"; with --continuum it
    // prints as "12.5 +- 0.031 ohm".
    if (!std::isnan(error)) text += " +- " + FormatC("%.2g", error);
    return text + " ohm";
}

// The node of a terminal in SPICE: "+" and "-" are no node names.
std::string SpiceNode(const std::string& name)
{
    if (name == "+") return "plus";
    if (name == "-") return "minus";
    return name;
}

}  // namespace

double MatrixResults::Resistance(int a, int b) const
{
    if (a == b) return 0.0;
    // Pair results are stored once per unordered pair, so the indices are sorted before PairIndex,
    // and (b, a) reads the same entry as (a, b). The diagonal is 0 without a lookup.
    if (continuum) return continuum->resistance[static_cast<std::size_t>(PairIndex(size(), std::min(a, b), std::max(a, b)))].r * sheet1;
    return grid.Resistance(a, b) * sheet1;
}

double MatrixResults::ResistanceError(int a, int b) const
{
    if (!continuum || a == b) return kNaN;
    return continuum->resistance[static_cast<std::size_t>(PairIndex(size(), std::min(a, b), std::max(a, b)))].error * sheet1;
}

double MatrixResults::FourPoint(std::size_t q) const
{
    // The continuum four-point values are indexed by q in the order of the requests passed to
    // RefineTerminalMatrix.
    if (continuum) return continuum->four_point[q].r * sheet1;
    const FourPointRequest& f = four_point[q];
    return grid.FourPoint(f.i_plus, f.i_minus, f.v_plus, f.v_minus) * sheet1;
}

double MatrixResults::FourPointError(std::size_t q) const { return continuum ? continuum->four_point[q].error * sheet1 : kNaN; }

double MatrixResults::Conductance(int a, int b) const
{
    // Conductances are stored as a full row-major n x n array, so (a, b) and (b, a) are separate
    // entries. The factor is divided because conductance scales inversely.
    if (continuum) return continuum->conductance[static_cast<std::size_t>(a * size() + b)].r / sheet1;
    return grid.G(a, b) / sheet1;
}

double MatrixResults::ConductanceError(int a, int b) const
{
    return continuum ? continuum->conductance[static_cast<std::size_t>(a * size() + b)].error / sheet1 : kNaN;
}

// Splits on commas. Every field must exactly match a terminal name, including the empty field left
// by a leading, trailing or doubled comma. With names + - A B, the text "-,+,A,B" gives {1, 0, 2,
// 3}.
std::variant<FourPointRequest, std::string> ParseFourPoint(const std::string& text, const std::vector<std::string>& names)
{
    std::vector<int> index;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) {
            std::string list;
            for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
            // Names are checked before the count, so "+,-,A,X" fails on X, while "+,-,A" passes
            // here and fails on the count.
            return "--four-point " + Excerpt(text) + ": '" + Excerpt(name) + "' is no terminal of the file (" + list + ")";
        }
        index.push_back(static_cast<int>(found - names.begin()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (index.size() != 4) return "--four-point " + Excerpt(text) + ": expected four terminals I+,I-,V+,V-";
    // A terminal may appear in both the current pair and the voltage pair, so "+,-,+,-" is
    // accepted.
    if (index[0] == index[1]) return "--four-point " + Excerpt(text) + ": the current must enter and leave through two different terminals";
    if (index[2] == index[3]) return "--four-point " + Excerpt(text) + ": the voltage must be taken between two different terminals";
    return FourPointRequest{index[0], index[1], index[2], index[3]};
}

std::string MatrixReport(const MatrixResults& r)
{
    const int n = r.size();
    std::string text = "Terminals:";
    for (const std::string& name : r.grid.names) text += " " + name;
    text += "\n";
    text += std::string("Conductance matrix in S") + (r.continuum ? " of the drawn shape" : "") +
            " (row: current into the terminal; column: 1 V at the terminal, 0 V at the others):\n";
    // The blank 3-wide corner aligns the header with the row labels. Each column is 22 wide, with
    // 15 significant digits.
    text += FormatC("%3s", "");
    for (int b = 0; b < n; ++b) text += FormatC(" %22s", Name(r, b).c_str());
    text += "\n";
    for (int a = 0; a < n; ++a) {
        text += FormatC("%3s", Name(r, a).c_str());
        for (int b = 0; b < n; ++b) text += FormatC(" %22.15g", r.Conductance(a, b));
        text += "\n";
    }
    text += std::string("Resistance between two terminals, the others floating") + (r.continuum ? " (drawn shape)" : "") + ":\n";
    // Each unordered pair appears once with a < b, so 4 terminals give 6 lines.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            text += "R(" + Name(r, a) + ", " + Name(r, b) + ") = " + WithError(r.Resistance(a, b), r.ResistanceError(a, b)) + "\n";
    if (!r.four_point.empty()) {
        text += "Four-point transresistance (V+ - V-) / I, I into I+ and out of I-:\n";
        for (std::size_t q = 0; q < r.four_point.size(); ++q) {
            const FourPointRequest& f = r.four_point[q];
            text += "R(" + Name(r, f.i_plus) + ", " + Name(r, f.i_minus) + "; " + Name(r, f.v_plus) + ", " + Name(r, f.v_minus) +
                    ") = " + WithError(r.FourPoint(q), r.FourPointError(q)) + "\n";
        }
    }
    if (r.continuum) {
        text += "Refinement levels (R between " + Name(r, 0) + " and " + Name(r, 1) + "):\n";
        text += FormatC("%6s %12s %20s %10s\n", "k", "nodes", "R in ohm", "seconds");
        for (const RefinementLevel& level : r.continuum->levels)
            text += FormatC("%6d %12lld %20.12g %10.3f\n", level.k, level.nodes, level.r * r.sheet1, level.seconds);
        // Converged and stopped both print the tolerance. A stop also names its end.
        text += r.continuum->end == RefinementEnd::Converged
                    ? "Refinement converged: every value is within the tolerance " + FormatC("%g", r.options.tolerance) + "\n"
                    : std::string("Refinement stopped (") + RefinementEndName(r.continuum->end) + "): not every value is within the tolerance " +
                          FormatC("%g", r.options.tolerance) + "\n";
    }
    return text;
}

std::string PairsCsv(const MatrixResults& r)
{
    // The columns depend on --continuum, as they do in the report, so a grid-only CSV has no error
    // column.
    std::string csv = r.continuum ? "a,b,r,r_error\n" : "a,b,r\n";
    for (int a = 0; a < r.size(); ++a)
        for (int b = a + 1; b < r.size(); ++b) {
            csv += Name(r, a) + ',' + Name(r, b) + ',' + FormatC("%.17g", r.Resistance(a, b));
            if (r.continuum) csv += ',' + FormatC("%.17g", r.ResistanceError(a, b));
            csv += '\n';
        }
    return csv;
}

void AddMatrix(Json& json, const MatrixResults& r)
{
    const int n = r.size();
    json["terminals"] = r.grid.names;
    // The error matrix is built in every case but attached only with --continuum, because on the
    // grid every entry would be null.
    Json conductance = Json::array(), errors = Json::array();
    for (int a = 0; a < n; ++a) {
        Json row = Json::array(), error_row = Json::array();
        for (int b = 0; b < n; ++b) {
            row.push_back(Number(r.Conductance(a, b)));
            error_row.push_back(Number(r.ConductanceError(a, b)));
        }
        conductance.push_back(std::move(row));
        errors.push_back(std::move(error_row));
    }
    json["conductance"] = std::move(conductance);
    if (r.continuum) json["conductance_error"] = std::move(errors);
    Json pairs = Json::array();
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            Json pair{{"a", Name(r, a)}, {"b", Name(r, b)}, {"r_ohm", Number(r.Resistance(a, b))}};
            if (r.continuum) pair["r_error_ohm"] = Number(r.ResistanceError(a, b));
            pairs.push_back(std::move(pair));
        }
    json["resistance"] = std::move(pairs);
    Json four = Json::array();
    for (std::size_t q = 0; q < r.four_point.size(); ++q) {
        const FourPointRequest& f = r.four_point[q];
        Json value{{"i_plus", Name(r, f.i_plus)},
                   {"i_minus", Name(r, f.i_minus)},
                   {"v_plus", Name(r, f.v_plus)},
                   {"v_minus", Name(r, f.v_minus)},
                   {"r_ohm", Number(r.FourPoint(q))}};
        if (r.continuum) value["r_error_ohm"] = Number(r.FourPointError(q));
        four.push_back(std::move(value));
    }
    json["four_point"] = std::move(four);
    if (r.continuum) {
        json["tolerance"] = Number(r.options.tolerance);
        json["refinement_end"] = RefinementEndName(r.continuum->end);
        Json levels = Json::array();
        for (const RefinementLevel& level : r.continuum->levels)
            levels.push_back(Json{{"k", level.k}, {"nodes", level.nodes}, {"r_ohm", Number(level.r * r.sheet1)}, {"seconds", Number(level.seconds)}});
        json["levels"] = std::move(levels);
    }
}

std::string SubcircuitName(const std::string& file)
{
    // Keeps the text after the last '/' and drops the extension unless the dot is the first
    // character. For example, "/data/my-film.kvt" becomes "my-film" and then "my_film".
    std::string stem = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    if (const std::size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.erase(dot);
    for (char& c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
    // A stem that does not start with a letter gets the prefix "k_": "3d.kvt" becomes "k_3d", and
    // an empty stem becomes "k_".
    if (stem.empty() || !((stem[0] >= 'a' && stem[0] <= 'z') || (stem[0] >= 'A' && stem[0] <= 'Z'))) stem = "k_" + stem;
    return stem;
}

std::string SpiceSubcircuit(const MatrixResults& r, const std::string& name, const std::string& file)
{
    const int n = r.size();
    // The largest absolute entry of the whole matrix sets the scale below which couplings are
    // dropped.
    double largest = 0;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) largest = std::max(largest, std::abs(r.Conductance(a, b)));
    std::string ports;
    for (const std::string& terminal : r.grid.names) ports += " " + SpiceNode(terminal);
    std::string text = "* The terminals of " + Excerpt(file, 200) + " as a resistor network (karvento-cli matrix" +
                       (r.continuum ? " --continuum" : "") + ").\n* Ports:" + ports +
                       ". One resistor per pair of terminals reproduces the conductance matrix;\n"
                       "* couplings below 1e-15 of the largest entry are left out.\n";
    text += ".subckt " + name + ports + "\n";
    int count = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
            // The coupling of the pair: minus the off-diagonal entry.
            const double g = -0.5 * (r.Conductance(a, b) + r.Conductance(b, a));
            // The negated comparison also skips a NaN g.
            if (!(std::abs(g) >= 1e-15 * largest)) continue;
            // Only kept resistors are counted, so the numbers R1, R2, ... stay consecutive in pair
            // order.
            text += "R" + std::to_string(++count) + " " + SpiceNode(Name(r, a)) + " " + SpiceNode(Name(r, b)) + " " +
                    FormatC("%.17g", 1.0 / g) + "\n";
        }
    text += ".ends " + name + "\n";
    return text;
}

}  // namespace karvento::cli
