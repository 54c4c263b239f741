/*
 * Keeps the installed backend as a bare pointer it does not own, set before Sys() dereferences it,
 * and the program-ended flag.
 */
#include "platform/system.h"

#include <cassert>

#include "platform/events.h"

namespace platform {

namespace {
System* current = nullptr;
bool ended = false;
}  // namespace

bool ProgramEnded() { return ended; }
void SetProgramEnded(bool e) { ended = e; }

System& Sys() {
    assert(current != nullptr && "no backend installed");
    return *current;
}

void SetSystem(System* system) { current = system; }

}  // namespace platform
