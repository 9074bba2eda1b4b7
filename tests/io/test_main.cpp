// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the tests that read SVG drawings and pictures inside a
// QGuiApplication, on the offscreen platform unless another is chosen.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
