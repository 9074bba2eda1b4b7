// SPDX-License-Identifier: GPL-3.0-or-later
// karvento: the desktop program.
//
//   karvento [--size WIDTHxHEIGHT] [FILE.kvt]
//
// --size gives the main window that outer size in place of the screen's
// (also beyond it), for screens the program would refuse. FILE is opened at
// start.
#include <CLI/CLI.hpp>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "ui/program.hpp"

namespace {

bool HasDisplay()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Installed only while the application starts: a display that cannot be
// opened ends the program with one line instead of Qt's abort, and Qt's
// warnings on the way there are not shown.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type != QtFatalMsg) return;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "karvento: cannot open the display %s; the desktop program needs a screen.\n",
                 display && *display ? display : "(none)");
    std::_Exit(1);
}

struct Arguments {
    int width = 0, height = 0;
    std::string file;
};

// Parses the command line; exits on --help or an error.
Arguments ParseArguments(int argc, char** argv)
{
    CLI::App app{"Karvento: resistance of planar film resistors (the desktop program)."};
    Arguments arguments;
    std::string size;
    app.add_option("--size", size, "outer size of the main window, WIDTHxHEIGHT in pixels, e.g. 1366x768 "
                                   "(on a screen lower than 768 pixels the window reaches beyond it)");
    app.add_option("FILE", arguments.file, "arrangement file (.kvt) to open");
    try {
        app.parse(argc, argv);
        std::smatch match;
        if (!size.empty()) {
            if (!std::regex_match(size, match, std::regex("([0-9]{1,5})x([0-9]{1,5})")))
                throw CLI::ValidationError("--size", "expects WIDTHxHEIGHT in pixels, e.g. 1600x900");
            arguments.width = std::stoi(match[1]);
            arguments.height = std::stoi(match[2]);
            if (arguments.width < 1 || arguments.height < 1 || arguments.width > 65535 || arguments.height > 65535)
                throw CLI::ValidationError("--size", "width and height must lie between 1 and 65535");
        }
    } catch (const CLI::CallForHelp& e) {
        std::exit(app.exit(e));
    } catch (const CLI::Error& e) {
        std::fprintf(stderr, "karvento: %s\nRun 'karvento --help' for the options.\n", e.what());
        std::exit(2);
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    const Arguments arguments = ParseArguments(argc, argv);
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "karvento: no display found (DISPLAY is not set); the desktop program needs a screen.\n");
        return 1;
    }
    qInstallMessageHandler(StartupMessages);
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    qInstallMessageHandler(nullptr);
    // Qt's own texts (file dialogs, standard buttons) in German.
    QTranslator qt_german;
    if (qt_german.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_german);
    QApplication::setQuitOnLastWindowClosed(false);
    // Where the analysis window remembers its inputs.
    QCoreApplication::setOrganizationName("Karvento");
    QCoreApplication::setApplicationName("Karvento");
    karvento::Program program;
    if (!program.Start(arguments.width, arguments.height, arguments.file)) return 1;
    const int status = QApplication::exec();
    // A computation of the analysis window may be inside a step it cannot
    // leave (a factorisation of many seconds): the program ends without
    // waiting for it. Every file is written whole or not at all, so there
    // is nothing left to finish.
    if (program.Busy()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
