#pragma once
// How events reach the game's handlers on every backend: never after the program has ended,
// and a click only as the player makes one.

#include <cstdint>
#include <utility>

#include "platform/controls.h"

namespace platform {

// True once the program has ended: from then on no event reaches the game's handlers.
bool ProgramEnded();
void SetProgramEnded(bool ended);

// Runs one of the game's handlers, unless it has none or the program has ended.
template <class Handler, class... Args>
void Fire(const Handler& handler, Args&&... args) {
    if (handler && !ProgramEnded()) handler(std::forward<Args>(args)...);
}

// What makes a click: the left button, pressed on a control and released over that same one.
inline bool IsClick(std::int16_t button, bool pressedOnIt, bool releasedOverIt) {
    return button == vbLeftButton && pressedOnIt && releasedOverIt;
}

}  // namespace platform
