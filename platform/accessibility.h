#pragma once
// What an assistive tool (a screen reader, a magnifier, a voice control) reads of a control:
// its role, name, value and description. The game sets them; every backend maps them to its
// platform's own accessibility and is told of each real change, so that it can raise the
// platform's event. A control the game never names keeps what its kind gives it: a label is
// read by its caption, a text box by its text, a form by its caption.

#include <string>
#include <string_view>

namespace platform {

class Control;
class Label;

enum class Role {
    Default,     // what the backend gives a control of its kind
    Hidden,      // left out of the tree: it only holds pictures for other controls
    Window,      // a top-level window
    Dialog,      // a modal window; the backend adds its modal state while it is open
    PushButton,  // its press action runs its Click, as a click does
    Status,      // a number shown, its value; announced politely when it changes
    Timer,       // a clock, its value; read when asked, never announced on its own
    Display,     // a number shown, its value; read when asked
    Graphic,     // a picture read as a whole, told by its name and description
    Grid,        // read cell by cell (its AccessibleCells), told by its name and description
};

// A number the player reads off a display: its spoken name carries the number, so a change of
// its value changes that name too.
constexpr bool IsNumber(Role role) { return role == Role::Status || role == Role::Timer || role == Role::Display; }

// A control the keyboard reaches by Tab: a push button, which Space or Enter presses, and a
// grid, whose cells a tool reviews while it has the focus. Neither takes another key.
constexpr bool IsTabStop(Role role) { return role == Role::PushButton || role == Role::Grid; }

// What changed, as a backend hears it.
enum class AccessibleProperty { Role, Name, Value, Description };

// A control read cell by cell, as a table: how many columns and rows, what each cell reads and
// where it lies in the control's own pixels. Cells count from 1. A backend asks for a cell only
// when a tool does, so a large field costs nothing until it is read.
class AccessibleGrid {
public:
    virtual ~AccessibleGrid() = default;
    virtual int Columns() const = 0;
    virtual int Rows() const = 0;
    virtual std::string CellName(int column, int row) const = 0;
    struct Place {
        int x, y, width, height;
    };
    virtual Place CellPlace(int column, int row) const = 0;
};

// The cells that changed at once, first to last inclusive.
struct CellRegion {
    int firstColumn, firstRow, lastColumn, lastRow;
    friend bool operator==(const CellRegion&, const CellRegion&) = default;
};

// The part of every control an assistive tool reads. Setting a property to what it already
// holds changes nothing and is not told, so a display repainted with the same number raises
// no event.
class Accessible {
public:
    virtual ~Accessible() = default;

    Role AccessibleRole() const { return role_; }
    const std::string& AccessibleName() const { return name_; }
    const std::string& AccessibleValue() const { return value_; }
    const std::string& AccessibleDescription() const { return description_; }
    // The caption that names this control, nullptr when none does.
    const Control* AccessibleLabel() const { return label_; }
    // The control this one names, nullptr when it names none.
    const Control* AccessibleLabelFor() const { return labelFor_; }

    void SetAccessibleRole(Role role) {
        if (role_ == role) return;
        role_ = role;
        AccessibleChanged(AccessibleProperty::Role);
    }
    void SetAccessibleName(const std::string& name) { Set(name_, name, AccessibleProperty::Name); }
    void SetAccessibleValue(const std::string& value) { Set(value_, value, AccessibleProperty::Value); }
    void SetAccessibleDescription(const std::string& text) { Set(description_, text, AccessibleProperty::Description); }

    // The cells the control is read by, nullptr when it is read whole; set before it first shows.
    const AccessibleGrid* AccessibleCells() const { return grid_; }
    void SetAccessibleCells(const AccessibleGrid* grid) { grid_ = grid; }
    // After the cells of `region` changed what they read: one event for the region.
    virtual void AccessibleCellsChanged(const CellRegion&) {}
    // Said politely, at once, of a window: news that no one control's name carries (a game
    // lost, a new field). A backend with no way to say it leaves it unsaid.
    virtual void AccessibleAnnounce(const std::string&) {}

protected:
    // After each real change; the backend raises its platform's event here.
    virtual void AccessibleChanged(AccessibleProperty) {}

private:
    friend void NameBy(Control& control, Label& caption);

    void Set(std::string& field, const std::string& text, AccessibleProperty what) {
        if (field == text) return;
        field = text;
        AccessibleChanged(what);
    }

    Role role_ = Role::Default;
    std::string name_;
    std::string value_;
    std::string description_;
    const Control* label_ = nullptr;
    const Control* labelFor_ = nullptr;
    const AccessibleGrid* grid_ = nullptr;
};

// A caption as it is read: "&OK" is "OK", "&&" a single "&".
std::string WithoutAccessKey(std::string_view caption);
// A caption as the name of what it names: read without its access key and without the dash
// that leads the eye to the number beside it ("Новички -" names "Новички").
std::string CaptionAsName(std::string_view caption);

}  // namespace platform
