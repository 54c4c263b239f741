// Runs Qt tests inside one application object, offscreen unless the caller chose a platform.

#include <gtest/gtest.h>

#include <QApplication>

#include "backends/qt/qt_system.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
