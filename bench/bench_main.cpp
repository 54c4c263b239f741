// Runs every benchmark, offscreen unless the caller chose a platform. The window benchmarks
// make their own application objects.

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "backends/qt/qt_system.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtui::PrepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
