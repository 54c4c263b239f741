#pragma once
// A form in memory, on the forms' shared base, with the frame of the desktop the game was drawn
// on, as the Qt and web backends have it. It stands on the system's work area: Left and Top
// read back as set, or, for a form centred over its owner, where that put it. ShowModal runs
// the test's callback while the form is "open".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backends/memory/memory_control.h"
#include "backends/memory/memory_image.h"
#include "backends/memory/memory_label.h"
#include "backends/memory/memory_menu_item.h"
#include "backends/memory/memory_picture_box.h"
#include "backends/memory/memory_text_box.h"
#include "backends/memory/memory_timer.h"
#include "platform/form_base.h"

namespace testsupport {

class TestSystem;

class TestForm final : public TestControl<platform::FormBase> {
public:
    TestForm(TestSystem& system, TestForm* owner) : system_(system), owner_(owner) {}
    ~TestForm() override;
    TestForm(const TestForm&) = delete;
    TestForm& operator=(const TestForm&) = delete;

    void SetStartUpPosition(platform::StartUpPosition position) override {
        startUpPosition = position;
        FormBase::SetStartUpPosition(position);
    }
    void SetBackColor(platform::Color color) override { backColor = color; }
    void SetPicture(const platform::Picture& picture) override { background = picture; }
    bool Visible() const override { return shown_; }
    void SetVisible(bool visible) override;

    platform::PictureBox& AddPictureBox(platform::PictureBox* container = nullptr) override;
    platform::Image& AddImage(platform::PictureBox* container = nullptr) override;
    platform::Label& AddLabel() override;
    platform::TextBox& AddTextBox() override;
    platform::Timer& AddTimer() override;
    platform::MenuItem& AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                    platform::Shortcut shortcut = platform::Shortcut::None) override;

    void Show() override;
    void ShowModal() override;
    void Unload() override;

    // --- for tests ---
    // The client area the frame leaves, in twips.
    double ClientWidth() const { return Width() - platform::PixelsToTwips(FramePx().width); }
    double ClientHeight() const { return Height() - platform::PixelsToTwips(FramePx().height); }
    TestForm* Owner() const { return owner_; }
    bool IsShown() const { return shown_; }
    bool IsModal() const { return modal_; }
    bool IsLoaded() const { return !IsUnloaded(); }

    // A menu item by caption, with or without its "&"; fails the test when missing.
    TestMenuItem& Menu(std::string_view caption);
    bool ClickMenu(std::string_view caption) { return Menu(caption).ClickIt(); }
    // The item carrying the shortcut runs, as the key would run it.
    bool PressKey(platform::Shortcut key);
    // A label by caption, with or without its "&"; fails the test when missing.
    TestLabel& LabelCaptioned(std::string_view caption);
    bool ClickLabel(std::string_view caption) { return LabelCaptioned(caption).ClickIt(); }
    // The player closes the window with its close box.
    void CloseBox() { Unload(); }
    // The player presses Tab: the next text box in the order they were made takes the focus,
    // its whole text selected.
    void Tab();

    const std::vector<std::unique_ptr<TestPictureBox>>& PictureBoxes() const { return boxes_; }
    const std::vector<std::unique_ptr<TestImage>>& Images() const { return images_; }
    const std::vector<std::unique_ptr<TestLabel>>& Labels() const { return labels_; }
    // In creation order, which is the Tab order.
    const std::vector<std::unique_ptr<TestTextBox>>& TextBoxes() const { return textBoxes_; }
    const std::vector<std::unique_ptr<TestTimer>>& Timers() const { return timers_; }
    const std::vector<std::unique_ptr<TestMenuItem>>& MenuItems() const { return menuItems_; }
    TestTextBox* Focused() const { return focused_; }
    void SetFocused(TestTextBox* box) { focused_ = box; }

    // What the game set, as the tests read it back.
    std::string caption;
    platform::FormBorderStyle borderStyle = platform::FormBorderStyle::FixedSingle;
    platform::StartUpPosition startUpPosition = platform::StartUpPosition::WindowsDefault;
    bool showInTaskbar = true;
    platform::Color backColor = platform::DefaultBackColor;
    platform::Picture background;

protected:
    platform::PixelSize FramePx() const override { return platform::DrawnFramePx(!menuItems_.empty()); }
    void Relayout() override {}
    platform::Area WindowOrigin() const override { return origin_; }
    void MoveWindow(double, double) override {}
    void ShowCaption(const std::string& c) override { caption = c; }
    void StyleChanged() override {
        borderStyle = BorderStyleSet();
        showInTaskbar = ShowsInTaskbar();
    }

private:
    TestSystem& system_;
    TestForm* owner_;
    platform::Area origin_;  // only left and top
    bool shown_ = false;
    bool modal_ = false;
    std::vector<std::unique_ptr<TestPictureBox>> boxes_;
    std::vector<std::unique_ptr<TestImage>> images_;
    std::vector<std::unique_ptr<TestLabel>> labels_;
    std::vector<std::unique_ptr<TestTextBox>> textBoxes_;
    std::vector<std::unique_ptr<TestTimer>> timers_;
    std::vector<std::unique_ptr<TestMenuItem>> menuItems_;
    TestTextBox* focused_ = nullptr;
};

}  // namespace testsupport
