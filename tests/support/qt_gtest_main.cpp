// SPDX-License-Identifier: GPL-3.0-or-later
// Runs GoogleTest suites inside a QApplication (the canvas renders text
// with Qt, the report draws a Qt Charts chart, SVG goes through Qt SVG), on
// the offscreen platform unless another is chosen.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
