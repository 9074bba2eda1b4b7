// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/qt_session.hpp"

#include <QApplication>
#include <iostream>

namespace karvento::cli {

namespace {

// Qt's own warnings (a missing runtime folder and the like) are not ours to
// show; what goes wrong with a picture is reported by the caller.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtCriticalMsg && type != QtFatalMsg) return;
    // The program's name, from its argv[0] (karvento-solve or karvento-cli).
    const QString program = QCoreApplication::applicationName();
    std::cerr << (program.isEmpty() ? std::string("karvento") : program.toStdString()) << ": " << message.toStdString() << '\n';
}

}  // namespace

QtSession::QtSession(char* program, bool widgets)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    argv_[0] = program;
    if (widgets) app_ = std::make_unique<QApplication>(argc_, argv_);
    else app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

QtSession::~QtSession() = default;

}  // namespace karvento::cli
