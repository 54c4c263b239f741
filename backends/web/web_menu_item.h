/*
 * Registers an entry with the page's menu on construction, then passes check marks to the page and
 * the page's menu events to Click.
 */
#pragma once
// A menu item: an entry of the page's menu bar or of one of its menus.

#include <string>

#include "backends/web/web_page.h"
#include "backends/web/web_units.h"
#include "platform/controls.h"
#include "platform/events.h"

namespace webui {

class WebMenuItem final : public platform::MenuItem, public Receiver {
public:
    WebMenuItem(int form, WebMenuItem* parent, std::string caption, platform::Shortcut shortcut)
        : caption_(std::move(caption)) {
        // Reads caption_, as the parameter has been moved from. A null parent becomes 0, which
        // puts the item on the menu bar.
        vermo_menu_add(Id(), form, parent ? parent->Id() : 0, caption_.c_str(), Key(shortcut));
    }

    std::string Caption() const override { return caption_; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override {
        checked_ = checked;
        vermo_menu_checked(Id(), checked ? 1 : 0);
    }
    void OnMenu() override { platform::Fire(Click); }

private:
    // The page's number for a shortcut, as vermo_menu_add takes it: F12 gives 12, and one without
    // a case here gives 0, no shortcut.
    static int Key(platform::Shortcut shortcut) {
        switch (shortcut) {
            case platform::Shortcut::F1: return 1;
            case platform::Shortcut::F3: return 3;
            case platform::Shortcut::F12: return 12;
            case platform::Shortcut::None: break;
        }
        return 0;
    }

    std::string caption_;
    bool checked_ = false;
};

}  // namespace webui
