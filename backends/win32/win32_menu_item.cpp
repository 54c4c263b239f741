/*
 * Keeps a menu item's caption, shortcut and check mark together with its entry in the native menu,
 * which is found by command id. An item starts as a plain command and becomes a submenu title when
 * MakeSubmenu is first called.
 */
#include "backends/win32/win32_menu_item.h"

#include "backends/win32/win32_units.h"

namespace win32ui {

// A shortcut added to the enum needs a case here and in VirtualKey; otherwise the menu shows no
// key and VirtualKey returns 0.
std::wstring MenuText(const std::string& caption, platform::Shortcut shortcut) {
    std::wstring text = Wide(caption);
    switch (shortcut) {
        case platform::Shortcut::F1: text += L"\tF1"; break;
        case platform::Shortcut::F3: text += L"\tF3"; break;
        case platform::Shortcut::F12: text += L"\tF12"; break;
        case platform::Shortcut::None: break;
    }
    return text;
}

WORD VirtualKey(platform::Shortcut shortcut) {
    switch (shortcut) {
        case platform::Shortcut::F1: return VK_F1;
        case platform::Shortcut::F3: return VK_F3;
        case platform::Shortcut::F12: return VK_F12;
        case platform::Shortcut::None: break;
    }
    return 0;
}

Win32MenuItem::Win32MenuItem(HMENU menu, UINT id, std::string caption, platform::Shortcut shortcut)
    : menu_(menu), id_(id), caption_(std::move(caption)), shortcut_(shortcut) {}

void Win32MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

HMENU Win32MenuItem::MakeSubmenu() {
    // Returning the existing popup keeps later children in the same submenu.
    if (submenu_ != nullptr) return submenu_;
    submenu_ = CreatePopupMenu();
    // With MF_POPUP the third argument's successor is the popup's handle instead of a command id.
    // The text is passed again because this call replaces the whole entry.
    ModifyMenuW(menu_, id_, MF_BYCOMMAND | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu_),
                MenuText(caption_, shortcut_).c_str());
    return submenu_;
}

}  // namespace win32ui
