#pragma once
// A form: a window of the page, with a title bar, an optional menu bar and a client area
// below it. Width and Height are the outer size of the classic window; the client area is
// what is left after the fixed frame metrics, as on the desktop builds. The client area's
// back colour and background picture are pixels of their own, behind the controls.

#include <memory>
#include <vector>

#include "backends/web/web_picture.h"
#include "backends/web/web_units.h"
#include "platform/controls.h"

namespace webui {

class WebMenuItem;
class WebPictureBox;

class WebForm final : public platform::Form, public Receiver, public Presentable {
public:
    explicit WebForm(WebForm* owner);
    ~WebForm() override;

    double Left() const override { return left_; }
    double Top() const override { return top_; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override { left_ = twips; }
    void SetTop(double twips) override { top_ = twips; }
    void SetWidth(double twips) override;
    void SetHeight(double twips) override;
    bool Visible() const override { return shown_; }
    void SetVisible(bool visible) override;

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetBorderStyle(platform::FormBorderStyle) override {}  // every window of the page is fixed
    void SetStartUpPosition(platform::StartUpPosition position) override;
    void SetShowInTaskbar(bool) override {}                      // the page has no task bar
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

    void OnClose() override { Unload(); }
    void Present() override;

    int ClientWidthPx() const;
    int ClientHeightPx() const;

private:
    void Relayout();
    void Repaint();
    int ParentOf(platform::PictureBox* container, int* inset) const;

    std::vector<std::unique_ptr<platform::Control>> controls_;
    std::vector<std::unique_ptr<platform::Timer>> timers_;
    std::vector<std::unique_ptr<WebMenuItem>> items_;

    std::string caption_;
    std::uint32_t back_;
    platform::Picture background_;
    Pixels pixels_;
    bool hasMenu_ = false;
    bool shown_ = false;
    bool modal_ = false;
    double width_ = 0;
    double height_ = 0;
    double left_ = 0;
    double top_ = 0;
};

}  // namespace webui
