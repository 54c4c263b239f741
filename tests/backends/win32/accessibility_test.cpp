// What assistive tools read of the game on Windows, in process: the window texts, the objects
// WM_GETOBJECT hands out for each window (role, name, value, description, state, the face's
// press), the WinEvents the game raises as it goes on, what it says unasked through UI
// Automation, and the focus that Tab moves.

#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/win32/win32_image.h"
#include "backends/win32/win32_text_box.h"
#include "backends/win32/win32_units.h"
#include "tests/backends/win32/child_id.h"
#include "tests/backends/win32/win32_fixture.h"

namespace {

namespace m = mdlFunctions;

// The text is asked of the window itself. It is cut at 255 characters, and a call that fails
// leaves the zeroed buffer, so the result is then an empty string.
std::string WindowText(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return win32ui::Utf8(text);
}

// The object a tool gets for the window's client area, through WM_GETOBJECT.
struct Object {
    // A failed request is recorded as a test failure and leaves `object` null, which the readers
    // below turn into "" or -1 instead of a crash. On success the pointer carries a reference that
    // this struct owns and releases in its destructor.
    explicit Object(HWND hwnd) {
        EXPECT_EQ(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
    }
    ~Object() {
        if (object) object->Release();
    }
    // A copy would hold the same pointer without a reference of its own, and both destructors
    // would release it.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string Read(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
        BSTR text = nullptr;
        if (object == nullptr || (object->*get)(ChildId(CHILDID_SELF), &text) != S_OK || text == nullptr) return "";
        std::string utf8 = win32ui::Utf8(text);
        SysFreeString(text);
        return utf8;
    }
    std::string Name() const { return Read(&IAccessible::get_accName); }
    std::string Value() const { return Read(&IAccessible::get_accValue); }
    std::string Description() const { return Read(&IAccessible::get_accDescription); }
    std::string DefaultAction() const { return Read(&IAccessible::get_accDefaultAction); }
    LONG Variant(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
        VARIANT out;
        VariantInit(&out);
        if (object == nullptr || (object->*get)(ChildId(CHILDID_SELF), &out) != S_OK || out.vt != VT_I4) return -1;
        return out.lVal;
    }
    LONG Role() const { return Variant(&IAccessible::get_accRole); }
    LONG State() const { return Variant(&IAccessible::get_accState); }

    IAccessible* object = nullptr;
};

HWND HwndOf(platform::PictureBox* box) { return Surface(box).Hwnd(); }
// The cast is unchecked: it holds only for images made by the Win32 backend.
HWND HwndOf(platform::Image* image) { return static_cast<win32ui::Win32Image*>(image)->Hwnd(); }

// Walks the direct children in their z-order, from the top one down, and the dialog test matches
// its captions to the boxes by that order. The 16-character buffer may cut a longer class name,
// but a cut name cannot equal "Edit".
std::vector<HWND> EditsOf(HWND form) {
    std::vector<HWND> edits;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (std::wstring_view(name) == L"Edit" || std::wstring_view(name) == L"EDIT") edits.push_back(child);
    }
    return edits;
}

// The WinEvents raised on this thread's windows, as a tool out of the process hears them.
struct Heard {
    DWORD event;
    HWND hwnd;
    LONG child;
};
std::vector<Heard>& HeardEvents() {
    static std::vector<Heard> heard;
    return heard;
}
void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT) HeardEvents().push_back({event, hwnd, child});
}

class Win32Accessibility : public Win32MainWindowTest {
protected:
    Win32Accessibility()
        : hook_(SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, Hear,
                                GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT)) {
        HeardEvents().clear();
    }
    ~Win32Accessibility() override {
        if (hook_) UnhookWinEvent(hook_);
    }

    // The events heard since the last call, once the messages that carry them are handled.
    std::vector<Heard> Told() {
        Pump();
        return std::exchange(HeardEvents(), {});
    }
    static bool Has(const std::vector<Heard>& heard, DWORD event, HWND hwnd, LONG child = CHILDID_SELF) {
        for (const Heard& h : heard)
            if (h.event == event && h.hwnd == hwnd && h.child == child) return true;
        return false;
    }

    HWINEVENTHOOK hook_;
};

TEST_F(Win32Accessibility, MainWindowsObjectsAndWindowTextsNameTheControls) {
    const struct {
        HWND hwnd;
        const char* name;
        LONG role;
        const char* value;
        const char* description;
    } cases[] = {
        {HwndOf(C().picGame), "Поле", ROLE_SYSTEM_TABLE, "", "9 на 9, осталось мин: 10, игра не начата"},
        {HwndOf(C().picMines), "Осталось мин: 10", ROLE_SYSTEM_STATUSBAR, "10", ""},
        {HwndOf(C().picTimer), "Время: 0", ROLE_SYSTEM_CLOCK, "0", ""},
        {HwndOf(C().imgControl), "Новая игра", ROLE_SYSTEM_PUSHBUTTON, "", "весёлое лицо"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowText(c.hwnd), c.name);
        const Object o(c.hwnd);
        EXPECT_EQ(o.Name(), c.name);
        EXPECT_EQ(o.Role(), c.role) << c.name;
        EXPECT_EQ(o.Value(), c.value) << c.name;
        EXPECT_EQ(o.Description(), c.description) << c.name;
        EXPECT_EQ(o.State() & STATE_SYSTEM_INVISIBLE, 0) << c.name;
    }
    EXPECT_EQ(WindowText(Hwnd()), "Вермо");
    EXPECT_EQ(Object(Hwnd()).Name(), "Вермо");
    EXPECT_EQ(Object(Hwnd()).Role(), ROLE_SYSTEM_CLIENT);

    // The holders of pictures: invisible to the tools, as to the player. Never shown, they have
    // no window for a tool to reach; one that was shown keeps its window, invisible once hidden.
    for (platform::Image* holder : {C().imgSmile, C().imgNotSmile, C().imgMine, C().imgFlag, C().imgText[0]})
        EXPECT_EQ(HwndOf(holder), nullptr);
    EXPECT_EQ(HwndOf(C().picNull), nullptr);
    C().imgFlag->SetVisible(true);
    C().imgFlag->SetVisible(false);
    ASSERT_NE(HwndOf(C().imgFlag), nullptr);
    EXPECT_NE(Object(HwndOf(C().imgFlag)).State() & STATE_SYSTEM_INVISIBLE, 0);
}

// The names a tool reads walking the tree down from the window's object, child by child, leaving
// out the unnamed and the invisible.
void ReadDown(HWND hwnd, std::vector<std::string>& read) {
    const Object o(hwnd);
    if (o.object == nullptr || (o.State() & STATE_SYSTEM_INVISIBLE) != 0) return;
    if (!o.Name().empty()) read.push_back(o.Name());
    LONG count = 0;
    ASSERT_EQ(o.object->get_accChildCount(&count), S_OK);
    for (LONG k = 1; k <= count; ++k) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = k;
        IDispatch* dispatch = nullptr;
        const HRESULT got = o.object->get_accChild(child, &dispatch);
        if (got == S_FALSE) continue;  // a cell of the field: a child id, read by the field's own test
        ASSERT_EQ(got, S_OK) << k;
        IAccessible* window = nullptr;
        ASSERT_EQ(dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&window)), S_OK);
        HWND found = nullptr;
        EXPECT_EQ(WindowFromAccessibleObject(window, &found), S_OK);
        window->Release();
        dispatch->Release();
        if (found != nullptr) ReadDown(found, read);
    }
}

TEST_F(Win32Accessibility, ChildrenAreReadInTheOrderOfTheWindow) {
    std::vector<std::string> read;
    ReadDown(Hwnd(), read);
    EXPECT_EQ(read, (std::vector<std::string>{"Вермо", "Осталось мин: 10", "Новая игра", "Время: 0", "Поле"}));
}

// The field is a table whose cells are child ids of its one object: no window, no object each.
TEST_F(Win32Accessibility, TheFieldsCellsAreChildIdsWhereTheMousePlaysThem) {
    window_->mnuGameNew->Click();
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) m::arrMines(i, j) = 0;
    m::arrMines(1, 1) = 1;
    const HWND hwnd = HwndOf(C().picGame);
    const Object field(hwnd);
    ASSERT_NE(field.object, nullptr);
    EXPECT_EQ(field.Role(), ROLE_SYSTEM_TABLE);
    LONG count = 0;
    ASSERT_EQ(field.object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 81);

    const LONG id = 2 * 9 + 5;  // row 3, column 5
    const auto name = [&](LONG child) {
        BSTR text = nullptr;
        EXPECT_EQ(field.object->get_accName(ChildId(child), &text), S_OK);
        std::string utf8 = text ? win32ui::Utf8(text) : "";
        SysFreeString(text);
        return utf8;
    };
    EXPECT_EQ(name(id), "строка 3, столбец 5: закрыта");
    VARIANT role;
    VariantInit(&role);
    ASSERT_EQ(field.object->get_accRole(ChildId(id), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CELL);
    IDispatch* none = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(field.object->get_accChild(ChildId(id), &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    const int s = win32ui::Scale();
    POINT corner{4 * 17 * s, 2 * 17 * s};
    ClientToScreen(hwnd, &corner);
    LONG x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(field.object->accLocation(&x, &y, &w, &h, ChildId(id)), S_OK);
    EXPECT_EQ(std::vector<LONG>({x, y, w, h}), std::vector<LONG>({corner.x, corner.y, 17 * s, 17 * s}));
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(field.object->accHitTest(x + w / 2, y + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, id);

    // A right click where the cell lies: the cell tells its new name.
    Told();
    const LPARAM at = At((4 * 17 + 8) * s, (2 * 17 + 8) * s);
    SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(hwnd, WM_RBUTTONUP, 0, at);
    EXPECT_EQ(name(id), "строка 3, столбец 5: флаг");
    std::vector<Heard> heard = Told();
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_NAMECHANGE, hwnd, id));
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_NAMECHANGE, HwndOf(C().picMines))) << "the counter's name has 9";
    EXPECT_EQ(Object(HwndOf(C().picMines)).Name(), "Осталось мин: 9");

    // A cascade: one event for the grid, none per cell.
    const LPARAM corner9 = At((8 * 17 + 8) * s, (8 * 17 + 8) * s);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, corner9);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, corner9);
    heard = Told();
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_REORDER, hwnd));
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [&](const Heard& e) { return e.hwnd == hwnd && e.child != CHILDID_SELF; }), 0);
    EXPECT_EQ(name(9 * 9), "строка 9, столбец 9: пусто");
}

TEST_F(Win32Accessibility, AGameRaisesTheEventsOfWhatChanged) {
    Told();
    window_->mnuGameNew->Click();
    std::vector<Heard> heard = Told();
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_DESCRIPTIONCHANGE, HwndOf(C().picGame)));
    EXPECT_FALSE(Has(heard, EVENT_OBJECT_VALUECHANGE, HwndOf(C().picMines))) << "the counter still shows 010";

    C().tmrTime->Tick();
    heard = Told();
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_VALUECHANGE, HwndOf(C().picTimer)));
    EXPECT_TRUE(Has(heard, EVENT_OBJECT_NAMECHANGE, HwndOf(C().picTimer))) << "the name carries the number";
    EXPECT_EQ(Object(HwndOf(C().picTimer)).Value(), "1");
    EXPECT_EQ(Object(HwndOf(C().picTimer)).Name(), "Время: 1");
    EXPECT_EQ(WindowText(HwndOf(C().picTimer)), "Время: 1");
}

TEST_F(Win32Accessibility, AfterALossTheFacesDefaultActionStartsANewGame) {
    window_->mnuGameNew->Click();
    m::arrMines(1, 1) = 1;
    m::GameLost(1, 1);
    const Object face(HwndOf(C().imgControl));
    EXPECT_EQ(face.Description(), "грустное лицо: игра проиграна");
    EXPECT_EQ(face.DefaultAction(), "Нажать");
    ASSERT_NE(face.object, nullptr);
    EXPECT_EQ(face.object->accDoDefaultAction(ChildId(CHILDID_SELF)), S_OK);
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_EQ(face.Description(), "весёлое лицо");
    EXPECT_EQ(Object(HwndOf(C().picGame)).Description(), "9 на 9, осталось мин: 10, идёт игра");
}

// The captions the window draws itself, as a tool reads them: children with no object of their
// own, static texts with their places.
std::vector<std::string> DrawnCaptions(HWND window) {
    const Object o(window);
    std::vector<std::string> names;
    LONG count = 0;
    if (o.object == nullptr || o.object->get_accChildCount(&count) != S_OK) return names;
    for (LONG k = 1; k <= count; ++k) {
        IDispatch* dispatch = nullptr;
        if (o.object->get_accChild(ChildId(k), &dispatch) != S_FALSE) {
            if (dispatch) dispatch->Release();
            continue;
        }
        BSTR name = nullptr;
        EXPECT_EQ(o.object->get_accName(ChildId(k), &name), S_OK);
        names.push_back(name ? win32ui::Utf8(name) : "");
        SysFreeString(name);
        VARIANT role;
        VariantInit(&role);
        EXPECT_EQ(o.object->get_accRole(ChildId(k), &role), S_OK);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_STATICTEXT) << names.back();
        LONG x = 0, y = 0, w = 0, h = 0;
        EXPECT_EQ(o.object->accLocation(&x, &y, &w, &h, ChildId(k)), S_OK);
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        EXPECT_TRUE(w > 0 && h > 0 && x >= origin.x && y >= origin.y && x + w <= origin.x + client.right)
            << names.back() << " at " << x << "," << y << " " << w << "x" << h;
    }
    return names;
}

TEST_F(Win32Accessibility, CustomFieldDialogsCaptionsNameItsBoxes) {
    bool inspected = false;
    Later inspect([&] {
        const HWND dialog = OwnedForm(Hwnd());
        ASSERT_NE(dialog, nullptr);
        inspected = true;
        EXPECT_EQ(Object(dialog).Role(), ROLE_SYSTEM_DIALOG);
        EXPECT_EQ(Object(dialog).Name(), "Другой уровень");
        const std::vector<HWND> edits = EditsOf(dialog);
        const struct {
            const char* name;
            const char* value;
        } boxes[] = {{"Высота:", "9"}, {"Ширина:", "9"}, {"Кол-во мин:", "10"}};
        EXPECT_EQ(DrawnCaptions(dialog), (std::vector<std::string>{"Высота:", "Ширина:", "Кол-во мин:", "OK"}));
        ASSERT_EQ(edits.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            const Object box(edits[k]);
            EXPECT_EQ(box.Name(), boxes[k].name);
            EXPECT_EQ(box.Role(), ROLE_SYSTEM_TEXT) << boxes[k].name;
            EXPECT_EQ(box.Value(), boxes[k].value) << boxes[k].name;
            EXPECT_EQ(WindowText(edits[k]), boxes[k].value) << "the box's own text stays what was typed";
        }
        FormOf(dialog)->Unload();
    });
    window_->mnuGameLevelNew->Click();
    EXPECT_TRUE(inspected);
}

TEST_F(Win32Accessibility, BestPlayersWindowNamesItsTimesByTheirLevels) {
    m::arrRecords(1) = 7;
    m::arrRecords(2) = 1234;
    m::arrRecords(3) = -1;
    bool inspected = false;
    Later inspect([&] {
        const HWND window = OwnedForm(Hwnd());
        ASSERT_NE(window, nullptr);
        inspected = true;
        EXPECT_EQ(Object(window).Role(), ROLE_SYSTEM_DIALOG);
        EXPECT_EQ(Object(window).Name(), "Лучшие игроки");
        EXPECT_EQ(DrawnCaptions(window), (std::vector<std::string>{"Новички", "Любители", "Профессионалы", "OK"}));
        std::vector<std::pair<std::string, std::string>> times;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const Object o(child);
            times.emplace_back(o.Name(), o.Value());
            EXPECT_EQ(o.Role(), ROLE_SYSTEM_STATICTEXT);
        }
        // A negative best time shows nothing, so it has no value to read.
        std::sort(times.begin(), times.end());
        EXPECT_EQ(times, (std::vector<std::pair<std::string, std::string>>{
                             {"Любители: 123", "123"}, {"Новички: 7", "7"}, {"Профессионалы", ""}}));
        FormOf(window)->Unload();
    });
    window_->mnuWinners->Click();
    EXPECT_TRUE(inspected);
}

}  // namespace

namespace {

// What the window shows of `hwnd`, frame included, as the screen has it.
std::vector<COLORREF> Shown(HWND hwnd) {
    UpdateWindow(hwnd);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW);
    const RECT r = WindowRectOf(hwnd);
    std::vector<COLORREF> pixels;
    HDC dc = GetWindowDC(hwnd);
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return pixels;
}

// How many pixels two pictures of the same window tell apart.
std::size_t Differ(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) n += a[k] != b[k];
    return n;
}

void Key(HWND to, WORD key, bool shift = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    MSG msg{to, WM_KEYDOWN, key, 1, 0, {}};
    win32ui::Win32Form::Dispatch(msg);
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

// Wine keeps no UI state: it shows the focus always. Windows' state, as the player's last input
// leaves it, is stood in for here: the windows answer WM_QUERYUISTATE from `hidden`, and the
// main window takes WM_CHANGEUISTATE as Windows does, telling its children.
struct UiState {
    explicit UiState(std::vector<HWND> windows) : windows_(std::move(windows)) {
        for (HWND hwnd : windows_) win32ui::LoadCommonControls().SetWindowSubclass(hwnd, Answer, 1, 0);
    }
    ~UiState() {
        for (HWND hwnd : windows_) win32ui::LoadCommonControls().RemoveWindowSubclass(hwnd, Answer, 1);
    }
    void Set(bool hide) {
        for (std::size_t k = 1; k < windows_.size(); ++k)
            SendMessageW(windows_[k], WM_UPDATEUISTATE, MAKEWPARAM(hide ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS), 0);
        hidden = hide ? UISF_HIDEFOCUS : 0;
    }
    static LRESULT CALLBACK Answer(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
        if (msg == WM_QUERYUISTATE) return hidden;
        if (msg == WM_CHANGEUISTATE && HIWORD(wp) == UISF_HIDEFOCUS && LOWORD(wp) == UIS_CLEAR) {
            hidden = 0;
            EnumChildWindows(hwnd, [](HWND child, LPARAM w) -> BOOL {
                SendMessageW(child, WM_UPDATEUISTATE, static_cast<WPARAM>(w), 0);
                return TRUE;
            }, static_cast<LPARAM>(wp));
            return 0;
        }
        return win32ui::LoadCommonControls().DefSubclassProc(hwnd, msg, wp, lp);
    }
    static inline LRESULT hidden = UISF_HIDEFOCUS;
    std::vector<HWND> windows_;  // the main window first
};

// Tab goes round the face and the field, the only stops, and each move raises the focus event
// that a tool follows. The focus shows only while the window's state lets it, which Tab does.
TEST_F(Win32Accessibility, TabTakesTheFocusToTheFaceThenTheFieldWhichShowItOnlyThen) {
    const HWND face = HwndOf(C().imgControl);
    const HWND field = HwndOf(C().picGame);
    SetActiveWindow(Hwnd());  // the system's activation may still be on its way
    const std::vector<COLORREF> faceBefore = Shown(face), fieldBefore = Shown(field);
    EXPECT_NE(GetFocus(), face);
    EXPECT_NE(GetFocus(), field);
    EXPECT_EQ(Object(face).State() & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(Object(field).State() & STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_FOCUSABLE);
    UiState state({Hwnd(), face, field});
    state.Set(true);
    SetFocus(face);  // not by the keyboard: nothing shows
    EXPECT_EQ(Differ(Shown(face), faceBefore), 0u);
    SetFocus(Hwnd());
    Told();

    const struct {
        bool shift;
        HWND focus;
    } steps[] = {{false, face}, {false, field}, {false, face}, {true, field}, {true, face}};
    for (const auto& step : steps) {
        Key(Hwnd(), VK_TAB, step.shift);
        EXPECT_EQ(GetFocus(), step.focus);
        EXPECT_TRUE(Has(Told(), EVENT_OBJECT_FOCUS, step.focus));
    }
    // The face has the focus and shows it; the field, without it, is as it was.
    EXPECT_GT(Differ(Shown(face), faceBefore), 0u);
    EXPECT_EQ(Differ(Shown(field), fieldBefore), 0u);
    state.Set(true);
    EXPECT_EQ(Differ(Shown(face), faceBefore), 0u) << "the state hides the focus again";
    state.Set(false);
    Key(face, VK_TAB);
    EXPECT_EQ(Differ(Shown(face), faceBefore), 0u);
    const std::vector<COLORREF> fieldFocused = Shown(field);
    EXPECT_GT(Differ(fieldFocused, fieldBefore), 0u);
    // On the edge: the cells are drawn as they were.
    const RECT outer = WindowRectOf(field);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    for (std::size_t k = 0; k < fieldFocused.size(); ++k) {
        const int x = static_cast<int>(k) % width, y = static_cast<int>(k) / width;
        if (x >= 2 && y >= 2 && x < width - 2 && y < height - 2) {
            EXPECT_EQ(fieldFocused[k], fieldBefore[k]) << x << "," << y;
        }
    }
    state.Set(true);
    EXPECT_EQ(Differ(Shown(field), fieldBefore), 0u);
}

// Space and Enter press the face, as F3 does; the field takes no key at all.
TEST_F(Win32Accessibility, SpaceAndEnterPressTheFaceAndTheFieldTakesNoKey) {
    const HWND face = HwndOf(C().imgControl);
    const HWND field = HwndOf(C().picGame);
    for (const WORD key : {WORD(VK_SPACE), WORD(VK_RETURN)}) {
        m::GameFinished();
        Key(Hwnd(), VK_TAB);
        ASSERT_EQ(GetFocus(), face);
        Key(face, key);
        EXPECT_TRUE(m::blnPlaying) << key;
        Key(face, VK_TAB);
        ASSERT_EQ(GetFocus(), field);
    }
    const std::vector<std::int16_t> before(&m::arrCells(1, 1), &m::arrCells(1, 1) + 81);
    for (const WORD key : {WORD(VK_SPACE), WORD(VK_RETURN), WORD(VK_LEFT), WORD(VK_DOWN), WORD('F'), WORD('1')}) Key(field, key);
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_EQ(std::vector<std::int16_t>(&m::arrCells(1, 1), &m::arrCells(1, 1) + 81), before);
    EXPECT_EQ(GetFocus(), field);
}

// What a tool hears said unasked, as it reads it: for a live-region change, the name of the
// object the event names.
struct Said {
    HWND hwnd;
    std::string text;
    std::string activity;  // UI Automation's; none for MSAA's
    friend bool operator==(const Said&, const Said&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Said& s) {
        return out << "{" << s.hwnd << ", " << s.text << ", " << s.activity << "}";
    }
};

std::vector<Said>& Notified() {
    static std::vector<Said> notified;
    return notified;
}

HWND hostAsked = nullptr;
HRESULT WINAPI Host(HWND hwnd, IRawElementProviderSimple** out) {
    hostAsked = hwnd;
    *out = nullptr;
    return S_OK;
}
BOOL WINAPI Listening() { return TRUE; }
BOOL WINAPI NotListening() { return FALSE; }
// Takes the notification as UI Automation's core would: asks the provider for its host.
HRESULT WINAPI Raise(IRawElementProviderSimple* provider, int kind, int processing, BSTR text, BSTR activity) {
    ProviderOptions options{};
    EXPECT_EQ(provider->get_ProviderOptions(&options), S_OK);
    EXPECT_NE(options & ProviderOptions_ServerSideProvider, 0);
    IRawElementProviderSimple* host = nullptr;
    hostAsked = nullptr;
    EXPECT_EQ(provider->get_HostRawElementProvider(&host), S_OK);
    EXPECT_EQ(kind, 2) << "NotificationKind_ActionCompleted";
    const std::string activityText = win32ui::Utf8(activity);
    EXPECT_EQ(processing, activityText == "MinesLeft" ? 3 : 2) << "only the latest count; every news";
    Notified().push_back({hostAsked, win32ui::Utf8(text), activityText});
    return S_OK;
}

struct Sayer {
    const char* name;
    win32ui::Notifications uia;
    bool byUia;
};

class Saying : public Win32Accessibility, public ::testing::WithParamInterface<Sayer> {
protected:
    Saying() : system_(std::exchange(win32ui::UiaNotifications(), GetParam().uia)) { Notified().clear(); }
    ~Saying() override { win32ui::UiaNotifications() = system_; }

    // What was said since the last call, by UI Automation or by MSAA.
    std::vector<Said> SaidNow() {
        std::vector<Said> said;
        for (const Heard& h : Told()) {
            if (h.event != EVENT_OBJECT_LIVEREGIONCHANGED) continue;
            IAccessible* object = nullptr;
            VARIANT child;
            VariantInit(&child);
            EXPECT_EQ(AccessibleObjectFromEvent(h.hwnd, static_cast<DWORD>(OBJID_CLIENT), h.child, &object, &child), S_OK);
            BSTR name = nullptr;
            if (object) object->get_accName(child, &name);
            said.push_back({h.hwnd, name ? win32ui::Utf8(name) : "", ""});
            SysFreeString(name);
            if (object) object->Release();
        }
        for (Said& s : std::exchange(Notified(), {})) said.push_back(s);
        return said;
    }

    win32ui::Notifications system_;
};

TEST_P(Saying, TheNewsAndTheMinesLeftAreSaidAndTheClockIsNot) {
    const HWND form = Hwnd(), counter = HwndOf(C().picMines), field = HwndOf(C().picGame);
    const std::string news = GetParam().byUia ? "GameNews" : "", mines = GetParam().byUia ? "MinesLeft" : "";
    SaidNow();
    window_->mnuGameNew->Click();
    EXPECT_EQ(SaidNow(), (std::vector<Said>{{form, "новая игра: 9 на 9, мин: 10", news}}));
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) m::arrMines(i, j) = i == 9 && j == 9;
    const LPARAM cell = At(8, 8);
    SendMessageW(field, WM_RBUTTONDOWN, MK_RBUTTON, cell);
    SendMessageW(field, WM_RBUTTONUP, 0, cell);
    EXPECT_EQ(SaidNow(), (std::vector<Said>{{counter, "Осталось мин: 9", mines}}));
    C().tmrTime->Tick();
    C().tmrTime->Tick();
    EXPECT_EQ(SaidNow(), std::vector<Said>{});
    const LPARAM mine = At(8 * 17 + 8, 8 * 17 + 8);
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, mine);
    SendMessageW(field, WM_LBUTTONUP, 0, mine);
    EXPECT_EQ(SaidNow(), (std::vector<Said>{{form, "игра проиграна", news}}));
    window_->mnuGameLevel2->Click();
    EXPECT_EQ(SaidNow(), (std::vector<Said>{{counter, "Осталось мин: 40", mines},
                                            {form, "новая игра: 16 на 16, мин: 40", news}}));
    // The news stays in the tree after the window's other children, read by what it said last.
    LONG count = 0;
    const Object o(form);
    ASSERT_EQ(o.object->get_accChildCount(&count), S_OK);
    BSTR last = nullptr;
    EXPECT_EQ(o.object->get_accName(ChildId(count), &last), S_OK);
    EXPECT_EQ(last ? win32ui::Utf8(last) : "", "новая игра: 16 на 16, мин: 40");
    SysFreeString(last);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Saying,
    ::testing::Values(Sayer{"OlderWindows", {}, false},
                      Sayer{"NoToolOfUiAutomation", {NotListening, Host, Raise}, false},
                      Sayer{"UiAutomation", {Listening, Host, Raise}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
