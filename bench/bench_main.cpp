// Runs every benchmark, offscreen unless the caller chose a platform, and then shows how each
// goal stands: a measurement against the floor it must stay near. The window benchmarks make
// their own application objects.

#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "backends/qt/qt_system.h"

namespace {

struct Goal {
    const char* measured;
    const char* floor;
    double most;  // times the floor
};

constexpr Goal Goals[] = {
    {"BM_OpenCells/32761", "BM_FillFloor/32761", 1.5},
    {"BM_ReleaseOpensField/32761", "BM_PaintFloor/32761", 1.2},
};

// The console's report, keeping each benchmark's seconds per iteration for the goals.
class GoalReporter final : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only, as the default report.
    GoalReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds_[NameOf(run)].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }

    void PrintGoals() {
        std::printf("\nGoals (measured / floor, at most):\n");
        for (const Goal& goal : Goals) {
            if (!seconds_.contains(goal.measured) || !seconds_.contains(goal.floor)) continue;
            const double ratio = Median(seconds_[goal.measured]) / Median(seconds_[goal.floor]);
            std::printf("  %-28s / %-22s %5.2f  (%.1f) %s\n", goal.measured, goal.floor, ratio, goal.most,
                        ratio <= goal.most ? "met" : "NOT MET");
        }
    }

private:
    // The function and its arguments, as the goals name it, without the repetitions.
    static std::string NameOf(const Run& run) {
        const auto& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    // Of the repetitions, if there were several.
    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtui::PrepareApplication();
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
    benchmark::Shutdown();
    return 0;
}
