// karvento-solve: calculates the resistance of an arrangement file without
// the desktop program, with exactly the same calculation run.
//
// Exit codes: 0 success, 1 calculation refused (German reason on stderr),
// 2 bad arguments or malformed file, 3 an output file could not be written.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "model/format.hpp"
#include "model/report.hpp"

namespace {

using namespace karvento;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;

std::string Lines(std::string text)
{
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

// One line per grid corner in node order: x,y,node,potential.
bool WritePotentials(const State& s, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "x,y,node,potential\n";
    for (int y = 0; y <= s.ny; ++y) {
        for (int x = 0; x <= s.nx; ++x) {
            const int node = NodeIndex(s, x, y);
            out << x << ',' << y << ',' << node << ',' << FormatC("%.18Lg", s.potential[node]) << '\n';
        }
    }
    out.close();
    return static_cast<bool>(out);
}

int Run(int argc, char** argv)
{
    CLI::App app{"Calculates the resistance between the electrodes of a Karvento arrangement file (.kvt)."};
    std::string file;
    std::string potentials_path;
    app.add_option("FILE", file, "arrangement file")->required();
    app.add_option("--potentials", potentials_path, "also write the potential of every grid corner as CSV");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "karvento-solve: " << e.what() << "\n\n" << app.help();
        return kExitUsage;
    }

    auto state = std::make_unique<State>();
    State& s = *state;
    InitState(s);
    try {
        ApplyArrangement(ReadArrangementFile(file), s);
    } catch (const ArrangementError& e) {
        std::cerr << e.what() << '\n';
        return kExitUsage;
    }

    const CalcOutcome outcome = Calculate(s);
    if (outcome != CalcOutcome::Success) {
        std::cerr << Lines(OutcomeMessage(outcome)) << '\n';
        return kExitRefused;
    }
    std::cout << FormatC("%.18Lg", s.r_total) << '\n' << Lines(ResistanceMessage(s.r_total)) << '\n';

    if (!potentials_path.empty() && !WritePotentials(s, potentials_path)) {
        std::cerr << "karvento-solve: cannot write " << potentials_path << '\n';
        return kExitOutput;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "karvento-solve: internal error: " << e.what() << '\n';
        return kExitUsage;
    }
}
