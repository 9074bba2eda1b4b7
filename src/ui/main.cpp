// karvento: the desktop program. Takes no arguments.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "karvento: no display found (DISPLAY is not set); the desktop program needs a screen.\n");
        return 1;
    }
    QApplication app(argc, argv);
    if (QApplication::arguments().size() > 1) {
        std::fprintf(stderr, "usage: karvento (the program takes no arguments)\n");
        return 2;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    karvento::Program program;
    program.Start();
    const int status = QApplication::exec();
    return program.state().startup_failed ? 1 : status;
}
