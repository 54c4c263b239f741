#pragma once
// A form: a window of the page, with a title bar, an optional menu bar and a client area
// below it. The shared form keeps the geometry and what the game set; here the client area
// is what is left inside the desktop builds' frame metrics, so it comes out the same size;
// its back colour is the client area's own, and a background picture pixels of their own
// behind the controls.
// Windows stand in the page where it puts them: Left and Top are only kept.

#include <memory>
#include <vector>

#include "backends/web/web_picture.h"
#include "backends/web/web_units.h"
#include "platform/form_base.h"

namespace webui {

class WebMenuItem;

class WebForm final : public platform::FormBase, public Receiver, public Presentable {
public:
    explicit WebForm(WebForm* owner);
    ~WebForm() override;

    bool Visible() const override { return shown_; }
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

    void OnClose() override { Unload(); }
    void Present() override;

protected:
    void AccessibleChanged(platform::AccessibleProperty) override;
    void AccessibleAnnounce(const std::string& text) override;
    platform::PixelSize FramePx() const override;
    void Relayout() override;
    platform::Area WindowOrigin() const override { return {}; }
    void MoveWindow(double, double) override {}
    void ShowCaption(const std::string& caption) override;
    void StyleChanged() override;

private:
    void Repaint();
    int ParentOf(platform::PictureBox* container, int* inset) const;

    std::vector<std::unique_ptr<WebMenuItem>> items_;
    std::uint32_t back_;
    platform::Picture background_;
    Pixels pixels_;
    bool hasMenu_ = false;
    bool shown_ = false;
    bool modal_ = false;
};

}  // namespace webui
