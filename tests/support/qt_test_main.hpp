// SPDX-License-Identifier: GPL-3.0-or-later
// The main function of a Qt Test suite that drives the program's real
// windows: a QApplication that outlives its last window, settings in Qt's
// test place (never the user's), and a runtime folder when the environment
// has none (Qt warns without one).
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace karvento::testing {

template <class TestClass>
int RunQtTest(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/karvento-ui-test-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toUtf8());
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace karvento::testing
