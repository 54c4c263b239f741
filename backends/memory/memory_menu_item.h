#pragma once
// A menu item in memory: its caption, check mark and shortcut, and the player's click.

#include <string>

#include "platform/controls.h"

namespace testsupport {

class TestMenuItem final : public platform::MenuItem {
public:
    TestMenuItem(TestMenuItem* parent, std::string caption, platform::Shortcut shortcut)
        : parent_(parent), caption_(std::move(caption)), shortcut_(shortcut) {}
    std::string Caption() const override { return caption_; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override { checked_ = checked; }
    // --- for tests ---
    TestMenuItem* Parent() const { return parent_; }
    platform::Shortcut GetShortcut() const { return shortcut_; }
    bool ClickIt();

private:
    TestMenuItem* parent_;
    std::string caption_;
    platform::Shortcut shortcut_;
    bool checked_ = false;
};

}  // namespace testsupport
