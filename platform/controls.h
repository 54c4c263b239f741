#pragma once
// The controls the game's forms are built from. Plain interfaces: each backend makes them real
// (Qt and Win32 for players, memory for tests and benchmarks). Properties are getter/setter
// pairs named as the game names them; events are std::function members that a form's code
// assigns once.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/accessibility.h"
#include "platform/geometry.h"
#include "platform/picture.h"

namespace platform {

// Mouse button codes as the handlers receive them.
inline constexpr std::int16_t vbLeftButton = 1;
inline constexpr std::int16_t vbRightButton = 2;
inline constexpr std::int16_t vbMiddleButton = 4;
// The keys held with the button, as the handlers' Shift receives them.
inline constexpr std::int16_t vbShiftMask = 1;
inline constexpr std::int16_t vbCtrlMask = 2;
inline constexpr std::int16_t vbAltMask = 4;

// Position and outer size in twips, in the container's client area. Setting a value and
// reading it back gives the value set; a backend that draws on a screen places the control on
// whole pixels. What an assistive tool reads of it is its Accessible part.
class Control : public Accessible {
public:
    virtual ~Control() = default;

    virtual double Left() const = 0;
    virtual double Top() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void SetLeft(double twips) = 0;
    virtual void SetTop(double twips) = 0;
    virtual void SetWidth(double twips) = 0;
    virtual void SetHeight(double twips) = 0;

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;

    void Move(double left, double top, double width, double height) {
        SetLeft(left);
        SetTop(top);
        SetWidth(width);
        SetHeight(height);
    }
};

enum class BorderStyle { None, FixedSingle };

// A picture surface. With AutoRedraw its image persists: PaintPicture draws into it at once
// and the surface repaints itself from it. With AutoSize it takes its picture's size.
class PictureBox : public Control {
public:
    using MouseHandler = std::function<void(std::int16_t Button, std::int16_t Shift, float X, float Y)>;

    virtual void SetBorderStyle(BorderStyle style) = 0;
    virtual void SetBackColor(Color color) = 0;
    virtual void SetScaleMode(ScaleMode mode) = 0;
    virtual void SetAutoRedraw(bool on) = 0;
    virtual void SetAutoSize(bool on) = 0;

    virtual Picture GetPicture() const = 0;
    virtual void SetPicture(const Picture& picture) = 0;

    // Clears the persistent image to the back colour.
    virtual void Cls() = 0;
    // Copies the picture at natural size, top-left at (x, y) in the surface's scale, clipped.
    virtual void PaintPicture(const Picture& picture, float x, float y) = 0;

    // One picture of many to copy, at (x, y) in the surface's scale.
    struct PictureAt {
        const Picture* picture;
        float x, y;
    };
    // Copies each in turn, as PaintPicture would. A field opened at once is tens of thousands
    // of cells: a surface may take them together for less than a call each.
    virtual void PaintPictures(std::span<const PictureAt> paints) {
        for (const PictureAt& p : paints) PaintPicture(*p.picture, p.x, p.y);
    }

    MouseHandler MouseDown;
    MouseHandler MouseUp;
};

// An image holder: shows its picture at natural size and takes its size from it.
class Image : public Control {
public:
    virtual Picture GetPicture() const = 0;
    virtual void SetPicture(const Picture& picture) = 0;

    std::function<void()> Click;
};

enum class Alignment { Left, Center };

class Label : public Control {
public:
    virtual void SetCaption(const std::string& caption) = 0;  // "&" marks the access key
    virtual std::string Caption() const = 0;
    virtual void SetForeColor(Color color) = 0;
    virtual void SetFont(const Font& font) = 0;
    virtual void SetAlignment(Alignment alignment) = 0;
    virtual void SetBorderStyle(BorderStyle style) = 0;
    virtual void SetTransparent(bool transparent) = 0;
    virtual void SetAutoSize(bool on) = 0;

    std::function<void()> Click;
};

// The caption names `control` for assistive tools, as the caption beside a box names it.
void NameBy(Control& control, Label& caption);
// The name an assistive tool reads: a number's name with its number ("Осталось мин: 10"), else
// the one the game gave, else a label's caption without its access key (and without its dash
// when it names another control), else a form's caption; empty for anything else.
std::string SpokenName(const Control& control);

// A single-line text box; Tab moves between text boxes in the order they were created.
class TextBox : public Control {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Gives the box the keyboard focus with its whole text selected, as Tab does, so that what
    // the player types replaces the text.
    virtual void SetFocus() = 0;
};

// Raises Tick once per Interval while enabled. Enabling a running timer keeps its rhythm.
class Timer {
public:
    virtual ~Timer() = default;
    virtual int Interval() const = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    std::function<void()> Tick;
};

enum class Shortcut { None, F1, F3, F12 };

// A menu item; a caption of "-" is a separator. An item with no children that stands on the
// menu bar is a command of its own.
class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual std::string Caption() const = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;

    std::function<void()> Click;
};

enum class FormBorderStyle { FixedSingle = 1, FixedDialog = 3 };
enum class StartUpPosition { CenterOwner = 1, WindowsDefault = 3 };

// A window. Width and Height are its outer size in twips, frame, caption and menu bar
// included; SetClientSize sets the inside directly. Controls are created on the form and owned
// by it; a control's container is the form itself or a picture box of the form.
class Form : public Control {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetBorderStyle(FormBorderStyle style) = 0;
    virtual void SetStartUpPosition(StartUpPosition position) = 0;
    virtual void SetShowInTaskbar(bool show) = 0;
    virtual void SetBackColor(Color color) = 0;
    virtual void SetPicture(const Picture& background) = 0;  // unscaled, from the top-left
    virtual void SetClientSize(double widthTwips, double heightTwips) = 0;

    virtual PictureBox& AddPictureBox(PictureBox* container = nullptr) = 0;
    virtual Image& AddImage(PictureBox* container = nullptr) = 0;
    virtual Label& AddLabel() = 0;
    virtual TextBox& AddTextBox() = 0;
    virtual Timer& AddTimer() = 0;
    // parent nullptr: an item on the menu bar.
    virtual MenuItem& AddMenuItem(MenuItem* parent, const std::string& caption,
                                  Shortcut shortcut = Shortcut::None) = 0;

    // Shows the form without waiting.
    virtual void Show() = 0;
    // Shows the form modally; returns once it is unloaded.
    virtual void ShowModal() = 0;
    // Closes the form from code. Unloaded runs when the form closes, however it closes.
    virtual void Unload() = 0;

    std::function<void()> Unloaded;
};

}  // namespace platform
