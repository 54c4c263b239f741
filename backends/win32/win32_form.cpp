#include "backends/win32/win32_form.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "backends/win32/win32_image.h"
#include "backends/win32/win32_label.h"
#include "backends/win32/win32_menu_item.h"
#include "backends/win32/win32_picture_box.h"
#include "backends/win32/win32_text_box.h"
#include "backends/win32/win32_timer.h"
#include "backends/win32/win32_window.h"

namespace win32ui {

namespace {

// Menu commands start above IDOK and IDCANCEL, which Enter and Escape send to a form.
constexpr UINT kFirstCommand = 100;

using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

SIZE Adjusted(DWORD style, bool menu, DWORD exStyle, UINT dpi) {
    RECT r{0, 0, 0, 0};
    // Windows 10 knows the frame at any DPI; older systems only at their own.
    static const auto forDpi = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (dpi != 0 && forDpi != nullptr)
        forDpi(&r, style, menu, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, menu, exStyle);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

Win32Form::Win32Form(Win32Form* owner)
    : owner_(owner),
      font_(MakeFont({}, FormFont())),
      back_(PixelOf(platform::DefaultBackColor)),
      hwnd_(CreateWindowOf(this, ExStyle(), Style(), CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           owner ? owner->Hwnd() : nullptr)) {
    accessible_.SetDrawn([this] {
        std::vector<AccessibleWindow::Drawn> drawn;
        for (const Win32Label* label : labels_) drawn.push_back({label, label->Bounds()});
        return drawn;
    });
}

Win32Form::~Win32Form() {
    Unloaded = nullptr;
    // Children before their containers, and all of them before the window.
    labels_.clear();
    DropControls();
}

DWORD Win32Form::Style() const {
    // A fixed frame with a caption and a close box only: no minimise, no maximise, no sizing.
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
}

DWORD Win32Form::ExStyle() const {
    DWORD ex = 0;
    if (BorderStyleSet() == platform::FormBorderStyle::FixedDialog) ex |= WS_EX_DLGMODALFRAME;
    // An owned window has no taskbar entry of its own; a main window asks for one.
    if (owner_ == nullptr && ShowsInTaskbar()) ex |= WS_EX_APPWINDOW;
    return ex;
}

void Win32Form::ApplyStyle() {
    if (!hwnd_) return;
    SetWindowLongPtrW(hwnd_.get(), GWL_STYLE, static_cast<LONG_PTR>(Style() | (Visible() ? WS_VISIBLE : 0)));
    SetWindowLongPtrW(hwnd_.get(), GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyle()));
    // The new frame comes in the same step as the size it gives.
    frameChanged_ = true;
    Relayout();
}

SIZE Win32Form::FrameDevicePx() const { return Adjusted(Style(), bar_ != nullptr, ExStyle(), 0); }

platform::PixelSize Win32Form::FramePx() const {
    const SIZE frame = Scale() == 1 ? FrameDevicePx() : Adjusted(Style(), bar_ != nullptr, ExStyle(), 96);
    return {static_cast<int>(frame.cx), static_cast<int>(frame.cy)};
}

SIZE Win32Form::ClientPx() const {
    RECT r{};
    GetClientRect(hwnd_.get(), &r);
    return {r.right, r.bottom};
}

SIZE Win32Form::OuterPx() const {
    const SIZE device = FrameDevicePx();
    const int clientW = ClientSizePx().width * Scale();
    const int clientH = ClientSizePx().height * Scale();
    SIZE outer{clientW + device.cx, clientH + device.cy};
    // The system works out the client area of that size as it would for the window itself:
    // a narrow window wraps its menu bar onto more rows, and grows by what they take.
    RECT client{0, 0, outer.cx, outer.cy};
    SendMessageW(hwnd_.get(), WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    outer.cx += clientW - (client.right - client.left);
    outer.cy += clientH - (client.bottom - client.top);
    return outer;
}

void Win32Form::Place(int x, int y, UINT flags) {
    outer_ = OuterPx();
    if (frameChanged_) flags |= SWP_FRAMECHANGED;
    frameChanged_ = false;
    placing_ = true;
    SetWindowPos(hwnd_.get(), nullptr, x, y, outer_.cx, outer_.cy, flags | SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
}

void Win32Form::Relayout() {
    // A hidden window is given its geometry when shown, all at once: a window manager carries
    // out a hidden window's changes late, and a stale one could reach the window once shown.
    if (hwnd_ && Visible()) Place(0, 0, SWP_NOMOVE);
}

platform::Area Win32Form::WindowOrigin() const {
    RECT r{};
    GetWindowRect(hwnd_.get(), &r);
    return {platform::PixelsToTwips(static_cast<double>(r.left) / Scale()),
            platform::PixelsToTwips(static_cast<double>(r.top) / Scale())};
}

void Win32Form::MoveWindow(double leftTwips, double topTwips) {
    if (Visible()) SetWindowPos(hwnd_.get(), nullptr, Px(leftTwips), Px(topTwips), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        ShowWindow(hwnd_.get(), SW_HIDE);
}

void Win32Form::ShowCaption(const std::string& caption) { SetWindowTextW(hwnd_.get(), Wide(caption).c_str()); }

void Win32Form::SetBackColor(platform::Color color) {
    back_ = PixelOf(color);
    Invalidate(hwnd_.get());
}

void Win32Form::SetPicture(const platform::Picture& background) {
    background_ = background;
    Invalidate(hwnd_.get());
}

HWND Win32Form::ContainerOf(platform::PictureBox* container) const {
    if (container == nullptr) return hwnd_.get();
    auto* box = static_cast<Win32PictureBox*>(container);
    box->Realize(true);
    return box->Hwnd();
}

std::function<void(HWND)> Win32Form::Stacker() {
    return [this, made = windows_.size()](HWND window) { StackInOrder(made, window); };
}

void Win32Form::StackInOrder(std::size_t made, HWND window) const {
    // Below the first sibling made after it that has a window: above all made before it.
    const HWND container = GetParent(window);
    for (std::size_t n = made + 1; n < windows_.size(); ++n)
        if (const HWND later = windows_[n].hwnd(); later != nullptr && GetParent(later) == container) {
            SetWindowPos(window, later, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    RaiseNewChild(window);
}

platform::PictureBox& Win32Form::AddPictureBox(platform::PictureBox* container) {
    Win32PictureBox& box = Keep(std::make_unique<Win32PictureBox>(ContainerOf(container), Stacker()));
    windows_.push_back({&box, [&box] { return box.Hwnd(); }});
    boxes_.push_back(&box);
    return box;
}

platform::Image& Win32Form::AddImage(platform::PictureBox* container) {
    Win32Image& image = Keep(std::make_unique<Win32Image>(ContainerOf(container), Stacker()));
    windows_.push_back({&image, [&image] { return image.Hwnd(); }});
    images_.push_back(&image);
    return image;
}

platform::Label& Win32Form::AddLabel() {
    Win32Label& label = Keep(std::make_unique<Win32Label>(hwnd_.get()));
    labels_.push_back(&label);
    return label;
}

platform::TextBox& Win32Form::AddTextBox() {
    Win32TextBox& box = Keep(std::make_unique<Win32TextBox>(hwnd_.get(), font_.get(), focus_));
    windows_.push_back({&box, [&box] { return box.Hwnd(); }});
    hasTextBoxes_ = true;
    if (focus_ == nullptr) focus_ = box.Hwnd();
    return box;
}

platform::Timer& Win32Form::AddTimer() { return Keep(std::make_unique<Win32Timer>()); }

platform::MenuItem& Win32Form::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                           platform::Shortcut shortcut) {
    if (bar_ == nullptr) {
        bar_ = CreateMenu();
        SetMenu(hwnd_.get(), bar_);
    }
    const UINT id = kFirstCommand + static_cast<UINT>(items_.size());
    HMENU menu = parent == nullptr ? bar_ : static_cast<Win32MenuItem*>(parent)->MakeSubmenu();
    if (caption == "-")
        AppendMenuW(menu, MF_SEPARATOR, id, nullptr);
    else
        AppendMenuW(menu, MF_STRING, id, MenuText(caption, shortcut).c_str());
    auto& item = *items_.emplace_back(std::make_unique<Win32MenuItem>(menu, id, caption, shortcut));
    if (shortcut != platform::Shortcut::None) RebuildAccelerators();
    // A hidden window's bar is measured when the window is placed for showing.
    if (Visible()) {
        DrawMenuBar(hwnd_.get());
        Relayout();  // the bar may take another row
    }
    return item;
}

void Win32Form::RebuildAccelerators() {
    std::vector<ACCEL> keys;
    for (const auto& item : items_)
        if (const WORD key = VirtualKey(item->Shortcut()); key != 0)
            keys.push_back({FVIRTKEY, key, static_cast<WORD>(item->Id())});
    accelerators_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
}

void Win32Form::Show() {
    for (Win32PictureBox* box : boxes_) box->Realize();
    for (Win32Image* image : images_) image->Realize();
    Reloaded();
    if (!Visible()) PlaceForShowing();
    ShowWindow(hwnd_.get(), SW_SHOW);
    SetForegroundWindow(hwnd_.get());
    if (focus_ != nullptr && GetActiveWindow() == hwnd_.get()) SetFocus(focus_);
}

void Win32Form::PlaceForShowing() {
    if (Placed()) return Place(Px(Left()), Px(Top()), 0);
    if (StartUpPositionSet() != platform::StartUpPosition::CenterOwner || owner_ == nullptr)
        return Place(0, 0, SWP_NOMOVE);
    const SIZE size = OuterPx();
    RECT over{};
    GetWindowRect(owner_->Hwnd(), &over);
    const RECT room = WorkAreaOf(owner_->Hwnd());
    const platform::PixelRect at = platform::CentredOver(
        {over.left, over.top, over.right - over.left, over.bottom - over.top},
        {static_cast<int>(size.cx), static_cast<int>(size.cy)},
        {room.left, room.top, room.right - room.left, room.bottom - room.top});
    Place(at.left, at.top, 0);
}

void Win32Form::ShowModal() {
    HWND owner = owner_ != nullptr ? owner_->Hwnd() : nullptr;
    modal_ = true;
    if (owner != nullptr) EnableWindow(owner, FALSE);
    Show();
    MSG msg;
    while (!IsUnloaded()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the main loop must see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        Dispatch(msg);
    }
    modal_ = false;
    if (owner != nullptr) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
}

void Win32Form::AccessibleChanged(platform::AccessibleProperty what) { accessible_.Changed(hwnd_.get(), what, false); }

void Win32Form::AccessibleAnnounce(const std::string& news) { accessible_.Announce(hwnd_.get(), news); }

void Win32Form::Unload() { OnClosing(); }

void Win32Form::OnClosing() {
    if (!RunUnloadOnce()) return;
    // The owner is enabled before this window hides, so that it, not another program, is
    // activated next.
    if (modal_ && owner_ != nullptr) EnableWindow(owner_->Hwnd(), TRUE);
    if (hwnd_) ShowWindow(hwnd_.get(), SW_HIDE);
}

bool Win32Form::PreTranslate(MSG& msg) {
    if (msg.hwnd == nullptr) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    wchar_t name[32] = {};
    if (root == nullptr || GetClassNameW(root, name, 32) == 0 || std::wstring_view(name) != ClassName())
        return false;
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(root, GWLP_USERDATA));
    if (form == nullptr) return false;
    if (form->accelerators_ && TranslateAcceleratorW(root, form->accelerators_.get(), &msg)) return true;
    if (form->hasTextBoxes_) return IsDialogMessageW(root, &msg);
    // The dialog manager would take Enter, Escape and the arrows too: Tab alone is ours.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
        return form->Tab(GetKeyState(VK_SHIFT) < 0);
    return false;
}

bool Win32Form::Tab(bool back) {
    std::vector<HWND> stops;
    for (const Made& made : windows_)
        if (const HWND hwnd = made.hwnd(); hwnd != nullptr && platform::IsTabStop(made.control->AccessibleRole()) &&
                                           IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
            stops.push_back(hwnd);
    if (stops.empty()) return false;
    // While the window is not active, its focus is the one it will give back.
    const HWND focus = GetActiveWindow() == hwnd_.get() ? GetFocus() : focus_;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const std::size_t n = stops.size();
    const std::size_t next = at == stops.end() ? (back ? n - 1 : 0)
                                               : (static_cast<std::size_t>(at - stops.begin()) + (back ? n - 1 : 1)) % n;
    // The player uses the keyboard: the focus shows, in this window and all its children.
    SendMessageW(hwnd_.get(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    SetFocus(stops[next]);
    return true;
}

void Win32Form::Dispatch(MSG& msg) {
    if (PreTranslate(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

Win32Label* Win32Form::LabelAt(POINT at) const {
    // The last one made lies on top.
    for (auto it = labels_.rbegin(); it != labels_.rend(); ++it)
        if ((*it)->Hit(at)) return *it;
    return nullptr;
}

void Win32Form::OnCommand(UINT id) {
    if (id < kFirstCommand || id >= kFirstCommand + items_.size()) return;
    Fire(items_[id - kFirstCommand]->Click);
}

void Win32Form::Render(DibImage& into) const {
    const SIZE size = ClientPx();
    into.Resize(size.cx, size.cy, back_);
    into.Fill(back_);
    if (const Win32PictureData* pixels = PixelsOf(background_)) into.Paint(*pixels, 0, 0, Scale());
    HDC screen = GetDC(nullptr);
    {
        MemoryDc canvas(screen, into.Bitmap());
        for (const Win32Label* label : labels_) label->Draw(canvas);
        GdiFlush();
    }
    ReleaseDC(nullptr, screen);
}

void Win32Form::OnPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Drawn whole into an image first, then copied out: the labels never flicker.
    DibImage frame;
    Render(frame);
    frame.CopyTo(dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
}

LRESULT Win32Form::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CLOSE:  // the close box, Alt+F4, or another program
            OnClosing();
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The session ends: the main window unloads, which keeps the best times, once.
            if (wp != FALSE && owner_ == nullptr) OnClosing();
            return 0;
        case WM_COMMAND:
            if (lp == 0) OnCommand(LOWORD(wp));  // a menu item or its key
            return 0;
        case WM_ACTIVATE:
            // The focus goes back to the text box that had it, as in a dialog.
            if (LOWORD(wp) == WA_INACTIVE) {
                if (HWND had = GetFocus(); had != nullptr && IsChild(hwnd, had)) focus_ = had;
            } else if (focus_ != nullptr) {
                SetFocus(focus_);
                return 0;
            }
            return DefWindowProcW(hwnd, msg, wp, lp);
        case WM_WINDOWPOSCHANGING: {
            // Only the layout sizes a fixed frame: any other size, such as a window manager's
            // late answer to an old request, is put back.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            if (!placing_ && outer_.cx > 0 && (pos->flags & SWP_NOSIZE) == 0) {
                pos->cx = outer_.cx;
                pos->cy = outer_.cy;
            }
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        case WM_GETMINMAXINFO: {
            // The layout decides the size, however narrow: a 1 x 1 field included.
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize = {1, 1};
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            OnPaint(hwnd);
            return 0;
        case WM_LBUTTONDOWN:
            pressed_ = LabelAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            if (pressed_ != nullptr) SetCapture(hwnd);
            return 0;
        case WM_LBUTTONUP: {
            Win32Label* pressed = pressed_;
            pressed_ = nullptr;
            if (GetCapture() == hwnd) ReleaseCapture();
            const bool over = pressed == LabelAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            if (platform::IsClick(platform::vbLeftButton, pressed != nullptr, over)) Fire(pressed->Click);
            return 0;
        }
        case WM_GETOBJECT:
            if (auto answer = accessible_.GetObject(hwnd, wp, lp)) return *answer;
            return DefWindowProcW(hwnd, msg, wp, lp);
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace win32ui
