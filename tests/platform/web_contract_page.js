// The page as the contract sees it under node: no document, but every element the backend made,
// the pixels each canvas was given, the text boxes' texts and focus, the page's timers, the
// storage and the windows that wait. A modal wait or a message box calls back into the test
// while it is open, as the player's hands would act on the real page.
mergeInto(LibraryManager.library, {
  $VermoTestPage: {},
  $VermoTestPage__postset:
      'VermoTestPage.elements = {}; VermoTestPage.storage = new Map(); VermoTestPage.focus = {}; ' +
      'VermoTestPage.timers = {}; VermoTestPage.order = 0;',

  vermo_element_new__deps: ['$VermoTestPage'],
  vermo_element_new: function(id, kind, parent, inset) {
    VermoTestPage.elements[id] = {kind: kind, parent: parent, inset: inset, order: ++VermoTestPage.order,
                                  w: 0, h: 0, pixels: null, pw: 0, text: '', shown: false};
  },
  vermo_element_place: function(id, x, y, w, h) {
    var e = VermoTestPage.elements[id];
    if (e) { e.w = w; e.h = h; }
  },
  vermo_element_visible: function(id, visible) {},
  vermo_element_remove: function(id) { delete VermoTestPage.elements[id]; },
  vermo_element_aria: function(id, role, name, value, description) {},
  vermo_form_announce: function(id, text) {},
  vermo_grid_changed: function(id, columns, rows, c0, r0, c1, r1) {},
  vermo_form_caption: function(form, caption) {},
  vermo_form_center: function(form, centre) {},
  vermo_form_back: function(form, rgb) {},
  vermo_form_show: function(form, modal) {
    var e = VermoTestPage.elements[form];
    if (e) e.shown = true;
  },
  vermo_form_hide: function(form) {
    var e = VermoTestPage.elements[form];
    if (e) e.shown = false;
  },
  vermo_form_wait__deps: ['vermo_test_form_open'],
  vermo_form_wait: function(form) { _vermo_test_form_open(form); },
  vermo_canvas_present: function(id, rgba, bw, bh, x, y, w, h) {
    var e = VermoTestPage.elements[id];
    if (!e) return;
    if (!e.pixels || e.pw !== bw || e.pixels.length !== bw * bh * 4) { e.pixels = new Uint8Array(bw * bh * 4); e.pw = bw; }
    for (var row = y; row < y + h; ++row) {
      var at = (row * bw + x) * 4;
      e.pixels.set(HEAPU8.subarray(rgba + at, rgba + at + w * 4), at);
    }
  },
  // The fills of VermoFill, 13 words each: a colour, or a picture every (sx, sy) from (ox, oy).
  vermo_canvas_fill: function(id, fills, count) {
    var e = VermoTestPage.elements[id];
    if (!e || !e.pixels) return;
    var out = new Uint32Array(e.pixels.buffer);
    for (var k = 0; k < count; ++k) {
      var f = (fills >> 2) + 13 * k;
      var x = HEAP32[f], y = HEAP32[f + 1], w = HEAP32[f + 2], h = HEAP32[f + 3], serial = HEAP32[f + 5];
      var words = HEAPU32[f + 6] >> 2, pw = HEAP32[f + 7], ph = HEAP32[f + 8], ox = HEAP32[f + 9], oy = HEAP32[f + 10];
      var sx = HEAP32[f + 11], sy = HEAP32[f + 12];
      for (var row = y; row < y + h; ++row)
        for (var col = x; col < x + w; ++col) {
          var dx = (col - ox) % sx, dy = (row - oy) % sy;
          if (serial === 0) out[row * e.pw + col] = HEAPU32[f + 4];
          else if (dx < pw && dy < ph) out[row * e.pw + col] = HEAPU32[words + dy * pw + dx];
        }
    }
  },
  // The whole canvas: the under picture edge to edge from its corner, the over one on each copy.
  vermo_canvas_cover: function(id, over, under) {
    var e = VermoTestPage.elements[id];
    if (!e) return;
    e.covers = (e.covers || 0) + 1;
    var o = over >> 2, u = under >> 2;
    // Every pixel is drawn: the canvas takes the pixels' size first.
    if (!e.pixels || e.pw !== HEAP32[o + 2] || e.pixels.length !== HEAP32[o + 2] * HEAP32[o + 3] * 4) {
      e.pixels = new Uint8Array(HEAP32[o + 2] * HEAP32[o + 3] * 4);
      e.pw = HEAP32[o + 2];
    }
    var out = new Uint32Array(e.pixels.buffer);
    var tw = HEAP32[u + 7], th = HEAP32[u + 8], ox = HEAP32[u + 9], oy = HEAP32[u + 10];
    var below = HEAPU32[u + 6] >> 2, above = HEAPU32[o + 6] >> 2;
    var pw = HEAP32[o + 7], ph = HEAP32[o + 8], dx = HEAP32[o + 9], dy = HEAP32[o + 10];
    for (var row = 0; row < out.length / e.pw; ++row)
      for (var col = 0; col < e.pw; ++col) {
        var tx = ((col - ox) % tw + tw) % tw, ty = ((row - oy) % th + th) % th;
        var onTop = tx >= dx && tx < dx + pw && ty >= dy && ty < dy + ph;
        out[row * e.pw + col] = onTop ? HEAPU32[above + (ty - dy) * pw + tx - dx] : HEAPU32[below + ty * tw + tx];
      }
  },
  vermo_label_caption: function(id, caption) {},
  vermo_label_style: function(id, rgb, family, points, italic, bold, centre, border, transparent) {},
  vermo_label_measure: function(id, w, h) { HEAP32[w >> 2] = 0; HEAP32[h >> 2] = 0; },
  vermo_textbox_text: function(id) {
    var e = VermoTestPage.elements[id];
    var text = e ? e.text : '';
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },
  vermo_textbox_set: function(id, text) {
    var e = VermoTestPage.elements[id];
    if (e) e.text = UTF8ToString(text);
  },
  vermo_textbox_focus: function(id) {
    var e = VermoTestPage.elements[id];
    if (e) VermoTestPage.focus[e.parent] = id;
  },
  vermo_menu_add: function(id, form, parent, caption, shortcut) {},
  vermo_menu_checked: function(id, checked) {},
  vermo_msgbox__deps: ['vermo_test_msgbox_open'],
  vermo_msgbox: function(text, title) { _vermo_test_msgbox_open(); },
  vermo_timer_start: function(id, ms) { VermoTestPage.timers[id] = ms; },
  vermo_timer_stop: function(id) { delete VermoTestPage.timers[id]; },
  vermo_work_area: function(w, h) { HEAP32[w >> 2] = 1280; HEAP32[h >> 2] = 720; },
  vermo_storage_get: function(key, length) {
    var bytes = VermoTestPage.storage.get(UTF8ToString(key));
    if (!bytes) { HEAP32[length >> 2] = 0; return 0; }
    var p = _malloc(bytes.length || 1);
    HEAPU8.set(bytes, p);
    HEAP32[length >> 2] = bytes.length;
    return p;
  },
  vermo_storage_set: function(key, bytes, length) {
    VermoTestPage.storage.set(UTF8ToString(key), HEAPU8.slice(bytes, bytes + length));
    return 1;
  },
  vermo_lock_try: function(name) { return 3; },
  vermo_lock_release: function(name) {},
  vermo_pause: function(ms) { return ms; },
  vermo_report: function(line) {},
  vermo_end: function() {},
  vermo_test_rnd: function(out, capacity) { return 0; },

  // For the driver.
  vermo_test_pixel: function(id, x, y) {
    var e = VermoTestPage.elements[id];
    if (!e || !e.pixels) return 0;
    var at = (y * e.pw + x) * 4;
    return (e.pixels[at] | e.pixels[at + 1] << 8 | e.pixels[at + 2] << 16 | e.pixels[at + 3] << 24) >>> 0;
  },
  vermo_test_covers: function(id) {
    var e = VermoTestPage.elements[id];
    return e && e.covers || 0;
  },
  vermo_test_timer_running: function(id) { return VermoTestPage.timers[id] !== undefined ? 1 : 0; },
  vermo_test_has_focus: function(id) {
    var e = VermoTestPage.elements[id];
    return e && VermoTestPage.focus[e.parent] === id ? 1 : 0;
  },
  // The browser's Tab: the next text box of the form in the page's order.
  vermo_test_tab: function(form) {
    var boxes = Object.keys(VermoTestPage.elements).map(Number).filter(function(id) {
      var e = VermoTestPage.elements[id];
      return e.kind === 4 && e.parent === form;
    }).sort(function(a, b) { return VermoTestPage.elements[a].order - VermoTestPage.elements[b].order; });
    if (boxes.length === 0) return;
    var at = boxes.indexOf(VermoTestPage.focus[form]);
    VermoTestPage.focus[form] = boxes[(at + 1) % boxes.length];
  },
  vermo_test_form_shown: function(form) {
    var e = VermoTestPage.elements[form];
    return e && e.shown ? 1 : 0;
  },
});
