#pragma once
// A form: a top-level window with an optional native menu bar. Width and Height are its outer
// size as the system computes it from the client area (frame, caption and menu bar), so the
// layout formulas size the real window; the client area always comes out as designed, even
// when a narrow window wraps its menu bar onto more rows. A hidden window takes its style,
// size and place when shown, in one step, and a fixed frame keeps the size the layout gave it.
// Tab moves between the text boxes as in a dialog, and in a form without any between its push
// buttons and grids; the focus shows only once the keyboard has moved it.

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_picture.h"
#include "platform/form_base.h"

namespace win32ui {

class Win32Image;
class Win32Label;
class Win32PictureBox;
class Win32MenuItem;

class Win32Form final : public platform::FormBase {
public:
    explicit Win32Form(Win32Form* owner);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    bool Visible() const override { return IsWindowVisible(hwnd_.get()) != FALSE; }
    void SetVisible(bool visible) override;
    void SetBackColor(platform::Color color) override;
    void SetPicture(const platform::Picture& background) override;

    platform::PictureBox& AddPictureBox(platform::PictureBox* container) override;
    platform::Image& AddImage(platform::PictureBox* container) override;
    platform::Label& AddLabel() override;
    platform::TextBox& AddTextBox() override;
    platform::Timer& AddTimer() override;
    platform::MenuItem& AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                    platform::Shortcut shortcut) override;

    void Show() override;
    void ShowModal() override;
    void Unload() override;

    HWND Hwnd() const { return hwnd_.get(); }
    HMENU MenuBar() const { return bar_; }
    HACCEL Accelerators() const { return accelerators_.get(); }
    // The client area in device pixels, as the system gave it.
    SIZE ClientPx() const;
    // The frame, caption and menu bar of this window at 96 DPI, in pixels, one menu row.
    platform::PixelSize FramePx() const override;

    // The client area as the form draws it, background and labels, without its child windows.
    void Render(DibImage& into) const;

    // Gives a message to the form it belongs to before it is dispatched: menu keys, and Tab
    // between text boxes or between the other Tab stops. True when the form took it.
    static bool PreTranslate(MSG& msg);
    // Translates and dispatches one message the way every loop of the program does.
    static void Dispatch(MSG& msg);

    static const wchar_t* ClassName() { return L"VermoForm"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    void AccessibleAnnounce(const std::string& news) override;

protected:
    void AccessibleChanged(platform::AccessibleProperty what) override;
    void Relayout() override;
    platform::Area WindowOrigin() const override;
    void MoveWindow(double leftTwips, double topTwips) override;
    void ShowCaption(const std::string& caption) override;
    void StyleChanged() override { ApplyStyle(); }

private:
    DWORD Style() const;
    DWORD ExStyle() const;
    void ApplyStyle();
    // The outer size, in device pixels, that gives the laid-out client area.
    SIZE OuterPx() const;
    // Gives the window its outer size, and its place unless `flags` says SWP_NOMOVE, in one step.
    void Place(int x, int y, UINT flags);
    // Style, size and place of a hidden window about to show, all in that one step.
    void PlaceForShowing();
    SIZE FrameDevicePx() const;
    HWND ContainerOf(platform::PictureBox* container) const;
    // For a control made now whose window may come later: puts that window in its place.
    std::function<void(HWND)> Stacker();
    void StackInOrder(std::size_t made, HWND window) const;
    void RebuildAccelerators();
    // Moves the focus on to the next Tab stop, or back to the one before, round and round, and
    // lets it show from then on. False when the form has none.
    bool Tab(bool back);
    void OnClosing();
    void OnPaint(HWND hwnd);
    void OnCommand(UINT id);
    Win32Label* LabelAt(POINT at) const;

    Win32Form* owner_;
    std::vector<Win32Label*> labels_;  // kept by the base, in the order made
    std::vector<Win32PictureBox*> boxes_;  // the same
    std::vector<Win32Image*> images_;  // the same
    // Each control that may have a window, in the order made, with its window (null until made).
    struct Made {
        const platform::Control* control;
        std::function<HWND()> hwnd;
    };
    std::vector<Made> windows_;
    std::vector<std::unique_ptr<Win32MenuItem>> items_;
    HMENU bar_ = nullptr;  // owned by the window once set on it
    UniqueAccelerators accelerators_;
    UniqueFont font_;
    HWND focus_ = nullptr;  // the child window that has, or will get, the focus
    bool hasTextBoxes_ = false;

    std::uint32_t back_;
    platform::Picture background_;
    bool frameChanged_ = false; // style set since the window was last placed
    bool placing_ = false;      // inside Place's own SetWindowPos
    SIZE outer_{0, 0};          // the size Place last gave; none before the window is first shown
    bool modal_ = false;
    Win32Label* pressed_ = nullptr;
    AccessibleWindow accessible_{*this};
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

// The work area of the monitor that shows `window`, in device pixels.
RECT WorkAreaOf(HWND window);

}  // namespace win32ui
