// Compiled into every test program over the in-memory backend: a misuse of the backend fails
// the running test (and FailLoudly then throws, as always).

#include <gtest/gtest.h>

#include "backends/memory/memory_misuse.h"

namespace {
const bool hooked = (testsupport::SetMisuseReport([](const std::string& what) { ADD_FAILURE() << what; }), true);
}  // namespace
