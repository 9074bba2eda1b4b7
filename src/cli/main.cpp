// karvento-solve: calculates the resistance of an arrangement file without
// the desktop program, with exactly the same calculation run.
//
// Exit codes: 0 success, 1 calculation refused (German reason on stderr),
// 2 bad arguments or malformed file, 3 an output file could not be written.
//
// --png draws the drawing area as the desktop program shows it; the region
// and network views are written before the calculation (whatever its
// outcome), the equipotential view after a successful one.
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

#ifdef KARVENTO_PNG
#include <QGuiApplication>

#include "drawing/render.hpp"
#endif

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

#ifdef KARVENTO_PNG
struct PngRequest {
    std::string path;
    std::string view = "regions";
    bool dark = false;
    int lines = 0;  // 0: the file's
};

// Draws the requested view inside a QGuiApplication of its own (offscreen
// unless a platform is chosen), which the text of the electrode signs needs.
int WritePng(State& s, const PngRequest& png, char* program)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    char* qt_argv[] = {program, nullptr};
    const QGuiApplication gui(qt_argc, qt_argv);
    s.light_background = !png.dark;
    const View view = png.view == "network"          ? View::Network
                      : png.view == "equipotentials" ? View::Equipotentials
                                                     : View::Regions;
    const Canvas canvas = RenderView(s, view, [](const std::string& m) { std::cerr << Lines(m) << '\n'; });
    if (!SavePng(canvas, png.path)) {
        std::cerr << "karvento-solve: cannot write " << png.path << '\n';
        return kExitOutput;
    }
    return 0;
}
#endif

int Run(int argc, char** argv)
{
    CLI::App app{"Calculates the resistance between the electrodes of a Karvento arrangement file (.kvt)."};
    std::string file;
    std::string potentials_path;
    app.add_option("FILE", file, "arrangement file")->required();
    app.add_option("--potentials", potentials_path, "also write the potential of every grid corner as CSV");
#ifdef KARVENTO_PNG
    PngRequest png;
    auto* png_option = app.add_option("--png", png.path, "also draw the drawing area as a PNG picture");
    app.add_option("--view", png.view, "view for --png: regions (default), network or equipotentials")
        ->check(CLI::IsMember({"regions", "network", "equipotentials"}))
        ->needs(png_option);
    app.add_flag("--dark", png.dark, "dark colour scheme for --png")->needs(png_option);
    app.add_option("--lines", png.lines, "equipotential lines for --png: 5, 10, 15, 20 or 25 (default: the file's)")
        ->check(CLI::IsMember({5, 10, 15, 20, 25}))
        ->needs(png_option);
#endif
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

#ifdef KARVENTO_PNG
    if (png.lines != 0) s.line_count = static_cast<std::uint16_t>(png.lines);
    if (!png.path.empty() && png.view != "equipotentials")
        if (const int status = WritePng(s, png, argv[0]); status != 0) return status;
#endif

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
#ifdef KARVENTO_PNG
    if (!png.path.empty() && png.view == "equipotentials") return WritePng(s, png, argv[0]);
#endif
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
