// karvento-solve: calculates the resistance of an arrangement file without
// the desktop program, with exactly the same calculation run.
//
// Exit codes: 0 success, 1 calculation refused (German reason on stderr),
// 2 bad arguments or malformed file, 3 an output could not be written.
//
// Every output path is checked before anything is written: none may be
// empty, be the input file or be named twice. Files are written whole or not
// at all.
//
// --png draws the drawing area as the desktop program shows it; the region
// and network views are written before the calculation (whatever its
// outcome), the equipotential view after a successful one.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/outputs.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"
#include "model/report.hpp"

#ifdef KARVENTO_PNG
#include <QGuiApplication>

#include "drawing/layout.hpp"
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

int CannotWrite(const std::string& what, const std::string& reason)
{
    std::cerr << "karvento-solve: cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// The arrangement of the file on a grid of the file's size, and the last
// calculation.
struct Job {
    Arrangement arrangement;
    GridGeometry grid;
    Solution solution;
};

// One line per grid corner in node order: x,y,node,potential.
std::string PotentialsCsv(const GridGeometry& g, const Solution& s)
{
    std::string csv = "x,y,node,potential\n";
    for (int y = 0; y <= g.ny; ++y) {
        for (int x = 0; x <= g.nx; ++x) {
            const int node = NodeIndex(g, x, y);
            csv += std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(node) + ',' +
                   FormatC("%.18Lg", s.potential[node]) + '\n';
        }
    }
    return csv;
}

#ifdef KARVENTO_PNG
struct PngRequest {
    std::string path;
    std::string view = "regions";
    bool dark = false;
    int lines = 0;  // 0: the file's
};

// Qt's own warnings (a missing runtime folder and the like) are not ours to
// show; what goes wrong with a picture is reported by the caller.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "karvento-solve: " << message.toStdString() << '\n';
}

// Draws the requested view inside a QGuiApplication of its own (offscreen
// unless a platform is chosen), which the text of the electrode signs needs.
int WritePng(const Job& job, const PngRequest& png, char* program)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    int qt_argc = 1;
    char* qt_argv[] = {program, nullptr};
    const QGuiApplication gui(qt_argc, qt_argv);
    const View view = png.view == "network"          ? View::Network
                      : png.view == "equipotentials" ? View::Equipotentials
                                                     : View::Regions;
    const Canvas canvas = RenderView(job.arrangement, job.grid, SetColours(!png.dark), view, &job.solution,
                                     [](const std::string& m) { std::cerr << Lines(m) << '\n'; });
    if (const auto reason = SavePng(canvas, png.path)) return CannotWrite(png.path, *reason);
    return 0;
}
#endif

// An argument error: one line, and where to find help.
int UsageError(const std::string& message)
{
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::cerr << "karvento-solve: " << line << "\nRun 'karvento-solve --help' for the options.\n";
    return kExitUsage;
}

int Run(int argc, char** argv)
{
    CLI::App app{"Calculates the resistance between the electrodes of a Karvento arrangement file (.kvt)."};
    app.set_version_flag("--version", "karvento-solve " KARVENTO_VERSION);
    std::string file;
    std::string potentials_path;
    app.add_option("FILE", file, "arrangement file")->required();
    auto* potentials_option =
        app.add_option("--potentials", potentials_path, "also write the potential of every grid corner as CSV");
#ifdef KARVENTO_PNG
    PngRequest png;
    auto* png_option = app.add_option("--png", png.path, "also draw the drawing area as a PNG picture");
    app.add_option("--view", png.view, "view for --png: regions (default), network or equipotentials")
        ->check(CLI::IsMember({"regions", "network", "equipotentials"}))
        ->needs(png_option);
    app.add_flag("--dark", png.dark, "dark colour scheme for --png")->needs(png_option);
    auto* lines_option =
        app.add_option("--lines", png.lines,
                       "equipotential lines for --png --view equipotentials: 5, 10, 15, 20 or 25 (default: the file's)")
            ->check(CLI::IsMember({5, 10, 15, 20, 25}))
            ->needs(png_option);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }

    std::vector<cli::OutputFile> outputs;
    if (potentials_option->count() > 0) outputs.push_back({"--potentials", potentials_path});
#ifdef KARVENTO_PNG
    if (png_option->count() > 0) outputs.push_back({"--png", png.path});
    if (lines_option->count() > 0 && png.view != "equipotentials")
        return UsageError("--lines applies only to --view equipotentials");
#endif
    if (const auto problem = cli::CheckOutputs(file, outputs)) return UsageError(*problem);

    Job job;
    try {
        const ArrangementFile read = ReadArrangementFile(file);
        job.arrangement = ToArrangement(read);
        job.grid = GeometryForGrid(read.columns, read.rows, read.raster);
    } catch (const ArrangementError& e) {
        std::cerr << e.what() << '\n';
        return kExitUsage;
    }
    const Solution& s = job.solution;

#ifdef KARVENTO_PNG
    if (png.lines != 0) job.arrangement.line_count = static_cast<std::uint16_t>(png.lines);
    if (!png.path.empty() && png.view != "equipotentials")
        if (const int status = WritePng(job, png, argv[0]); status != 0) return status;
#endif

    const auto workspace = std::make_unique<CalcWorkspace>();
    const CalcOutcome outcome = Calculate(job.arrangement, job.grid, job.solution, *workspace);
    if (outcome != CalcOutcome::Success) {
        std::cerr << Lines(OutcomeMessage(outcome)) << '\n';
        return kExitRefused;
    }
    if (const auto reason = cli::WriteStandardOutput(FormatC("%.18Lg", s.r_total) + '\n' +
                                                      Lines(ResistanceMessage(s.r_total)) + '\n'))
        return CannotWrite("standard output", *reason);

    if (!potentials_path.empty())
        if (const auto reason = WriteFileAtomically(potentials_path, PotentialsCsv(job.grid, s)))
            return CannotWrite(potentials_path, *reason);
#ifdef KARVENTO_PNG
    if (!png.path.empty() && png.view == "equipotentials") return WritePng(job, png, argv[0]);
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
