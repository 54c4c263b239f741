// Runs every benchmark inside one application object, offscreen unless the caller chose a
// platform: the window benchmarks need it, the others do not mind it.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/qt/qt_system.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
