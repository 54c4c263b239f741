/*
 * Keeps one report hook for the whole process; with none set, misuse is printed and the program
 * aborts, so FailLoudly gets to its throw only when a hook returns.
 */
#include "backends/memory/memory_misuse.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {
MisuseReport& Report() {
    static MisuseReport report;
    return report;
}
}  // namespace

void SetMisuseReport(MisuseReport report) { Report() = std::move(report); }

void ReportMisuse(const std::string& what) {
    if (Report()) return Report()(what);
    std::fprintf(stderr, "the in-memory backend was misused: %s\n", what.c_str());
    std::abort();
}

void FailLoudly(const std::string& what) {
    ReportMisuse(what);
    throw std::runtime_error(what);
}

}  // namespace testsupport
