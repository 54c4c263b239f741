#pragma once
// What every backend's forms share: the caption, the border style, the start-up position and
// the taskbar entry as the game set them; the position, kept as set once the game sets it; the
// outer size in twips, with the client size turned into it through the backend's frame, and
// back; the frame of the desktop the windows were drawn on; centring over the owner, kept on
// the screen; Unloaded run once however the form closes; and the controls and timers it owns.

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/controls.h"
#include "platform/events.h"
#include "platform/geometry.h"
#include "platform/placed_control.h"

namespace platform {

// Where a window of `size` goes with its top-left wanted at (x, y), in the pixels of `room`,
// the free part of its screen: moved onto it, its left and top edges kept when it is larger.
// A wider window over a small one near the screen's edge would otherwise lose its left part.
inline PixelRect KeepOnScreen(int x, int y, PixelSize size, PixelRect room) {
    return {static_cast<int>(KeptWithin(x, size.width, room.left, room.width)),
            static_cast<int>(KeptWithin(y, size.height, room.top, room.height)), size.width, size.height};
}

// Along one axis: centred over the owner's `ownerLength` from `ownerAt`, then kept within the
// room that starts at `roomAt`.
inline int CentredAlong(int ownerAt, int ownerLength, int length, int roomAt, int room) {
    return static_cast<int>(KeptWithin(ownerAt + ownerLength / 2 - length / 2, length, roomAt, room));
}

// Centred over the owner's outer rectangle, then kept on `room`, the free part of the screen.
inline PixelRect CentredOver(PixelRect owner, PixelSize size, PixelRect room) {
    return {CentredAlong(owner.left, owner.width, size.width, room.left, room.width),
            CentredAlong(owner.top, owner.height, size.height, room.top, room.height), size.width, size.height};
}

// The frame of the desktop the game was drawn on, for a backend whose windows' frames are not
// its own to measure (a toolkit under any window manager, a page): the layout formulas count
// on these, so a window's client area comes out the size it has on that desktop.
inline constexpr int DrawnFrameBorderPx = 3;  // left, right and bottom edge of a fixed window
inline constexpr int DrawnCaptionPx = 25;     // the title bar
inline constexpr int DrawnMenuBarPx = 19;     // the menu bar
inline constexpr PixelSize DrawnFramePx(bool menuBar) {
    return {2 * DrawnFrameBorderPx, 2 * DrawnFrameBorderPx + DrawnCaptionPx + (menuBar ? DrawnMenuBarPx : 0)};
}

class FormBase : public Form {
public:
    double Left() const override { return placed_ ? left_ : WindowOrigin().left; }
    double Top() const override { return placed_ ? top_ : WindowOrigin().top; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override {
        if (!placed_) top_ = Top();
        left_ = twips;
        placed_ = true;
        MoveWindow(left_, top_);
    }
    void SetTop(double twips) override {
        if (!placed_) left_ = Left();
        top_ = twips;
        placed_ = true;
        MoveWindow(left_, top_);
    }
    void SetWidth(double twips) override {
        width_ = twips;
        Relayout();
    }
    void SetHeight(double twips) override {
        height_ = twips;
        Relayout();
    }
    void SetClientSize(double widthTwips, double heightTwips) override {
        const PixelSize frame = FramePx();
        width_ = widthTwips + PixelsToTwips(frame.width);
        height_ = heightTwips + PixelsToTwips(frame.height);
        Relayout();
    }

    void SetCaption(const std::string& caption) override {
        caption_ = caption;
        ShowCaption(caption_);
    }
    std::string Caption() const override { return caption_; }
    void SetBorderStyle(FormBorderStyle style) override {
        border_ = style;
        StyleChanged();
    }
    void SetStartUpPosition(StartUpPosition position) override { position_ = position; }
    void SetShowInTaskbar(bool show) override {
        showInTaskbar_ = show;
        StyleChanged();
    }

    // The client area the outer size leaves inside the frame, in whole pixels; at least one.
    PixelSize ClientSizePx() const {
        const PixelSize frame = FramePx();
        const auto whole = [](double twips) { return static_cast<int>(TwipsToWholePixels(twips)); };
        return {std::max(1, whole(width_) - frame.width), std::max(1, whole(height_) - frame.height)};
    }

protected:
    // However the form closes (the game's Unload, the player's close box, the end of the
    // session), Unloaded runs once, until the form is shown again; false when it had run.
    bool RunUnloadOnce() {
        if (unloaded_) return false;
        unloaded_ = true;
        Fire(Unloaded);
        return true;
    }
    // Show and ShowModal: a form shown again unloads again.
    void Reloaded() { unloaded_ = false; }
    bool IsUnloaded() const { return unloaded_; }

    // The form owns what is made on it; the game holds a reference.
    template <class Made>
    Made& Keep(std::unique_ptr<Made> made) {
        Made& kept = *made;
        if constexpr (std::is_base_of_v<Timer, Made>)
            timers_.push_back(std::move(made));
        else
            controls_.push_back(std::move(made));
        return kept;
    }
    // Children before their containers: the last made goes first.
    void DropControls() {
        while (!controls_.empty()) controls_.pop_back();
        timers_.clear();
    }

    FormBorderStyle BorderStyleSet() const { return border_; }
    StartUpPosition StartUpPositionSet() const { return position_; }
    bool ShowsInTaskbar() const { return showInTaskbar_; }
    bool Placed() const { return placed_; }

    // The frame, caption and menu bar around the client area, in pixels.
    virtual PixelSize FramePx() const = 0;
    // Sizes the window to Width() x Height() in twips.
    virtual void Relayout() = 0;
    // Where the window stands now, in twips (only left and top are read).
    virtual Area WindowOrigin() const = 0;
    virtual void MoveWindow(double leftTwips, double topTwips) = 0;
    virtual void ShowCaption(const std::string& caption) = 0;
    // After a change of the border style or of the taskbar entry.
    virtual void StyleChanged() = 0;

private:
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::string caption_;
    FormBorderStyle border_ = FormBorderStyle::FixedSingle;
    StartUpPosition position_ = StartUpPosition::WindowsDefault;
    bool showInTaskbar_ = true;
    double width_ = 0;
    double height_ = 0;
    double left_ = 0;
    double top_ = 0;
    bool placed_ = false;  // Left or Top set by the game
    bool unloaded_ = false;
};

}  // namespace platform
