#include "backends/web/web_form.h"

#include <algorithm>

#include "backends/web/web_image.h"
#include "backends/web/web_label.h"
#include "backends/web/web_menu_item.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture_box.h"
#include "backends/web/web_text_box.h"
#include "backends/web/web_timer.h"

namespace webui {

WebForm::WebForm(WebForm* owner) : back_(ToRgba(platform::DefaultBackColor)) {
    vermo_element_new(Id(), VERMO_FORM, owner ? owner->Id() : 0, 0);
}

WebForm::~WebForm() {
    // The controls' elements go with the form's.
    items_.clear();
    timers_.clear();
    controls_.clear();
    vermo_element_remove(Id());
}

int WebForm::ClientWidthPx() const { return std::max(1, Px(width_) - 2 * FrameBorderPx); }
int WebForm::ClientHeightPx() const {
    return std::max(1, Px(height_) - 2 * FrameBorderPx - CaptionPx - (hasMenu_ ? MenuBarPx : 0));
}

void WebForm::SetWidth(double twips) {
    width_ = twips;
    Relayout();
}

void WebForm::SetHeight(double twips) {
    height_ = twips;
    Relayout();
}

void WebForm::SetClientSize(double widthTwips, double heightTwips) {
    width_ = widthTwips + platform::PixelsToTwips(2 * FrameBorderPx);
    height_ = heightTwips + platform::PixelsToTwips(2 * FrameBorderPx + CaptionPx + (hasMenu_ ? MenuBarPx : 0));
    Relayout();
}

void WebForm::Relayout() {
    const int w = ClientWidthPx(), h = ClientHeightPx();
    vermo_element_place(Id(), 0, 0, w, h);
    if (w != pixels_.width || h != pixels_.height) Repaint();
}

void WebForm::Repaint() {
    pixels_ = Pixels(ClientWidthPx(), ClientHeightPx(), back_);
    if (const Pixels* p = PixelsOf(background_)) pixels_.Copy(*p, 0, 0, 0, 0, pixels_.width, pixels_.height);
    AskPresent();
}

void WebForm::Present() {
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

void WebForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    vermo_form_caption(Id(), caption_.c_str());
}

void WebForm::SetStartUpPosition(platform::StartUpPosition position) {
    vermo_form_center(Id(), position == platform::StartUpPosition::CenterOwner ? 1 : 0);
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
    auto* box = static_cast<WebPictureBox*>(container);
    *inset = box->BorderPx();
    return box->Id();
}

platform::PictureBox& WebForm::AddPictureBox(platform::PictureBox* container) {
    int inset = 0;
    const int parent = ParentOf(container, &inset);
    auto& box = *controls_.emplace_back(std::make_unique<WebPictureBox>(parent, inset));
    return static_cast<platform::PictureBox&>(box);
}

platform::Image& WebForm::AddImage(platform::PictureBox* container) {
    int inset = 0;
    const int parent = ParentOf(container, &inset);
    auto& image = *controls_.emplace_back(std::make_unique<WebImage>(parent, inset));
    return static_cast<platform::Image&>(image);
}

platform::Label& WebForm::AddLabel() {
    return static_cast<platform::Label&>(*controls_.emplace_back(std::make_unique<WebLabel>(Id())));
}

platform::TextBox& WebForm::AddTextBox() {
    return static_cast<platform::TextBox&>(*controls_.emplace_back(std::make_unique<WebTextBox>(Id())));
}

platform::Timer& WebForm::AddTimer() { return *timers_.emplace_back(std::make_unique<WebTimer>()); }

platform::MenuItem& WebForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                         platform::Shortcut shortcut) {
    if (!hasMenu_) {
        hasMenu_ = true;
        Relayout();
    }
    return *items_.emplace_back(
        std::make_unique<WebMenuItem>(Id(), static_cast<WebMenuItem*>(parent), caption, shortcut));
}

void WebForm::Show() {
    if (!shown_) {
        shown_ = true;
        vermo_form_show(Id(), modal_ ? 1 : 0);
        AskPresent();
    }
}

void WebForm::ShowModal() {
    modal_ = true;
    Show();
    // What the handlers painted before the wait shows while it lasts.
    PresentAll();
    if (shown_) vermo_form_wait(Id());
    modal_ = false;
}

void WebForm::Unload() {
    if (!shown_) return;
    if (Unloaded && !ProgramEnded()) Unloaded();
    SetVisible(false);
}

}  // namespace webui
