#include "platform/system.h"

#include <cassert>

namespace platform {

namespace {
System* current = nullptr;
}

System& Sys() {
    assert(current != nullptr && "no backend installed");
    return *current;
}

void SetSystem(System* system) { current = system; }

}  // namespace platform
