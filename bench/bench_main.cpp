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
    const char* otherFloor = nullptr;  // when set, the faster of the two is the floor
};

constexpr Goal Goals[] = {
    {"BM_OpenCells/32761", "BM_FillFloor/32761", 1.3, "BM_ScanFillFloor/32761"},
    {"BM_ReleaseOpensField/32761", "BM_PaintFloor/32761", 1.2},
    {"BM_ReleaseOpensField/32761", "BM_PaintFloorOnCores/32761", 1.2},
    // A new game repaints what the release painted, and no slower.
    {"BM_NewGameOnOpenedField/32761", "BM_ReleaseOpensField/32761", 1.0},
};

// The console's report, keeping each benchmark's seconds per iteration for the goals.
class GoalReporter final : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal only, as the default report.
    GoalReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) failed_.push_back(NameOf(run) + ": " + run.error_message);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds_[NameOf(run)].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
        }
    }

    // A benchmark that found it had not done the work it names, which fails the run.
    bool PrintFailures() const {
        for (const std::string& failure : failed_) std::fprintf(stderr, "FAILED %s\n", failure.c_str());
        return failed_.empty();
    }

    // The goals whose benchmarks ran, each with the floor it is divided by.
    void PrintGoals() {
        std::printf("\nGoals (measured / floor, at most):\n");
        for (const Goal& goal : Goals) {
            const char* floor = goal.floor;
            if (goal.otherFloor != nullptr && seconds_.contains(goal.otherFloor) &&
                (!seconds_.contains(floor) || Median(seconds_[goal.otherFloor]) < Median(seconds_[floor])))
                floor = goal.otherFloor;
            if (!seconds_.contains(goal.measured) || !seconds_.contains(floor)) continue;
            const double measured = Median(seconds_[goal.measured]), least = Median(seconds_[floor]);
            const double ratio = measured / least;
            std::printf("  %-28s / %-26s %5.2f  (%.1f) %s   %s, the floor %s\n", goal.measured, floor, ratio, goal.most,
                        ratio <= goal.most ? "met" : "NOT MET", Time(measured).c_str(), Time(least).c_str());
            if (goal.otherFloor != nullptr)
                std::printf("  %-28s   (the faster of %s and %s)\n", "", goal.floor, goal.otherFloor);
        }
    }

private:
    // The function and its arguments, as the goals name it, without the repetitions.
    static std::string NameOf(const Run& run) {
        const auto& name = run.run_name;
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    static std::string Time(double seconds) {
        char text[32];
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else
            std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
        return text;
    }

    // Of the repetitions, if there were several.
    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> seconds_;
    std::vector<std::string> failed_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtui::PrepareApplication();
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
    const bool checked = reporter.PrintFailures();
    benchmark::Shutdown();
    return checked ? 0 : 1;
}
