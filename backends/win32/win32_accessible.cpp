#include "backends/win32/win32_accessible.h"

#include <commctrl.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/win32/win32_system.h"
#include "backends/win32/win32_units.h"

namespace win32ui {

using platform::Role;

// What the objects handed out read; the control is gone once `control` is null.
struct AccessibleWindow::Link {
    platform::Control* control;
    std::function<std::vector<AccessibleWindow::Drawn>()> drawn;
    std::string news;  // the window's last news; none yet when empty
};

namespace {

// The libraries that answer tools, loaded with the first question one asks: most runs have no
// tool, and imported they were a part of every start. Null where the system has none.
struct AnsweringLibraries {
    HRESULT(WINAPI* CreateStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    BSTR(WINAPI* SysAllocString)(const OLECHAR*) = nullptr;
    void(WINAPI* SysFreeString)(BSTR) = nullptr;
    HRESULT(WINAPI* AccessibleObjectFromWindow)(HWND, DWORD, REFIID, void**) = nullptr;
};

const AnsweringLibraries& Libraries() {
    static const AnsweringLibraries loaded = [] {
        AnsweringLibraries l;
        const auto entry = [](const wchar_t* library, const char* name) {
            const HMODULE module = LoadLibraryW(library);
            return module != nullptr ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
        };
        l.CreateStdAccessibleObject =
            reinterpret_cast<decltype(l.CreateStdAccessibleObject)>(entry(L"oleacc.dll", "CreateStdAccessibleObject"));
        l.LresultFromObject = reinterpret_cast<decltype(l.LresultFromObject)>(entry(L"oleacc.dll", "LresultFromObject"));
        l.SysAllocString = reinterpret_cast<decltype(l.SysAllocString)>(entry(L"oleaut32.dll", "SysAllocString"));
        l.SysFreeString = reinterpret_cast<decltype(l.SysFreeString)>(entry(L"oleaut32.dll", "SysFreeString"));
        l.AccessibleObjectFromWindow =
            reinterpret_cast<decltype(l.AccessibleObjectFromWindow)>(entry(L"oleacc.dll", "AccessibleObjectFromWindow"));
        return l;
    }();
    return loaded;
}

// A tool names either the object itself (CHILDID_SELF, which is 0) or a numbered child; a question
// about child 1, for instance, goes to the system's object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The tool owns the returned string and frees it. SysAllocString needs no null test here, because
// GetObject makes no wrapper without it.
HRESULT Text(const std::string& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = Libraries().SysAllocString(Wide(text).c_str());
    return *out ? S_OK : E_OUTOFMEMORY;
}

// MSAA's role of a control the game gave one; 0 for what the system's object says.
LONG RoleOf(Role role) {
    switch (role) {
        case Role::Dialog: return ROLE_SYSTEM_DIALOG;
        case Role::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
        case Role::Status: return ROLE_SYSTEM_STATUSBAR;
        case Role::Timer: return ROLE_SYSTEM_CLOCK;
        case Role::Display: return ROLE_SYSTEM_STATICTEXT;
        case Role::Graphic: return ROLE_SYSTEM_GRAPHIC;
        case Role::Grid: return ROLE_SYSTEM_TABLE;
        case Role::Default:
        case Role::Hidden:
        case Role::Window: break;  // a window's client, as the system has it
    }
    return 0;
}

// The child windows in the order their controls were made, which is the order they are read
// in: each new one was raised over those before, so that is the system's order backwards.
std::vector<HWND> ChildrenInReadingOrder(HWND hwnd) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    std::reverse(children.begin(), children.end());
    return children;
}

// The system's object for the window, with the control's own properties over it, and its
// children in reading order. The place and the focus stay the system's.
class Object final : public IAccessible {
public:
    Object(HWND hwnd, IAccessible* system, std::shared_ptr<AccessibleWindow::Link> link)
        : hwnd_(hwnd), system_(system), link_(std::move(link)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        // The three interfaces in the line of IAccessible are all answered with this object, so a
        // tool that goes from one to another stays on the wrapper and does not slip through to the
        // system's object.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because refs_ no longer exists after `delete this`.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: the system's.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { return system_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return system_->GetTypeInfo(i, l, t); }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
        return system_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e,
                                     UINT* a) override {
        return system_->Invoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible: the control's own properties.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
        if (const std::optional<AccessibleWindow::Drawn> drawn = DrawnOf(child))
            return Text(platform::SpokenName(*drawn->control), out);
        if (const std::optional<Cell> cell = CellOf(child)) return Text(Grid()->CellName(cell->column, cell->row), out);
        if (IsNews(child)) return Text(link_->news, out);
        const platform::Control* c = Self(child);
        const std::string name = c ? platform::SpokenName(*c) : std::string();
        if (name.empty()) return system_->get_accName(child, out);
        return Text(name, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
        return Own(child, out, &platform::Accessible::AccessibleValue, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return Own(child, out, &platform::Accessible::AccessibleDescription, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
        const platform::Control* c = Self(child);
        const LONG role = CellOf(child)                     ? ROLE_SYSTEM_CELL
                          : DrawnOf(child) || IsNews(child) ? ROLE_SYSTEM_STATICTEXT
                          : c                               ? RoleOf(c->AccessibleRole())
                                                            : 0;
        if (role == 0 || out == nullptr) return system_->get_accRole(child, out);
        out->vt = VT_I4;
        out->lVal = role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
        const std::optional<AccessibleWindow::Drawn> drawn = DrawnOf(child);
        if (CellOf(child) || drawn || IsNews(child)) {
            if (out == nullptr) return E_POINTER;
            const bool shown = IsWindowVisible(hwnd_) && (!drawn || drawn->control->Visible());
            out->vt = VT_I4;
            out->lVal = STATE_SYSTEM_READONLY | (shown ? 0 : STATE_SYSTEM_INVISIBLE);
            return S_OK;
        }
        const HRESULT hr = system_->get_accState(child, out);
        const platform::Control* c = Self(child);
        if (FAILED(hr) || c == nullptr || out->vt != VT_I4) return hr;
        // A holder of pictures is never shown: tools leave it out.
        if (c->AccessibleRole() == Role::Hidden) out->lVal |= STATE_SYSTEM_INVISIBLE;
        if (platform::IsTabStop(c->AccessibleRole())) out->lVal |= STATE_SYSTEM_FOCUSABLE;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
        if (Pressable(child) == nullptr) return system_->get_accDefaultAction(child, out);
        return Text("Нажать", out);
    }
    // A tool's press runs the same Click as the player's.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        platform::Image* image = Pressable(child);
        if (image == nullptr) return system_->accDoDefaultAction(child);
        Fire(image->Click);
        return S_OK;
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override { return system_->get_accParent(out); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* out) override {
        if (out == nullptr) return E_POINTER;
        const platform::AccessibleGrid* grid = Grid();
        *out = grid ? static_cast<LONG>(grid->Columns() * grid->Rows())
                    : static_cast<LONG>(ChildrenInReadingOrder(hwnd_).size() + Drawn().size() + HasNews());
        return S_OK;
    }
    // The k-th child window's own object, as the system's gives it, counted in reading order.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // A cell, a label, the news: a child id of this object's, no object of its own.
        if (CellOf(child) || DrawnOf(child) || IsNews(child)) return S_FALSE;
        if (child.vt != VT_I4 || child.lVal == CHILDID_SELF || Libraries().AccessibleObjectFromWindow == nullptr)
            return system_->get_accChild(child, out);
        const std::vector<HWND> children = ChildrenInReadingOrder(hwnd_);
        if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > children.size()) return E_INVALIDARG;
        return Libraries().AccessibleObjectFromWindow(children[static_cast<std::size_t>(child.lVal - 1)],
                                                      static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                                      reinterpret_cast<void**>(out));
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return system_->get_accHelp(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return system_->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override { return system_->get_accFocus(out); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override { return system_->get_accSelection(out); }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return system_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* x, LONG* y, LONG* w, LONG* h, VARIANT child) override {
        if (x == nullptr || y == nullptr || w == nullptr || h == nullptr) return E_POINTER;
        if (const std::optional<AccessibleWindow::Drawn> drawn = DrawnOf(child)) {
            POINT corner{drawn->bounds.left, drawn->bounds.top};
            ClientToScreen(hwnd_, &corner);
            *x = corner.x;
            *y = corner.y;
            *w = drawn->bounds.right - drawn->bounds.left;
            *h = drawn->bounds.bottom - drawn->bounds.top;
            return S_OK;
        }
        if (IsNews(child)) {  // never drawn: no room of its own, where the client area begins
            POINT corner{0, 0};
            ClientToScreen(hwnd_, &corner);
            *x = corner.x;
            *y = corner.y;
            *w = *h = 0;
            return S_OK;
        }
        const std::optional<Cell> cell = CellOf(child);
        if (!cell) return system_->accLocation(x, y, w, h, child);
        // The cells are drawn on the client area, each logical pixel a block of Scale().
        const platform::AccessibleGrid::Place p = Grid()->CellPlace(cell->column, cell->row);
        POINT corner{p.x * Scale(), p.y * Scale()};
        ClientToScreen(hwnd_, &corner);
        *x = corner.x;
        *y = corner.y;
        *w = p.width * Scale();
        *h = p.height * Scale();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG dir, VARIANT start, VARIANT* out) override {
        return system_->accNavigate(dir, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
        const platform::AccessibleGrid* grid = Grid();
        if (grid == nullptr || out == nullptr || grid->Columns() == 0) return system_->accHitTest(x, y, out);
        POINT at{x, y};
        ScreenToClient(hwnd_, &at);
        // The cells lie side by side, each the size of the first.
        const platform::AccessibleGrid::Place first = grid->CellPlace(1, 1);
        const LONG column = at.x >= first.x * Scale() ? (at.x / Scale() - first.x) / first.width + 1 : 0;
        const LONG row = at.y >= first.y * Scale() ? (at.y / Scale() - first.y) / first.height + 1 : 0;
        if (column < 1 || row < 1 || column > grid->Columns() || row > grid->Rows()) return system_->accHitTest(x, y, out);
        out->vt = VT_I4;
        out->lVal = (row - 1) * grid->Columns() + column;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

private:
    // Private, so that only Release can end the object; a tool may still hold a reference when our
    // code is done with it.
    ~Object() { system_->Release(); }

    const platform::Control* Self(const VARIANT& child) const { return IsSelf(child) ? link_->control : nullptr; }
    const platform::AccessibleGrid* Grid() const { return link_->control ? link_->control->AccessibleCells() : nullptr; }
    std::vector<AccessibleWindow::Drawn> Drawn() const {
        return link_->control && link_->drawn ? link_->drawn() : std::vector<AccessibleWindow::Drawn>{};
    }
    // A control the window draws: its child ids follow those of the child windows.
    std::optional<AccessibleWindow::Drawn> DrawnOf(const VARIANT& child) const {
        if (child.vt != VT_I4 || child.lVal < 1 || !link_->drawn) return std::nullopt;
        const std::size_t windows = ChildrenInReadingOrder(hwnd_).size();
        const std::vector<AccessibleWindow::Drawn> drawn = Drawn();
        const auto k = static_cast<std::size_t>(child.lVal);
        if (k <= windows || k > windows + drawn.size()) return std::nullopt;
        return drawn[k - windows - 1];
    }
    // The news follows the drawn controls, once there is any.
    bool HasNews() const { return link_->control != nullptr && !link_->news.empty(); }
    bool IsNews(const VARIANT& child) const {
        return HasNews() && child.vt == VT_I4 && Grid() == nullptr &&
               child.lVal == static_cast<LONG>(ChildrenInReadingOrder(hwnd_).size() + Drawn().size() + 1);
    }
    // The cell a child id names: 1 on, row by row.
    struct Cell {
        int column, row;
    };
    std::optional<Cell> CellOf(const VARIANT& child) const {
        const platform::AccessibleGrid* grid = Grid();
        if (grid == nullptr || child.vt != VT_I4 || child.lVal < 1 || child.lVal > grid->Columns() * grid->Rows())
            return std::nullopt;
        return Cell{static_cast<int>((child.lVal - 1) % grid->Columns()) + 1,
                    static_cast<int>((child.lVal - 1) / grid->Columns()) + 1};
    }
    // The control's text when it has one, else the system's.
    HRESULT Own(VARIANT child, BSTR* out, const std::string& (platform::Accessible::*own)() const,
                HRESULT (STDMETHODCALLTYPE IAccessible::*system)(VARIANT, BSTR*)) const {
        if (CellOf(child) || DrawnOf(child) || IsNews(child)) {  // a cell, a label, the news: read by its name only
            if (out != nullptr) *out = nullptr;
            return S_FALSE;
        }
        const platform::Control* c = Self(child);
        if (c == nullptr || (c->*own)().empty()) return (system_->*system)(child, out);
        return Text((c->*own)(), out);
    }
    platform::Image* Pressable(const VARIANT& child) const {
        if (!IsSelf(child) || link_->control == nullptr) return nullptr;
        if (link_->control->AccessibleRole() != Role::PushButton) return nullptr;
        return dynamic_cast<platform::Image*>(link_->control);
    }

    LONG refs_ = 1;
    HWND hwnd_;
    IAccessible* system_;
    std::shared_ptr<AccessibleWindow::Link> link_;
};

// UI Automation's own numbers: NotificationKind_ActionCompleted; NotificationProcessing_All and
// NotificationProcessing_MostRecent.
constexpr int kActionCompleted = 2;
constexpr int kEveryOne = 2;
constexpr int kLatestOnly = 3;

// A window as UI Automation's notification names it: it only points at the window, whose own
// provider the system makes over the window's MSAA object.
class WindowProvider final : public IRawElementProviderSimple {
public:
    explicit WindowProvider(HWND hwnd) : hwnd_(hwnd) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple)) {
            *out = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // Called on our own thread, as COM calls an object of its apartment.
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* out) override {
        if (out == nullptr) return E_POINTER;
        *out = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* out) override {
        if (out == nullptr) return E_POINTER;
        out->vt = VT_EMPTY;  // the window's own provider has them all
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        const auto host = UiaNotifications().HostProviderFromHwnd;
        return host != nullptr ? host(hwnd_, out) : E_NOTIMPL;
    }

private:
    ~WindowProvider() = default;

    LONG refs_ = 1;
    HWND hwnd_;
};

// Says `text` of the window's object `child` unasked: by UI Automation where a tool listens
// there, else as a live-region change of that object, whose name then reads the text. What a
// window not on screen would say is no news.
void Say(HWND hwnd, LONG child, const std::string& text, int processing, const wchar_t* activity) {
    if (!IsWindowVisible(hwnd)) return;
    const Notifications& uia = UiaNotifications();
    const AnsweringLibraries& l = Libraries();
    if (uia.RaiseNotificationEvent != nullptr && uia.ClientsAreListening != nullptr && uia.ClientsAreListening() &&
        l.SysAllocString != nullptr && l.SysFreeString != nullptr) {
        auto* provider = new WindowProvider(hwnd);
        const BSTR said = l.SysAllocString(Wide(text).c_str());
        const BSTR kind = l.SysAllocString(activity);
        const HRESULT hr = uia.RaiseNotificationEvent(provider, kActionCompleted, processing, said, kind);
        l.SysFreeString(kind);
        l.SysFreeString(said);
        provider->Release();
        if (SUCCEEDED(hr)) return;
    }
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, hwnd, OBJID_CLIENT, child);
}

// The subclass procedure that AnswerGetObject installs; `data` is the address of the
// AccessibleWindow. A question GetObject declines falls through to the class's own procedure, like
// every other message.
LRESULT CALLBACK GetObjectFirst(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR data) {
    if (msg == WM_GETOBJECT) {
        if (auto answer = reinterpret_cast<const AccessibleWindow*>(data)->GetObject(hwnd, wp, lp)) return *answer;
    } else if (msg == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets, so the subclass is taken off here; the
        // message still goes on below, for the class to clean up after itself.
        LoadCommonControls().RemoveWindowSubclass(hwnd, GetObjectFirst, id);
    }
    return LoadCommonControls().DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

Notifications& UiaNotifications() {
    static Notifications loaded = [] {
        Notifications n;
        const HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
        if (module == nullptr) return n;
        const auto entry = [module](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
        n.ClientsAreListening = reinterpret_cast<decltype(n.ClientsAreListening)>(entry("UiaClientsAreListening"));
        n.HostProviderFromHwnd = reinterpret_cast<decltype(n.HostProviderFromHwnd)>(entry("UiaHostProviderFromHwnd"));
        n.RaiseNotificationEvent = reinterpret_cast<decltype(n.RaiseNotificationEvent)>(entry("UiaRaiseNotificationEvent"));
        return n;
    }();
    return loaded;
}

AccessibleWindow::AccessibleWindow(platform::Control& control) : link_(std::make_shared<Link>(Link{&control, {}, {}})) {}

// Objects that tools still hold from now on fall back to the system's answers.
AccessibleWindow::~AccessibleWindow() { link_->control = nullptr; }

std::optional<LRESULT> AccessibleWindow::GetObject(HWND hwnd, WPARAM wp, LPARAM lp) const {
    if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
    IAccessible* system = nullptr;
    const AnsweringLibraries& libraries = Libraries();
    if (libraries.CreateStdAccessibleObject == nullptr || libraries.LresultFromObject == nullptr ||
        libraries.SysAllocString == nullptr)
        return std::nullopt;
    if (FAILED(libraries.CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&system))))
        return std::nullopt;
    auto* object = new Object(hwnd, system, link_);
    const LRESULT answer = libraries.LresultFromObject(__uuidof(IAccessible), wp, object);
    object->Release();
    return answer;
}

void AccessibleWindow::Changed(HWND hwnd, platform::AccessibleProperty what, bool ownText) const {
    if (hwnd == nullptr) return;
    DWORD event = 0;
    switch (what) {
        case platform::AccessibleProperty::Name:
            if (ownText) SetWindowTextW(hwnd, Wide(platform::SpokenName(*link_->control)).c_str());
            event = EVENT_OBJECT_NAMECHANGE;
            break;
        case platform::AccessibleProperty::Value:
            // A number's name carries it: the name changes with it.
            if (platform::IsNumber(link_->control->AccessibleRole())) Changed(hwnd, platform::AccessibleProperty::Name, ownText);
            event = EVENT_OBJECT_VALUECHANGE;
            break;
        case platform::AccessibleProperty::Description: event = EVENT_OBJECT_DESCRIPTIONCHANGE; break;
        case platform::AccessibleProperty::Role: return;  // set before the window first shows
    }
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, CHILDID_SELF);
    // The mines left are said as they change; the clock only when asked. After quick flags
    // only the latest count is worth hearing.
    if (what == platform::AccessibleProperty::Value && link_->control->AccessibleRole() == Role::Status)
        Say(hwnd, CHILDID_SELF, platform::SpokenName(*link_->control), kLatestOnly, L"MinesLeft");
}

void AccessibleWindow::Announce(HWND hwnd, const std::string& news) const {
    if (hwnd == nullptr || link_->control == nullptr) return;
    link_->news = news;
    const std::size_t drawn = link_->drawn ? link_->drawn().size() : 0;
    Say(hwnd, static_cast<LONG>(ChildrenInReadingOrder(hwnd).size() + drawn + 1), news, kEveryOne, L"GameNews");
}

void AccessibleWindow::SetDrawn(std::function<std::vector<Drawn>()> drawn) { link_->drawn = std::move(drawn); }

void AccessibleWindow::CellsChanged(HWND hwnd, const platform::CellRegion& region) const {
    const platform::AccessibleGrid* grid = link_->control ? link_->control->AccessibleCells() : nullptr;
    if (hwnd == nullptr || grid == nullptr) return;
    // One cell tells its new name; a region more than one tells the grid to read its cells anew.
    if (region.firstColumn == region.lastColumn && region.firstRow == region.lastRow)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, (region.firstRow - 1) * grid->Columns() + region.firstColumn);
    else
        NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

// Keeps the address of `accessible`, not a copy, so it must stay alive as long as the window can
// still be asked. The id 1 together with the procedure marks the subclass: a second call for the
// same window replaces the address instead of adding another layer. Where a function is absent,
// the window goes on answering by itself.
void AnswerGetObject(HWND hwnd, const AccessibleWindow& accessible) {
    // Only edit boxes are answered this way, and they have loaded the common controls.
    const CommonControls& c = LoadCommonControls();
    if (c.SetWindowSubclass != nullptr && c.RemoveWindowSubclass != nullptr && c.DefSubclassProc != nullptr)
        c.SetWindowSubclass(hwnd, GetObjectFirst, 1, reinterpret_cast<DWORD_PTR>(&accessible));
}

}  // namespace win32ui
