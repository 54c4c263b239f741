#pragma once
// A form: a top-level window with an optional native menu bar. Width and Height are its outer
// size as the system computes it from the client area (frame, caption and menu bar), so the
// layout formulas size the real window; the client area always comes out as designed, even
// when a narrow window wraps its menu bar onto more rows.

#include <windows.h>

#include <memory>
#include <vector>

#include "backends/win32/win32_handles.h"
#include "backends/win32/win32_picture.h"
#include "platform/controls.h"

namespace win32ui {

class Win32Image;
class Win32PictureBox;
class Win32Label;
class Win32MenuItem;

class Win32Form final : public platform::Form {
public:
    explicit Win32Form(Win32Form* owner);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    double Left() const override;
    double Top() const override;
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override;
    void SetTop(double twips) override;
    void SetWidth(double twips) override;
    void SetHeight(double twips) override;
    bool Visible() const override { return IsWindowVisible(hwnd_.get()) != FALSE; }
    void SetVisible(bool visible) override;

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetBorderStyle(platform::FormBorderStyle style) override;
    void SetStartUpPosition(platform::StartUpPosition position) override { position_ = position; }
    void SetShowInTaskbar(bool show) override;
    void SetBackColor(platform::Color color) override;
    void SetPicture(const platform::Picture& background) override;
    void SetClientSize(double widthTwips, double heightTwips) override;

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
    SIZE FramePx() const;

    // The client area as the form draws it, background and labels, without its child windows.
    void Render(DibImage& into) const;

    // Gives a message to the form it belongs to before it is dispatched: menu keys, and Tab
    // between text boxes. True when the form took it.
    static bool PreTranslate(MSG& msg);
    // Translates and dispatches one message the way every loop of the program does.
    static void Dispatch(MSG& msg);

    static const wchar_t* ClassName() { return L"VermoForm"; }
    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    DWORD Style() const;
    DWORD ExStyle() const;
    void ApplyStyle();
    void Relayout();
    SIZE FrameDevicePx() const;
    HWND ContainerOf(platform::PictureBox* container) const;
    void StackInOrder(std::size_t made, HWND window) const;
    void RebuildAccelerators();
    void OnClosing();
    void OnPaint(HWND hwnd);
    void OnCommand(UINT id);
    Win32Label* LabelAt(POINT at) const;

    Win32Form* owner_;
    std::vector<std::unique_ptr<platform::Control>> controls_;
    std::vector<Win32Label*> labels_;  // owned in controls_, in the order made
    std::vector<Win32PictureBox*> boxes_;  // the same
    std::vector<Win32Image*> images_;  // the same
    std::vector<std::unique_ptr<platform::Timer>> timers_;
    std::vector<std::unique_ptr<Win32MenuItem>> items_;
    HMENU bar_ = nullptr;  // owned by the window once set on it
    UniqueAccelerators accelerators_;
    UniqueFont font_;
    HWND focus_ = nullptr;  // the text box that has, or will get, the focus
    bool hasTextBoxes_ = false;

    std::uint32_t back_;
    platform::Picture background_;
    std::string caption_;
    platform::FormBorderStyle border_ = platform::FormBorderStyle::FixedSingle;
    platform::StartUpPosition position_ = platform::StartUpPosition::WindowsDefault;
    bool showInTaskbar_ = true;
    double width_ = 0;
    double height_ = 0;
    double left_ = 0;
    double top_ = 0;
    bool placed_ = false;       // Left or Top set by the game
    bool laidOut_ = false;      // sized since the menu last changed
    bool menuChanged_ = false;  // items added while hidden, the bar not yet drawn
    bool modal_ = false;
    bool closed_ = false;       // unloaded since last shown
    Win32Label* pressed_ = nullptr;
    UniqueWindow hwnd_;  // last: its messages may read everything above
};

// The work area of the monitor that shows `window`, in device pixels.
RECT WorkAreaOf(HWND window);

}  // namespace win32ui
