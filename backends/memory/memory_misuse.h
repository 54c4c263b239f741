#pragma once
// How the in-memory backend tells that the code under it used it wrongly: an unknown picture,
// a modal form with no callback queued or left open, a random script run dry, a control of
// another backend. The tests hook it to fail the running test; a benchmark or a soak, which
// hooks nothing, stops with the message, as it has a fault to fix.

#include <functional>
#include <string>

namespace testsupport {

using MisuseReport = std::function<void(const std::string& what)>;

// The report from here on; an empty one gives back the default (standard error, then abort).
void SetMisuseReport(MisuseReport report);

// Tells, and goes on: the backend then puts things right (unloads the form left open).
void ReportMisuse(const std::string& what);

// Tells, then stops the code under test with std::runtime_error: returning a made-up value
// could send it into a loop (a mine draw that never finds a free cell).
[[noreturn]] void FailLoudly(const std::string& what);

}  // namespace testsupport
