#pragma once
// A text box in memory: the text, the focus of its form, and the player's typing.

#include <string>

#include "backends/memory/memory_control.h"

namespace testsupport {

class TestForm;

class TestTextBox final : public TestGeometry<platform::TextBox> {
public:
    explicit TestTextBox(TestForm& form) : form_(form) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override {
        text_ = text;
        allSelected_ = false;
    }
    void SetFocus() override;
    // --- for tests ---
    // The player replaces the whole text with `text`.
    void Type(const std::string& text) { SetText(text); }
    // The player types `keys` into the box as it stands: they replace the selected text, or
    // go after the text when none is selected.
    void Keys(const std::string& keys);
    bool HasFocus() const;
    bool AllSelected() const { return allSelected_; }

private:
    TestForm& form_;
    std::string text_;
    bool allSelected_ = false;
};

}  // namespace testsupport
