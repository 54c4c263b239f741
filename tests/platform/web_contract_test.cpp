// The control layer's contract on the web backend, under node: the page is a stand-in that keeps
// what the backend gave it (web_contract_page.js), and the player's hands are the page's events.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "backends/web/web_form.h"
#include "backends/web/web_image.h"
#include "backends/web/web_label.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture.h"
#include "backends/web/web_picture_box.h"
#include "backends/web/web_system.h"
#include "backends/web/web_text_box.h"
#include "backends/web/web_timer.h"
#include "tests/platform/control_layer_contract.h"

extern "C" {
std::uint32_t vermo_test_pixel(int id, int x, int y);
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

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Web, ControlLayerContract, WebDriver);
}  // namespace contract
