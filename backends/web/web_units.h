#pragma once
// The events of the page reaching the game's objects by element id, and what they read.

namespace platform {
class Control;
}

namespace webui {

// Whatever an element id of the page stands for; each kind answers the events it has.
class Receiver {
public:
    Receiver();
    virtual ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    int Id() const { return id_; }
    virtual void OnMouse(bool /*down*/, int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    // A touch's press: a press that the page may yet take back (OnTouchCancel) when the browser
    // takes the gesture over, a second finger comes or the finger moves away.
    virtual void OnTouchPress(int button, double x, double y) { OnMouse(true, button, 0, x, y); }
    virtual void OnTouchCancel() {}
    virtual void OnMenu() {}
    virtual void OnClose() {}
    virtual void OnTick() {}
    // An assistive tool pressed the element (a click that no mouse press made).
    virtual void OnPress() {}
    // The page has shown a frame and has nothing else to do.
    virtual void OnIdle() {}
    // The lines of vermo_grid_cells for the element's cells; empty when it has none.
    virtual const char* OnCells(int /*firstColumn*/, int /*firstRow*/, int /*lastColumn*/, int /*lastRow*/) { return ""; }

    static Receiver* Find(int id);

private:
    int id_;
};

// Tells the page what assistive tools read of a control or a form, element `id`.
void TellAria(const platform::Control& control, int id);

// Surfaces changed by a handler are shown once it has returned: one copy to the page each.
class Presentable {
public:
    virtual ~Presentable();
    virtual void Present() = 0;

protected:
    void AskPresent();
};
void PresentAll();

}  // namespace webui
