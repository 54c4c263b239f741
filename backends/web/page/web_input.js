// The pointer and the keys: the mouse's presses and releases, a touch turned into the left or
// the right button, and the shortcuts and access letters of the main window's menu.
//
// Keys a browser may keep for itself: F1 (help in some browsers), F3 (find again) and Alt with
// a letter (the browser's own menus) are taken by the page where the browser lets it; F12 opens
// the developer tools in most browsers all the same. The menu reaches every command.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoInput: {
    pressed: {},       // mouse button -> id of the element that had its press
    buttonCode: function(button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; },
    shiftCode: function(ev) { return (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0); },
    // Where the pointer is, in pixels of scale 1 from the element's corner. A mouse event's
    // place is in whole CSS pixels, coarser than the screen's at a fractional ratio: the pointer
    // event just before it, for the same place, has it to the device pixel.
    pointer: null,
    seen: function(ev) { VermoInput.pointer = {x: ev.clientX, y: ev.clientY}; },
    at: function(id, ev) {
      var e = VermoPage.elements[id];
      var r = e.el.getBoundingClientRect();
      var kx = e.w > 0 ? r.width / e.w : 1, ky = e.h > 0 ? r.height / e.h : 1;
      var x = ev.clientX, y = ev.clientY, p = VermoInput.pointer;
      if (p && Math.abs(p.x - x) < 1 && Math.abs(p.y - y) < 1) {
        x = p.x;
        y = p.y;
      }
      // In device pixels, and device pixels a picture pixel: a place on a pixel's edge, or a
      // whole scale, short of it by a rounding, is that pixel or that scale.
      var ratio = window.devicePixelRatio || 1;
      var snap = function(v) {
        var whole = Math.round(v);
        return Math.abs(v - whole) < 1e-3 ? whole : v;
      };
      return {x: snap((x - r.left) * ratio) / snap((kx || 1) * ratio),
              y: snap((y - r.top) * ratio) / snap((ky || 1) * ratio)};
    },
    mouseDown: function(id, ev) {
      var button = VermoInput.buttonCode(ev.button);
      if (!button || VermoPage.busy) return;
      ev.preventDefault();
      VermoMenus.closeMenu();
      VermoInput.pressed[button] = id;
      var p = VermoInput.at(id, ev);
      Module['_vermo_on_mouse'](id, 1, button, VermoInput.shiftCode(ev), p.x, p.y);
    },
    // The release goes to the element that had the press, wherever the pointer is now.
    mouseUp: function(ev) {
      var button = VermoInput.buttonCode(ev.button);
      var id = VermoInput.pressed[button];
      if (!button || id === undefined) return;
      delete VermoInput.pressed[button];
      if (!VermoPage.elements[id] || VermoPage.busy) return;
      var p = VermoInput.at(id, ev);
      Module['_vermo_on_mouse'](id, 0, button, VermoInput.shiftCode(ev), p.x, p.y);
    },
    // A tap is the left button; a press held still for half a second is the right one. The
    // press shows at once, as the mouse's does, and counts only when the finger comes up within
    // the slop of where it went down: a move past it, a second finger, or the browser taking the
    // touch over for a pan or a zoom (pointercancel) takes the press back, and nothing plays.
    touches: {},       // pointer id -> true, for every finger on the page
    touch: null,       // the press in play: {id, pointerId, start, held, end()}
    slop: 8,           // pixels of scale 1
    holdMs: 500,
    touchDown: function(id, ev) {
      if (ev.pointerType === 'mouse' || VermoPage.busy) return;
      // Kept from the page's mouse events a touch would also fire; a pan or a zoom still goes.
      ev.preventDefault();
      if (Object.keys(VermoInput.touches).length > 1) return;
      var el = VermoPage.elements[id].el;
      var start = VermoInput.at(id, ev);
      var press = {id: id, pointerId: ev.pointerId, held: false};
      // The game takes a release only of the button it saw pressed: the hold presses the right.
      var cancelHold = VermoPage.later(VermoInput.holdMs, function() {
        if (!VermoPage.elements[id] || VermoPage.busy) return;
        press.held = true;
        Module['_vermo_on_touch'](id, 1, 2, start.x, start.y);
      });
      var moved = function(p) {
        return Math.abs(p.x - start.x) > VermoInput.slop || Math.abs(p.y - start.y) > VermoInput.slop;
      };
      var move = function(mv) {
        if (mv.pointerId === ev.pointerId && moved(VermoInput.at(id, mv))) press.end(true);
      };
      var up = function(upEv) {
        if (upEv.pointerId !== ev.pointerId) return;
        var p = VermoInput.at(id, upEv);
        press.end(upEv.type === 'pointercancel' || moved(p), p);
      };
      press.end = function(cancelled, p) {
        cancelHold();
        el.removeEventListener('pointermove', move);
        el.removeEventListener('pointerup', up);
        el.removeEventListener('pointercancel', up);
        if (VermoInput.touch === press) VermoInput.touch = null;
        if (!VermoPage.elements[id]) return;
        if (cancelled) Module['_vermo_on_touch_cancel'](id);
        else Module['_vermo_on_touch'](id, 0, press.held ? 2 : 1, p.x, p.y);
      };
      VermoInput.touch = press;
      el.setPointerCapture(ev.pointerId);
      el.addEventListener('pointermove', move);
      el.addEventListener('pointerup', up);
      el.addEventListener('pointercancel', up);
      Module['_vermo_on_touch'](id, 1, 1, start.x, start.y);
    },
    // Every finger on the page, wherever it went down: a second one ends the press in play.
    fingers: function(ev) {
      if (ev.pointerType === 'mouse') return;
      // The first finger of a touch: any left from before (a release lost) no longer counts.
      if (ev.type === 'pointerdown' && ev.isPrimary) VermoInput.touches = {};
      if (ev.type === 'pointerdown') VermoInput.touches[ev.pointerId] = true;
      else delete VermoInput.touches[ev.pointerId];
      if (ev.type === 'pointerdown' && VermoInput.touch && ev.pointerId !== VermoInput.touch.pointerId) {
        VermoInput.touch.end(true);
      }
    },

    key: function(ev) {
      var main = VermoPage.mainForm();
      if (!main || !main.shown || VermoPage.busy) return;
      if (VermoDialogs.modalOpen()) {
        VermoDialogs.key(ev);
        return;
      }
      var keyNumber = {F1: 1, F3: 3, F12: 12}[ev.key];
      if (keyNumber) {
        var item = main.items.find(function(i) { return i.shortcut === keyNumber; });
        if (item) {
          ev.preventDefault();
          VermoMenus.closeMenu();
          Module['_vermo_on_menu'](item.id);
        }
        return;
      }
      if (VermoMenus.key(main, ev)) return;
      if (ev.altKey && ev.key.length === 1) VermoMenus.altKey(main, ev);
    },

    // A tool's click on a cell of the field: the button pressed and released at (x, y) of the
    // canvas, as the mouse would give them there.
    play: function(id, button, x, y) {
      if (VermoPage.busy || VermoDialogs.modalOpen()) return;
      VermoMenus.closeMenu();
      Module['_vermo_on_mouse'](id, 1, button, 0, x, y);
      if (VermoPage.elements[id]) Module['_vermo_on_mouse'](id, 0, button, 0, x, y);
    },

    // The face and the field are stops of the Tab order; the face's Enter and Space press it,
    // as a click does. The field is a stop through its grid, whose keys only move among the
    // cells: its cells are played with the pointer.
    focusable: function(id, e, role) {
      if (role === 9) return VermoGrid.stop(e.grid);
      var stop = role === 4;
      if (stop === (e.el.tabIndex === 0)) return;
      e.el.tabIndex = stop ? 0 : -1;
      if (role !== 4 || e.pressKeys) return;
      e.pressKeys = true;
      e.el.addEventListener('keydown', function(ev) {
        if ((ev.key !== 'Enter' && ev.key !== ' ') || ev.altKey || ev.ctrlKey || ev.metaKey) return;
        ev.preventDefault();
        if (!VermoPage.busy && !VermoDialogs.modalOpen()) Module['_vermo_on_press'](id);
      });
    },
  },
});
