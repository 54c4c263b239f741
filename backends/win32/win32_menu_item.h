#pragma once
// A menu item of a native menu bar. The item owns its check mark: only the game's handlers
// move it.

#include <windows.h>

#include <string>

#include "platform/controls.h"

namespace win32ui {

class Win32MenuItem final : public platform::MenuItem {
public:
    Win32MenuItem(HMENU menu, UINT id, std::string caption, platform::Shortcut shortcut);

    std::string Caption() const override { return caption_; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override;

    UINT Id() const { return id_; }
    HMENU Menu() const { return menu_; }
    platform::Shortcut Shortcut() const { return shortcut_; }
    // The submenu of an item of the bar; nullptr until its first child is added.
    HMENU Submenu() const { return submenu_; }
    // Turns the item into the title of a submenu, made on first use.
    HMENU MakeSubmenu();

private:
    HMENU menu_;
    UINT id_;
    std::string caption_;
    platform::Shortcut shortcut_;
    HMENU submenu_ = nullptr;  // owned by the bar, destroyed with it
    bool checked_ = false;
};

// The text of an item as the menu shows it: its caption, and its key after a tab.
std::wstring MenuText(const std::string& caption, platform::Shortcut shortcut);
// The virtual key of a shortcut; 0 for none.
WORD VirtualKey(platform::Shortcut shortcut);

}  // namespace win32ui
