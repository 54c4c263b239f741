// The control layer's contract on the web backend, under node: the page is a stand-in that keeps
// what the backend gave it (web_contract_page.js), and the player's hands are the page's events.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/web/web_form.h"
#include "backends/web/web_image.h"
#include "backends/web/web_label.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture.h"
#include "backends/web/web_picture_box.h"
#include "backends/web/web_system.h"
#include "backends/web/web_text_box.h"
#include "backends/web/web_timer.h"
#include "platform/surface_base.h"
#include "tests/platform/control_layer_contract.h"

extern "C" {
std::uint32_t vermo_test_pixel(int id, int x, int y);
int vermo_test_covers(int id);
int vermo_test_timer_running(int id);
int vermo_test_has_focus(int id);
void vermo_test_tab(int form);
int vermo_test_form_shown(int form);
}

namespace {

std::function<void()> whileModalOpen;
std::function<void()> whileMessageOpen;

int IdOf(platform::Form& form) { return static_cast<webui::WebForm&>(form).Id(); }
int IdOf(platform::TextBox& box) { return static_cast<webui::WebTextBox&>(box).Id(); }

}  // namespace

// The page's wait on a modal form and its message box, open: the player acts, then closes it.
extern "C" EMSCRIPTEN_KEEPALIVE void vermo_test_form_open(int form) {
    if (const auto whileOpen = std::exchange(whileModalOpen, nullptr)) whileOpen();
    if (vermo_test_form_shown(form) != 0) vermo_on_close(form);
}

extern "C" EMSCRIPTEN_KEEPALIVE void vermo_test_msgbox_open() {
    if (const auto whileOpen = std::exchange(whileMessageOpen, nullptr)) whileOpen();
}

namespace {

class WebDriver {
public:
    static constexpr const char* kCannotLock =
        "the page's locks are the browser's Web Locks, held between tabs; under node there is no other tab";

    static constexpr const char* kCannotPlace =
        "the page places its windows itself, in the page, and keeps them there as it changes size";

    std::string Folder() { return "/vermo-contract"; }

    void Press(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        auto& surface = static_cast<webui::WebPictureBox&>(box);
        vermo_on_mouse(surface.Id(), 1, button, shift, x + surface.BorderPx(), y + surface.BorderPx());
    }
    void Release(platform::PictureBox& box, std::int16_t button, std::int16_t shift, int x, int y) {
        auto& surface = static_cast<webui::WebPictureBox&>(box);
        vermo_on_mouse(surface.Id(), 0, button, shift, x + surface.BorderPx(), y + surface.BorderPx());
    }
    void Click(platform::Image& image, std::int16_t button, bool releaseOver) {
        ClickElement(static_cast<webui::WebImage&>(image).Id(), button, releaseOver);
    }
    void Click(platform::Label& label, std::int16_t button, bool releaseOver) {
        ClickElement(static_cast<webui::WebLabel&>(label).Id(), button, releaseOver);
    }
    // What reached the page's canvas, against the picture's own pixel.
    bool Shows(platform::PictureBox& box, const platform::Picture& picture, int x, int y) {
        webui::PresentAll();
        auto& surface = static_cast<webui::WebPictureBox&>(box);
        const webui::Pixels* pixels = webui::PixelsOf(picture);
        return pixels != nullptr &&
               vermo_test_pixel(surface.Id(), x + surface.BorderPx(), y + surface.BorderPx()) ==
                   pixels->data[static_cast<std::size_t>(y) * pixels->width + x];
    }
    void Elapse(platform::Timer& timer) {
        auto& source = static_cast<webui::WebTickSource&>(static_cast<webui::WebTimer&>(timer).Source());
        // The page's timer fires only while it runs.
        if (vermo_test_timer_running(source.Id()) != 0) vermo_on_tick(source.Id());
    }
    void ElapseQueued(platform::Timer& timer, const std::function<void()>& meanwhile) {
        auto& source = static_cast<webui::WebTickSource&>(static_cast<webui::WebTimer&>(timer).Source());
        // The page's timer had fired before `meanwhile` ran: its tick comes whatever happens meanwhile.
        const bool due = vermo_test_timer_running(source.Id()) != 0;
        meanwhile();
        if (due) vermo_on_tick(source.Id());
    }
    int Starts(platform::Timer& timer) { return static_cast<webui::WebTimer&>(timer).Starts(); }
    void Tab(platform::Form& form) { vermo_test_tab(IdOf(form)); }
    bool HasFocus(platform::TextBox& box) {
        return vermo_test_has_focus(IdOf(box)) != 0;
    }
    void CloseNextModalForm(std::function<void()> whileOpen) { whileModalOpen = std::move(whileOpen); }
    void CloseNextMessageBox(std::function<void()> whileOpen) { whileMessageOpen = std::move(whileOpen); }

private:
    static void ClickElement(int id, std::int16_t button, bool releaseOver) {
        vermo_on_mouse(id, 1, button, 0, 1, 1);
        vermo_on_mouse(id, 0, button, 0, releaseOver ? 1 : -5, releaseOver ? 1 : -5);
    }

    webui::WebSystem system_;
    contract::Installed installed_{system_};
};

}  // namespace

namespace {

// What a surface of the web backend should show: its pixels as the page's canvas has them.
struct Expected {
    int width, height;
    std::vector<std::uint32_t> words;

    Expected(int w, int h) : width(w), height(h), words(static_cast<std::size_t>(w) * h, webui::ToRgba(platform::DefaultBackColor)) {
        for (const platform::EdgeFill& f : platform::SunkenEdge(w, h))
            for (int y = f.y; y < f.y + f.height; ++y)
                for (int x = f.x; x < f.x + f.width; ++x) words[static_cast<std::size_t>(y) * w + x] = webui::ToRgba(f.colour);
    }
    bool Inside(int x, int y) const { return x >= 2 && y >= 2 && x < width - 2 && y < height - 2; }
    void Clear() {
        for (int y = 2; y < height - 2; ++y)
            for (int x = 2; x < width - 2; ++x) words[static_cast<std::size_t>(y) * width + x] = webui::ToRgba(platform::DefaultBackColor);
    }
    void Paint(const platform::Picture& picture, int x, int y) {
        const webui::Pixels& p = *webui::PixelsOf(picture);
        for (int row = 0; row < p.height; ++row)
            for (int col = 0; col < p.width; ++col)
                if (Inside(x + 2 + col, y + 2 + row))
                    words[static_cast<std::size_t>(y + 2 + row) * width + x + 2 + col] = p.data[static_cast<std::size_t>(row) * p.width + col];
    }
    // Where it differs from what the page shows of element `id`.
    std::string Differs(int id) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (vermo_test_pixel(id, x, y) != words[static_cast<std::size_t>(y) * width + x])
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "";
    }
};

using Paints = std::vector<platform::PictureBox::PictureAt>;

// A 340 x 300 picture box of pixels on a form of its own, and what it should show.
struct Surface {
    std::unique_ptr<platform::Form> form = platform::Sys().NewForm(nullptr);
    platform::PictureBox& box = Placed(*form);
    int id = static_cast<webui::WebPictureBox&>(box).Id();
    Expected expected{340, 300};

    static platform::PictureBox& Placed(platform::Form& form) {
        form.SetClientSize(9000, 9000);
        platform::PictureBox& box = form.AddPictureBox();
        box.SetScaleMode(platform::ScaleMode::Pixels);
        box.Move(0, 0, 340 * 15, 300 * 15);
        form.Show();
        return box;
    }
    void Paint(const Paints& paints) {
        box.PaintPictures(paints);
        for (const auto& p : paints) expected.Paint(*p.picture, static_cast<int>(p.x), static_cast<int>(p.y));
        webui::PresentAll();
    }
};

}  // namespace

// The large paints of a new game and of a cascade reach the page as fills of one picture laid a
// step apart, over what lay there; the pixels of the surface catch up later. Each stage shows on
// the page what the same paints, one at a time, would show.
TEST(WebPictureBoxFills, ShowWhatThePaintsOneAtATimeShow) {
    webui::WebSystem system;
    contract::Installed installed{system};
    const platform::Picture closed = platform::Sys().LoadPicture("picNull");
    const platform::Picture open = platform::Sys().LoadPicture("picNumber0");
    const platform::Picture one = platform::Sys().LoadPicture("picNumber1");
    const platform::Picture flag = platform::Sys().LoadPicture("imgFlag");
    Surface surface;
    platform::PictureBox& box = surface.box;
    const int id = surface.id;
    Expected& expected = surface.expected;
    // A grid running off the right and the bottom, 17 pixels a cell.
    const auto grid = [](const std::function<const platform::Picture*(int, int)>& at) {
        Paints paints;
        for (int i = 0; i < 21; ++i)
            for (int j = 0; j < 19; ++j)
                if (const platform::Picture* p = at(i, j)) paints.push_back({p, 17.0f * i, 17.0f * j});
        return paints;
    };
    const auto paint = [&](const Paints& paints) { surface.Paint(paints); };
    const auto one_cell = [&](const platform::Picture& p, int i, int j) {
        box.PaintPicture(p, 17.0f * i, 17.0f * j);
        expected.Paint(p, 17 * i, 17 * j);
        webui::PresentAll();
    };

    // Across the lines between the cells: the new game clears it away.
    box.PaintPicture(flag, 9, 9);
    webui::PresentAll();
    box.Cls();
    expected.Clear();
    paint(grid([&](int, int) { return &closed; }));
    EXPECT_EQ(expected.Differs(id), "") << "a new game";
    // A cascade: most cells open, some with a number, one column and a corner left closed.
    paint(grid([&](int i, int j) -> const platform::Picture* {
        if (i == 7 || (i > 15 && j > 14)) return nullptr;
        return (i + 2 * j) % 11 == 0 ? &one : &open;
    }));
    EXPECT_EQ(expected.Differs(id), "") << "a cascade over the new game";
    one_cell(flag, 7, 3);
    EXPECT_EQ(expected.Differs(id), "") << "a flag after the cascade";
    vermo_on_idle(id);
    one_cell(flag, 16, 16);
    EXPECT_EQ(expected.Differs(id), "") << "a flag once the pixels have caught up";
    paint(grid([&](int i, int) { return i % 2 == 0 ? &one : nullptr; }));
    EXPECT_EQ(expected.Differs(id), "") << "every other column";
    // A new game whose field is opened whole: the lines between the cells are the closed
    // cells' under it, which the pixels have not caught up with.
    box.Cls();
    expected.Clear();
    webui::PresentAll();
    vermo_on_idle(id);
    paint(grid([&](int, int) { return &closed; }));
    paint(grid([&](int, int) { return &open; }));
    one_cell(closed, 2, 2);
    // A new size copies the pixels to the page whole: they hold what the page was shown.
    box.SetWidth(341 * 15);
    Expected grown(341, 300);
    for (int y = 2; y < 298; ++y)
        for (int x = 2; x < 338; ++x) grown.words[static_cast<std::size_t>(y) * 341 + x] = expected.words[static_cast<std::size_t>(y) * 340 + x];
    webui::PresentAll();
    EXPECT_EQ(grown.Differs(id), "") << "grown after fills the pixels had not caught up with";
}

// A field opened whole over a new game the pixels hold is drawn over the whole canvas at once,
// the closed cells' edges between the opened pictures; anything else painted over the closed
// cells since keeps it to the fills. Either way the page shows what the paints one at a time show.
TEST(WebPictureBoxFills, AFieldOpenedWholeShowsWhatThePaintsOneAtATimeShow) {
    webui::WebSystem system;
    contract::Installed installed{system};
    const platform::Picture closed = platform::Sys().LoadPicture("picNull");
    const platform::Picture open = platform::Sys().LoadPicture("picNumber0");
    const platform::Picture pressed = platform::Sys().LoadPicture("imgPressed");
    const platform::Picture flag = platform::Sys().LoadPicture("imgFlag");
    struct Step {
        const platform::Picture* picture;  // null: the pixels catch up
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> between;  // after the new game, before the field opens
        bool caughtUp;              // the pixels hold the new game
        int openedAt;               // the opened pictures' offset from the closed cells
        bool whole;
    };
    const std::vector<Case> cases{
        {"the pressed cell closed again", {{&pressed, 51, 68}, {&closed, 51, 68}}, true, 0, true},
        {"the pressed cell caught up, then closed", {{&pressed, 51, 68}, {nullptr, 0, 0}, {&closed, 51, 68}}, true, 0, true},
        {"opened a pixel right of and below the closed cells", {}, true, 1, true},
        {"a pressed cell left under", {{&pressed, 51, 68}}, true, 0, false},
        {"a flag across the lines", {{&flag, 9, 9}, {nullptr, 0, 0}}, true, 0, false},
        {"five cells pressed", {{&pressed, 0, 0}, {&pressed, 17, 0}, {&pressed, 34, 0}, {&pressed, 51, 0}, {&pressed, 68, 0}},
         true, 0, false},
        {"the new game not caught up", {}, false, 0, false},
    };
    // A grid running off the right and the bottom, 17 pixels a cell.
    const auto grid = [](const platform::Picture& p, int at) {
        Paints paints;
        for (int i = 0; i < 21; ++i)
            for (int j = 0; j < 19; ++j) paints.push_back({&p, 17.0f * i + at, 17.0f * j + at});
        return paints;
    };
    for (const Case& c : cases) {
        Surface s;
        s.box.Cls();
        s.Paint(grid(closed, 0));
        if (c.caughtUp) vermo_on_idle(s.id);
        for (const Step& step : c.between) {
            if (step.picture == nullptr)
                vermo_on_idle(s.id);
            else
                s.Paint({{step.picture, static_cast<float>(step.x), static_cast<float>(step.y)}});
        }
        const int coversBefore = vermo_test_covers(s.id);
        s.Paint(grid(open, c.openedAt));
        EXPECT_EQ(s.expected.Differs(s.id), "") << c.what;
        EXPECT_EQ(vermo_test_covers(s.id) > coversBefore, c.whole) << c.what;
        vermo_on_idle(s.id);
        s.Paint({{&flag, 17.0f * 2, 17.0f * 3}});
        EXPECT_EQ(s.expected.Differs(s.id), "") << c.what << ", then a flag once the pixels have caught up";
    }
}

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Web, ControlLayerContract, WebDriver);
}  // namespace contract
