/*
 * Makes a form's controls, shows and unloads it, and finds controls by caption or shortcut, with
 * no real window. Each control is held by its own unique_ptr, so references handed out stay valid
 * while the vectors grow. A modal show is an ordinary show followed by a call into the system, and
 * lasts until that returns. Simulated clicks and keys end in the found control's ClickIt.
 */
#include "backends/memory/memory_form.h"

#include <algorithm>

#include "backends/memory/memory_misuse.h"
#include "backends/memory/memory_system.h"

namespace testsupport {

namespace {

std::string WithoutAccessKey(std::string_view caption) {
    std::string plain;
    for (const char c : caption)
        if (c != '&') plain.push_back(c);
    return plain;
}

// Both sides are stripped, so "New" finds "&New" and the other way round.
bool CaptionMatches(const std::string& caption, std::string_view wanted) {
    return caption == wanted || WithoutAccessKey(caption) == WithoutAccessKey(wanted);
}

}  // namespace

// Runs before the members are destroyed, so the system hears of it while the form still has its
// controls.
TestForm::~TestForm() { system_.FormGone(this); }

void TestForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        shown_ = false;
}

platform::PictureBox& TestForm::AddPictureBox(platform::PictureBox* container) {
    boxes_.push_back(std::make_unique<TestPictureBox>());
    boxes_.back()->SetContainer(container);
    return *boxes_.back();
}

platform::Image& TestForm::AddImage(platform::PictureBox* container) {
    images_.push_back(std::make_unique<TestImage>());
    images_.back()->SetContainer(container);
    return *images_.back();
}

platform::Label& TestForm::AddLabel() {
    labels_.push_back(std::make_unique<TestLabel>());
    return *labels_.back();
}

platform::TextBox& TestForm::AddTextBox() {
    textBoxes_.push_back(std::make_unique<TestTextBox>(*this));
    // The first box made gets the focus directly, not through SetFocus, so this selects nothing.
    if (focused_ == nullptr) focused_ = textBoxes_.back().get();
    return *textBoxes_.back();
}

platform::Timer& TestForm::AddTimer() {
    timers_.push_back(std::make_unique<TestTimer>());
    return *timers_.back();
}

platform::MenuItem& TestForm::AddMenuItem(platform::MenuItem* parent, const std::string& caption,
                                          platform::Shortcut shortcut) {
    TestMenuItem* testParent = parent ? &As(*parent) : nullptr;
    menuItems_.push_back(std::make_unique<TestMenuItem>(testParent, caption, shortcut));
    return *menuItems_.back();
}

void TestForm::Show() {
    Reloaded();
    // A form already shown is not centred again, so a repeated Show leaves it where it is.
    if (StartUpPositionSet() == platform::StartUpPosition::CenterOwner && owner_ != nullptr && !shown_ && !Placed()) {
        const auto px = [](double twips) { return static_cast<int>(platform::TwipsToWholePixels(twips)); };
        const platform::Area room = system_.workArea;
        const platform::PixelRect at = platform::CentredOver(
            {px(owner_->Left()), px(owner_->Top()), px(owner_->Width()), px(owner_->Height())},
            {px(Width()), px(Height())}, {px(room.left), px(room.top), px(room.width), px(room.height)});
        origin_ = {platform::PixelsToTwips(at.left), platform::PixelsToTwips(at.top)};
    }
    shown_ = true;
}

void TestForm::ShowModal() {
    Show();
    modal_ = true;
    system_.RunModal(*this);
    modal_ = false;
}

void TestForm::Unload() {
    if (IsUnloaded()) return;
    // Cleared first, so code run by the unload already finds the form not visible.
    shown_ = false;
    RunUnloadOnce();
}

void TestForm::Tab() {
    if (textBoxes_.empty()) return;
    const auto at = std::find_if(textBoxes_.begin(), textBoxes_.end(), [this](const auto& box) { return box.get() == focused_; });
    // Wraps round: from the last of three boxes, (2 + 1) % 3 gives the first. With no focused box
    // it starts at the first.
    const std::size_t next = at == textBoxes_.end() ? 0 : (static_cast<std::size_t>(at - textBoxes_.begin()) + 1) % textBoxes_.size();
    textBoxes_[next]->SetFocus();
}

TestMenuItem& TestForm::Menu(std::string_view caption) {
    for (const auto& item : menuItems_)
        if (CaptionMatches(item->Caption(), caption)) return *item;
    FailLoudly("no menu item \"" + std::string(caption) + "\"");
}

bool TestForm::PressKey(platform::Shortcut key) {
    // The first item with the key decides: if nothing handles its click the result is false, even
    // when a later item shares the key.
    for (const auto& item : menuItems_)
        if (item->GetShortcut() == key) return item->ClickIt();
    return false;
}

TestLabel& TestForm::LabelCaptioned(std::string_view caption) {
    for (const auto& label : labels_)
        if (CaptionMatches(label->Caption(), caption)) return *label;
    FailLoudly("no label \"" + std::string(caption) + "\"");
}

}  // namespace testsupport
