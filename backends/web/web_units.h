#pragma once
// Where twips meet the page's pixels, the frame metrics the windows are laid out with (the
// desktop builds' own, so a window's client area comes out the same size), and the events of
// the page reaching the game's objects by element id.

#include <cstdint>
#include <functional>

#include "platform/geometry.h"

namespace webui {

inline constexpr int FrameBorderPx = 3;  // left, right and bottom edge of a fixed window
inline constexpr int CaptionPx = 25;     // the title bar
inline constexpr int MenuBarPx = 19;     // the menu bar the layout formulas count on
inline constexpr int SunkenBorderPx = 2;  // the sunken edge of a picture surface

inline int Px(double twips) { return static_cast<int>(platform::TwipsToWholePixels(twips)); }

// True once the program has ended: from then on no event reaches the game's handlers.
bool ProgramEnded();
void SetProgramEnded();

// Runs one of the game's handlers, unless it has none or the program has ended.
inline void Fire(const std::function<void()>& handler) {
    if (handler && !ProgramEnded()) handler();
}

// Whatever an element id of the page stands for; each kind answers the events it has.
class Receiver {
public:
    Receiver();
    virtual ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    int Id() const { return id_; }
    virtual void OnMouse(bool /*down*/, std::int16_t /*button*/, std::int16_t /*shift*/, double /*x*/,
                         double /*y*/) {}
    virtual void OnMenu() {}
    virtual void OnClose() {}
    virtual void OnTick() {}

    static Receiver* Find(int id);

private:
    int id_;
};

// Surfaces changed by a handler are shown once it has returned: one copy to the page each.
class Presentable {
public:
    virtual ~Presentable();
    virtual void Present() = 0;

protected:
    void AskPresent();
};
void PresentAll();

}  // namespace webui
