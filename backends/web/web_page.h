#pragma once
// The seam between the web backend's C++ and the page: the functions the page's scripts
// (web_page.js and the files beside it, linked as emscripten JS libraries) provide, and the
// ones the wasm exports for the page's events. Every element has an id the C++ side chose;
// lengths are pixels at scale 1 (CSS pixels once the page's whole-scale zoom is applied);
// strings are UTF-8; colours #RRGGBB.

#include <cstdint>

extern "C" {

// ---- provided by the page's scripts ----

// Element kinds of vermo_element_new.
enum VermoKind : int {
    VERMO_FORM = 1,     // a window: title bar with caption and close box, optional menu bar, client area
    VERMO_CANVAS = 2,   // a <canvas> holding its own pixels: a picture box (frame included) or an image
    VERMO_LABEL = 3,    // a text over the form's client area
    VERMO_TEXTBOX = 4,  // a single-line <input>
};

// parent: for a form its owner form (0: none); for a control the form it stands on, or the
// canvas (picture box) it is placed in, whose inside starts `inset` pixels from its corner.
void vermo_element_new(int id, int kind, int parent, int inset);
// Outer place and size; for a form, x and y are ignored and w, h are the client area's size.
void vermo_element_place(int id, int x, int y, int w, int h);
void vermo_element_visible(int id, int visible);
void vermo_element_remove(int id);

// What assistive tools read of an element: its role, name, value and description. The page
// gives them as ARIA: a number shown is read with its name ("Время: 12"), the mines left also
// go into a polite live region, a push button takes a tool's press (vermo_on_press), a grid is
// read cell by cell (vermo_grid_changed, vermo_grid_cells).
enum VermoRole : int {
    VERMO_ROLE_DEFAULT = 0,  // as the element's kind is read
    VERMO_ROLE_HIDDEN = 1,   // out of the tree
    VERMO_ROLE_WINDOW = 2,   // a window: a region named by its caption
    VERMO_ROLE_DIALOG = 3,   // a modal window
    VERMO_ROLE_BUTTON = 4,
    VERMO_ROLE_STATUS = 5,   // announced politely as it changes
    VERMO_ROLE_TIMER = 6,    // read when asked
    VERMO_ROLE_DISPLAY = 7,  // a number, read when asked
    VERMO_ROLE_GRAPHIC = 8,
    VERMO_ROLE_GRID = 9,     // a canvas read cell by cell
};
void vermo_element_aria(int id, int role, const char* name, const char* value, const char* description);
// Says the text in the form's polite live region.
void vermo_form_announce(int id, const char* text);
// The grid of a canvas of that role: its size in cells, and the cells that now read otherwise,
// first to last inclusive (counted from 1). The page asks vermo_grid_cells for the cells it shows.
void vermo_grid_changed(int id, int columns, int rows, int firstColumn, int firstRow, int lastColumn, int lastRow);

// A form's caption; whether it is a dialog (frmWinners, frmNewLevel: centred over its owner
// when centre is 1); its client area's back colour.
void vermo_form_caption(int form, const char* caption);
void vermo_form_center(int form, int centre_over_owner);
void vermo_form_back(int form, unsigned rgb);
// Shows the form (and for a modal one, the backdrop that keeps input from the forms under it).
void vermo_form_show(int form, int modal);
// The client area's background picture, behind its controls, is a canvas too (empty with no
// picture): vermo_canvas_present with the form's id.

// Copies the rectangle (x, y, w, h) of an RGBA buffer of bw x bh pixels into the element's
// canvas, which takes the buffer's size first if it differs.
void vermo_canvas_present(int id, const std::uint8_t* rgba, int bw, int bh, int x, int y, int w, int h);
// Fills rectangles of the element's canvas, in order, over what it shows: each fill is
// VermoFill, with a colour (serial 0) or a picture of pw x ph repeated every (sx, sy) from its
// corner at (ox, oy), what lies between its copies left as it was. The page keeps a picture it
// was once given by its serial, which is never reused. Once the frame showing them is out, the
// page calls vermo_on_idle with the element's id.
struct VermoFill {
    int x, y, w, h;
    unsigned rgba;
    int serial;
    const std::uint8_t* pixels;
    int pw, ph, ox, oy, sx, sy;
};
void vermo_canvas_fill(int id, const VermoFill* fills, int count);
// Fills the element's whole canvas with `under`'s picture laid edge to edge every (sx, sy) from
// (ox, oy), `over`'s picture on each copy, (over.ox, over.oy) from its corner: one opaque tile,
// so the browser need not keep what the canvas showed. The canvas takes over's w x h first if it
// differs; otherwise only the pictures and their corners are read.
// The page calls vermo_on_idle as after vermo_canvas_fill.
void vermo_canvas_cover(int id, const VermoFill* over, const VermoFill* under);

// A label: caption ("&" marks the access key, shown underlined), colour, font (family empty:
// the form's default font; size in points), alignment (0 left, 1 centre), single-line border,
// transparent back (else the form's back colour); the size its text takes, border included.
void vermo_label_caption(int id, const char* caption);
void vermo_label_style(int id, unsigned rgb, const char* family, double points, int italic, int bold,
                       int centre, int border, int transparent);
void vermo_label_measure(int id, int* w, int* h);

// A text box's text, malloc'd (the caller frees it); set; focus with the whole text selected.
char* vermo_textbox_text(int id);
void vermo_textbox_set(int id, const char* text);
void vermo_textbox_focus(int id);

// A menu item of a form: parent 0 stands on the menu bar (a title, or a command of its own
// when it gets no children); "-" is a separator; shortcut 0 none, 1 F1, 3 F3, 12 F12.
void vermo_menu_add(int id, int form, int parent, const char* caption, int shortcut);
void vermo_menu_checked(int id, int checked);

// A message box: information icon, caption, text (lines parted by "\r\n"), one OK button.
// Returns once it is closed (Asyncify: the calling handler waits).
void vermo_msgbox(const char* text, const char* title);
// Hides the form (and its backdrop); a vermo_form_wait on it returns.
void vermo_form_hide(int form);
// Waits until the modal form is hidden (Asyncify: the calling handler waits).
void vermo_form_wait(int form);

// Page timers: vermo_on_tick(id) every ms milliseconds until stopped.
void vermo_timer_start(int id, int ms);
void vermo_timer_stop(int id);

// The room windows may take: the page's viewport, in pixels at scale 1.
void vermo_work_area(int* w, int* h);

// localStorage: the bytes under key, stored as hex (either case, blanks around it ignored):
// malloc'd, their length in *length; nullptr with 0 when there is none or storage is blocked.
// A value that cannot be read is moved to a key of its own, which the line under the game
// names, and the key reads as empty; where it cannot be moved it stays, and the call gives
// nullptr with -1: nothing may be written over it. vermo_storage_set stores the bytes, 1 when
// stored; when it cannot, or storage is blocked, the line says that best times cannot be kept.
std::uint8_t* vermo_storage_get(const char* key, int* length);
int vermo_storage_set(const char* key, const std::uint8_t* bytes, int length);
// Takes the exclusive Web Lock (navigator.locks) of that name of the page's origin if no one
// holds it, held until released (Asyncify: the handler waits for the browser's answer);
// unsupported where the browser has none or the caller cannot wait.
enum VermoLock : int { VERMO_LOCK_TAKEN = 1, VERMO_LOCK_BUSY = 2, VERMO_LOCK_UNSUPPORTED = 3 };
int vermo_lock_try(const char* name);
void vermo_lock_release(const char* name);
// Lets about that many milliseconds pass (Asyncify), no event of the page reaching the game
// meanwhile; at once where the caller cannot wait. The milliseconds that passed.
int vermo_pause(int milliseconds);

// One line for the developer's console (console.error).
void vermo_report(const char* line);
// The game has ended: the windows go and the page offers to start again.
void vermo_end();
// The test build only: the values Rnd gives, from the page's URL (?rnd=0.1,0.5,...), written
// into out (at most capacity); the count.
int vermo_test_rnd(double* out, int capacity);

// ---- exported by the wasm, called by the page ----

// Starts the game, once the page's script is ready.
void vermo_start();

// A mouse button went down or up over a canvas or a label: button 1 left, 2 right, 4 middle;
// shift 1 Shift, 2 Ctrl, 4 Alt; x, y in pixels from the element's top-left corner. The release goes
// to the element that had the press, wherever the pointer is.
void vermo_on_mouse(int id, int down, int button, int shift, double x, double y);
// A touch: a press (down 1) that stays the element's to take back until its release
// (vermo_on_mouse with down 0) or vermo_on_touch_cancel, which leaves the element as it was.
void vermo_on_touch(int id, int down, int button, double x, double y);
void vermo_on_touch_cancel(int id);
void vermo_on_menu(int id);
void vermo_on_close(int form);
void vermo_on_tick(int id);
void vermo_on_idle(int id);
// An assistive tool pressed a push button: a click that no mouse press made.
void vermo_on_press(int id);
// The cells of a grid from first to last inclusive, row by row: a line each, "x y w h name",
// its place in pixels from the canvas's corner and what it reads. Valid until the next call.
const char* vermo_grid_cells(int id, int firstColumn, int firstRow, int lastColumn, int lastRow);
// The page is being hidden or left: the best times are saved now.
void vermo_on_hide();
// Where the page puts a window along one axis, in its pixels from the page's corner: centred
// over its owner (or over the page, given as the owner), or at `at`, kept within the page.
int vermo_centred_along(int ownerAt, int ownerLength, int length, int room);
int vermo_kept_within(int at, int length, int room);
}
