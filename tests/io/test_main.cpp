// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests of drawings read, pictures and the report inside a
// QApplication (text needs a QGuiApplication, the report's chart a
// QApplication), on the offscreen platform unless another is chosen.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
