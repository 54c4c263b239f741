#include "backends/web/web_form.h"

#include <algorithm>

#include "backends/web/web_control.h"
#include "backends/web/web_image.h"
#include "backends/web/web_label.h"
#include "backends/web/web_menu_item.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture_box.h"
#include "backends/web/web_text_box.h"
#include "backends/web/web_timer.h"
#include "platform/events.h"

namespace webui {

WebForm::WebForm(WebForm* owner) : back_(ToRgba(platform::DefaultBackColor)) {
    vermo_element_new(Id(), VERMO_FORM, owner ? owner->Id() : 0, 0);
    vermo_form_back(Id(), platform::DefaultBackColor.rgb);
}

WebForm::~WebForm() {
    // The controls' elements go with the form's.
    items_.clear();
    // Done in the body, while this is still a whole WebForm and its element is still in the page.
    DropControls();
    vermo_element_remove(Id());
}

// The page draws the desktop's frame around each form, so its client area is the desktop's.
platform::PixelSize WebForm::FramePx() const { return platform::DrawnFramePx(hasMenu_); }

void WebForm::Relayout() {
    const platform::PixelSize client = ClientSizePx();
    vermo_element_place(Id(), 0, 0, client.width, client.height);
    if (PixelsOf(background_) && (client.width != pixels_.width || client.height != pixels_.height)) Repaint();
}

// A plain back colour is the client area's own, and its canvas stays empty: a canvas the size of
// the window costs the browser a copy of it at every frame whose page has changed.
void WebForm::Repaint() {
    const Pixels* picture = PixelsOf(background_);
    const platform::PixelSize client = picture ? ClientSizePx() : platform::PixelSize{};
    pixels_ = Pixels(client.width, client.height, back_);
    if (picture) pixels_.Copy(*picture, 0, 0, {0, 0, pixels_.width, pixels_.height});
    AskPresent();
}

void WebForm::Present() {
    // Nothing is lost by skipping: the buffer stays current and Show asks for a present again.
    if (!shown_) return;
    vermo_canvas_present(Id(), pixels_.Bytes(), pixels_.width, pixels_.height, 0, 0, pixels_.width, pixels_.height);
}

void WebForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else if (shown_) {
        shown_ = false;
        vermo_form_hide(Id());
    }
}

void WebForm::AccessibleChanged(platform::AccessibleProperty) { TellAria(*this, Id()); }

void WebForm::AccessibleAnnounce(const std::string& text) { vermo_form_announce(Id(), text.c_str()); }

void WebForm::ShowCaption(const std::string& caption) {
    vermo_form_caption(Id(), caption.c_str());
    TellAria(*this, Id());  // a window is read by its caption
}

void WebForm::StyleChanged() {
    vermo_form_center(Id(), StartUpPositionSet() == platform::StartUpPosition::CenterOwner ? 1 : 0);
}

void WebForm::SetBackColor(platform::Color color) {
    back_ = ToRgba(color);
    vermo_form_back(Id(), color.rgb);
    Repaint();
}

void WebForm::SetPicture(const platform::Picture& background) {
    background_ = background;
    Repaint();
}

// A control's element stands on the form, or inside the picture box that contains it.
int WebForm::ParentOf(platform::PictureBox* container, int* inset) const {
    if (container == nullptr) {
        *inset = 0;
        return Id();
    }
    // The cast holds only for picture boxes of this backend, such as AddPictureBox makes.
    auto* box = static_cast<WebPictureBox*>(container);
    *inset = box->BorderPx();
    return box->Id();
}

platform::PictureBox& WebForm::AddPictureBox(platform::PictureBox* container) {
    int inset = 0;
    const int parent = ParentOf(container, &inset);
    return Keep(std::make_unique<WebPictureBox>(parent, inset));
}

platform::Image& WebForm::AddImage(platform::PictureBox* container) {
    int inset = 0;
    const int parent = ParentOf(container, &inset);
    return Keep(std::make_unique<WebImage>(parent, inset));
}

platform::Label& WebForm::AddLabel() { return Keep(std::make_unique<WebLabel>(Id())); }

platform::TextBox& WebForm::AddTextBox() { return Keep(std::make_unique<WebTextBox>(Id())); }

platform::Timer& WebForm::AddTimer() { return Keep(std::make_unique<WebTimer>()); }

platform::MenuItem& WebForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                         platform::Shortcut shortcut) {
    if (!hasMenu_) {
        hasMenu_ = true;
        // The first item adds the menu bar to FramePx, so the client area has to be worked out
        // again.
        Relayout();
    }
    // The form owns the item; the reference stays good as the vector grows, since only the
    // pointers move.
    return *items_.emplace_back(
        std::make_unique<WebMenuItem>(Id(), static_cast<WebMenuItem*>(parent), caption, shortcut));
}

void WebForm::Show() {
    Reloaded();
    if (shown_) return;
    shown_ = true;
    StyleChanged();
    vermo_form_show(Id(), modal_ ? 1 : 0);
    AskPresent();
}

void WebForm::ShowModal() {
    // Set before Show, which passes it to the page.
    modal_ = true;
    Show();
    // What the handlers painted before the wait shows while it lasts.
    PresentAll();
    if (shown_) vermo_form_wait(Id());
    modal_ = false;
}

// However the form closes: Unloaded runs, and a modal wait on it ends.
void WebForm::Unload() {
    if (!RunUnloadOnce()) return;
    SetVisible(false);
}

}  // namespace webui
