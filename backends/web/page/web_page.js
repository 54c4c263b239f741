// The page's half of the web backend, linked into vermo.js as an emscripten library: the
// elements the C++ half asks for (backends/web/web_page.h), and the page's events turned into
// calls of the wasm's exports. The elements and hooks are listed in backends/web/README.md.
// This file holds the page: its windows, controls and their places, the timers and the start;
// web_menus.js, web_input.js, web_dialogs.js, web_storage.js and web_grid.js the rest, one
// concern each.

mergeInto(LibraryManager.library, {
  $VermoPage__deps: ['$VermoMenus', '$VermoInput', '$VermoDialogs', '$VermoStorage', '$VermoGrid'],
  $VermoPage__postset: 'addOnPostRun(function() { VermoPage.start(); });',
  $VermoPage: {
    elements: {},      // id -> {kind, el, ...}
    timers: {},        // id -> interval handle (the test build: {every, due} on its clock)
    waits: [],         // the test build's one-time waits: {due, fn}
    clock: 0,          // the test build's time in ms, moved only by the tests
    hiding: false,
    busy: false,       // a save waits for the lock: no input reaches the game meanwhile
    scale: 1,          // device pixels per picture pixel
    ratio: 1,          // the device pixel ratio the scale was chosen for
    watched: 0,        // the ratio whose change is listened for
    drawn: false,      // a canvas has changed since the last frame

    test: function() { return !!Module['vermoTestBuild']; },
    desk: function() { return document.getElementById('vermo-desk'); },
    line: function(text, withRestart) {
      var line = document.getElementById('vermo-line');
      if (!line) return;
      line.textContent = text;
      if (withRestart) {
        var again = document.createElement('button');
        again.textContent = 'Начать снова';
        again.addEventListener('click', function() { location.reload(); });
        line.appendChild(document.createTextNode(' '));
        line.appendChild(again);
      }
    },
    start: function() {
      VermoPage.fitScale();
      document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('mouseup', VermoInput.mouseUp, true);
      ['pointerdown', 'pointerup', 'pointercancel'].forEach(function(type) {
        window.addEventListener(type, VermoInput.fingers, true);
      });
      ['pointerdown', 'pointermove', 'pointerup'].forEach(function(type) {
        window.addEventListener(type, VermoInput.seen, true);
      });
      document.addEventListener('keydown', VermoInput.key, true);
      document.addEventListener('mousedown', function(e) {
        if (VermoMenus.openMenu && !e.target.closest('.vermo-menu, .vermo-menu-title')) VermoMenus.closeMenu();
      }, true);
      window.addEventListener('resize', VermoPage.fitScale);
      window.addEventListener('pagehide', VermoPage.hide);
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') VermoPage.hide();
      });
      if (VermoPage.test()) {
        window['vermoTest'] = {
          // The clock moves on by ms (a second when not given): what falls due runs in order.
          'tick': function(ms) { VermoPage.advance(ms === undefined ? 1000 : ms); },
        };
      }
      Module['_vermo_start']();
      // The frame drawn after the start is the game's first; the mark follows its paint.
      requestAnimationFrame(function() {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() {
          performance.mark('vermo-first-frame');
          if (window['vermoReadyResolve']) window['vermoReadyResolve']();
        };
        channel.port2.postMessage(0);
      });
    },

    hide: function() {
      VermoPage.hiding = true;
      try { Module['_vermo_on_hide'](); } finally { VermoPage.hiding = false; }
    },

    // Whole device pixels per picture pixel: the ratio rounded down, or where the main window
    // does not fit the viewport at that (a phone), the largest that fits, down to 1.
    fittingScale: function(ratio) {
      var scale = Math.max(1, Math.floor(ratio));
      var main = VermoPage.mainForm();
      if (!main || !main.shown) return scale;
      var s = VermoPage.size(main), line = document.getElementById('vermo-line');
      var w = window.innerWidth * ratio, h = (window.innerHeight - (line ? line.offsetHeight : 0)) * ratio;
      while (scale > 1 && (s.w * scale > w || s.h * scale > h)) --scale;
      return scale;
    },
    // Whether a length zoomed by k comes out in whole screen pixels: a length whose CSS size
    // is no multiple of the layout's own unit shows it, and so does the width of a window.
    laidOutOnScreen: function(k, ratio) {
      var probe = document.createElement('div');
      probe.style.cssText = 'position: absolute; visibility: hidden; height: 0; width: 1009px; zoom: ' + k;
      VermoPage.desk().appendChild(probe);
      var d = probe.getBoundingClientRect().width * ratio;
      probe.remove();
      return Math.abs(d - Math.round(d)) < 1e-3;
    },
    // On a new size of the viewport or of the main window, and a new ratio.
    fitScale: function() {
      var ratio = window.devicePixelRatio || 1;
      var scale = VermoPage.fittingScale(ratio);
      if (scale !== VermoPage.scale || ratio !== VermoPage.ratio) {
        VermoPage.scale = scale;
        VermoPage.ratio = ratio;
        // Where the browser lays the page out on the screen's pixels (its zoom, a screen of a
        // fractional ratio), the windows are zoomed: laid out anew at the scale, every length
        // lands on whole pixels and nothing is resampled. Where it lays out in CSS pixels and
        // scales the result (an emulated ratio), a zoom would round lengths by a fraction: there
        // the desk is scaled as one picture from the corner. The desk keeps its size unscaled:
        // the page reaches only as far as the windows do.
        var k = scale / ratio, desk = VermoPage.desk().style;
        var zoomed = k !== 1 && VermoPage.laidOutOnScreen(k, ratio);
        desk.setProperty('--vermo-zoom', zoomed ? String(k) : '1');
        desk.transform = k === 1 || zoomed ? '' : 'scale(' + k + ')';
        desk.transformOrigin = '0 0';
      }
      VermoPage.placeAll();
      // A change of ratio (another screen, the browser's zoom) fires no resize everywhere.
      if (ratio !== VermoPage.watched) {
        VermoPage.watched = ratio;
        matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', VermoPage.fitScale, {once: true});
      }
    },
    // The viewport in pixels of scale 1.
    room: function() {
      var ratio = window.devicePixelRatio || 1;
      var line = document.getElementById('vermo-line');
      var lineH = line ? line.offsetHeight : 0;
      return {w: Math.floor(window.innerWidth * ratio / VermoPage.scale),
              h: Math.floor((window.innerHeight - lineH) * ratio / VermoPage.scale)};
    },
    size: function(form) { return {w: form.el.offsetWidth, h: form.el.offsetHeight}; },
    placeForm: function(form) {
      var room = VermoPage.room();
      var s = VermoPage.size(form);
      var x, y;
      var owner = form.owner && VermoPage.elements[form.owner];
      var centred = Module['_vermo_centred_along'], kept = Module['_vermo_kept_within'];
      if (owner && owner.shown) {
        var o = VermoPage.size(owner);
        // Centred over its owner, or where a desktop puts a new window: a step down its owner's
        // title bar from its corner; kept in the page by the rules every backend keeps.
        x = form.centre ? centred(owner.x, o.w, s.w, room.w) : kept(owner.x + 25, s.w, room.w);
        y = form.centre ? centred(owner.y, o.h, s.h, room.h) : kept(owner.y + 25, s.h, room.h);
      } else {
        x = centred(0, room.w, s.w, room.w);
        y = centred(0, room.h, s.h, room.h);
      }
      form.x = x;
      form.y = y;
      form.el.style.left = x + 'px';
      form.el.style.top = y + 'px';
    },
    placeAll: function() {
      Object.keys(VermoPage.elements).forEach(function(id) {
        var e = VermoPage.elements[id];
        if (e.kind === 1 && e.shown) VermoPage.placeForm(e);
      });
    },

    // "&Игра": the text with the access letter underlined; the letter itself.
    setCaption: function(el, caption) {
      el.textContent = '';
      var at = caption.indexOf('&');
      if (at < 0 || at === caption.length - 1) {
        el.textContent = caption;
        return '';
      }
      el.appendChild(document.createTextNode(caption.slice(0, at)));
      var u = document.createElement('u');
      u.textContent = caption[at + 1];
      el.appendChild(u);
      el.appendChild(document.createTextNode(caption.slice(at + 2)));
      return caption[at + 1].toLowerCase();
    },

    formOf: function(id) {
      var e = VermoPage.elements[id];
      while (e && e.kind !== 1) e = VermoPage.elements[e.parent];
      return e;
    },
    clientOf: function(parent, inset) {
      var p = VermoPage.elements[parent];
      if (!p) return null;
      if (p.kind === 1) return p.client;
      p.border = inset;
      if (!p.inside) {
        p.inside = document.createElement('div');
        p.inside.className = 'vermo-inside';
        p.el.after(p.inside);
        VermoPage.placeInside(p);
      }
      return p.inside;
    },
    placeInside: function(p) {
      if (!p.inside) return;
      var s = p.inside.style;
      s.left = (p.x + p.border) + 'px';
      s.top = (p.y + p.border) + 'px';
      s.width = Math.max(0, p.w - 2 * p.border) + 'px';
      s.height = Math.max(0, p.h - 2 * p.border) + 'px';
      s.display = p.el.style.display;
    },

    newForm: function(id, owner, onClose) {
      var el = document.createElement('div');
      el.className = 'vermo-form';
      el.style.display = 'none';
      var bar = document.createElement('div');
      bar.className = 'vermo-titlebar';
      var title = document.createElement('span');
      title.className = 'vermo-title';
      title.id = 'vermo-title-' + id;
      el.setAttribute('aria-labelledby', title.id);
      var close = document.createElement('button');
      close.className = 'vermo-close';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Закрыть');
      close.textContent = '×';
      close.addEventListener('click', onClose || function() {
        if (!VermoPage.busy) Module['_vermo_on_close'](id);
      });
      bar.appendChild(title);
      bar.appendChild(close);
      var client = document.createElement('div');
      client.className = 'vermo-client';
      var back = document.createElement('canvas');
      back.className = 'vermo-back';
      client.appendChild(back);
      el.appendChild(bar);
      el.appendChild(client);
      VermoPage.desk().appendChild(el);
      return {kind: 1, el: el, title: title, client: client, back: back, owner: owner, shown: false,
              menubar: null, items: []};
    },

    // ARIA for what the game says of an element (VermoRole of web_page.h). A canvas has no text;
    // a number's name carries the number it shows. The mines left are a polite live region whose
    // content, the canvas's fallback text (never drawn), changes with the number, so a change
    // is announced; the time is only read. A grid is an element of its own over its canvas,
    // which is then only its picture.
    ariaRoles: [null, null, 'region', 'dialog', 'button', 'status', 'timer', 'img', 'img', 'grid'],
    accessible: function(id, e, role, name, value, description) {
      if (role === 9 && !e.grid) {
        VermoGrid.make(id, e);
        e.el.setAttribute('aria-hidden', 'true');
      }
      var el = e.grid ? e.grid.el : e.el;
      var set = function(attribute, text) {
        if (text) el.setAttribute(attribute, text); else el.removeAttribute(attribute);
      };
      set('aria-hidden', role === 1 ? 'true' : '');
      set('role', VermoPage.ariaRoles[role]);
      // A label reads its own text; a window, a box and the game's own roles take the name.
      if (role !== 0 || e.kind === 1 || e.kind === 4) set('aria-label', name);
      set('aria-description', description);
      set('aria-modal', role === 3 ? 'true' : '');
      VermoInput.focusable(id, e, role);
      if (role === 4 && !e.pressable) {
        e.pressable = true;
        // A tool's press is a click that no mouse press made; the mouse's own goes as before.
        el.addEventListener('click', function(ev) {
          if (ev.detail === 0) Module['_vermo_on_press'](id);
        });
      }
      if (role === 5) {
        el.setAttribute('aria-live', 'polite');
        el.setAttribute('aria-atomic', 'true');
        el.textContent = name;
      }
    },

    newControl: function(id, kind, parent, inset) {
      var el;
      if (kind === 2) {
        el = document.createElement('canvas');
        el.className = 'vermo-canvas';
      } else if (kind === 3) {
        el = document.createElement('div');
        el.className = 'vermo-label';
      } else {
        el = document.createElement('input');
        el.className = 'vermo-textbox';
        el.type = 'text';
        el.spellcheck = false;
        el.autocomplete = 'off';
      }
      var e = {kind: kind, el: el, parent: parent, x: 0, y: 0, w: 0, h: 0};
      var into = VermoPage.clientOf(parent, inset);
      if (into) into.appendChild(el);
      if (kind !== 4) {
        el.addEventListener('mousedown', function(ev) { VermoInput.mouseDown(id, ev); });
        el.addEventListener('pointerdown', function(ev) { VermoInput.touchDown(id, ev); });
      }
      return e;
    },

    // Runs fn once after ms; returns what cancels it. The test build waits for its clock.
    later: function(ms, fn) {
      if (!VermoPage.test()) {
        var handle = setTimeout(fn, ms);
        return function() { clearTimeout(handle); };
      }
      var wait = {due: VermoPage.clock + ms, fn: fn};
      VermoPage.waits.push(wait);
      return function() { VermoPage.waits = VermoPage.waits.filter(function(w) { return w !== wait; }); };
    },
    // The test build's clock: each wait and timer tick due by then, earliest first.
    advance: function(ms) {
      var until = VermoPage.clock + ms;
      for (;;) {
        var next = null;
        VermoPage.waits.forEach(function(w) { if (w.due <= until && (!next || w.due < next.due)) next = w; });
        Object.keys(VermoPage.timers).forEach(function(id) {
          var t = VermoPage.timers[id];
          if (t.due <= until && (!next || t.due < next.due)) next = t;
        });
        if (!next) break;
        VermoPage.clock = next.due;
        if (next.fn) {
          VermoPage.waits = VermoPage.waits.filter(function(w) { return w !== next; });
          next.fn();
        } else {
          next.due += next.every;
          Module['_vermo_on_tick'](next.id);
        }
      }
      VermoPage.clock = until;
    },

    mainForm: function() {
      var found = null;
      Object.keys(VermoPage.elements).forEach(function(id) {
        var e = VermoPage.elements[id];
        if (e.kind === 1 && !e.owner && e.menubar && !found) found = e;
      });
      return found;
    },
    // A canvas changes: until the next frame shows it, VermoPage.drawn is set.
    changed: function() {
      if (VermoPage.drawn) return;
      VermoPage.drawn = true;
      requestAnimationFrame(function() { VermoPage.drawn = false; });
    },
    // The element's drawing context, kept while it draws on the same canvas. A canvas of its own
    // pixels is opaque throughout (every picture is), and told so the compositor draws nothing
    // under it and copies it without blending; a window's back canvas may be left clear.
    context: function(e, canvas) {
      if (!e.ctx || e.ctxCanvas !== canvas) e.ctx = canvas.getContext('2d', {alpha: e.kind !== 2});
      e.ctxCanvas = canvas;
      return e.ctx;
    },
    present: function(e, canvas, ptr, bw, bh, x, y, w, h) {
      var whole = false;
      if (canvas.width !== bw || canvas.height !== bh) {
        canvas.width = bw;
        canvas.height = bh;
        whole = true;
      }
      if (bw === 0 || bh === 0) return;
      VermoPage.changed();
      var ctx = VermoPage.context(e, canvas);
      var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, bw * bh * 4), bw, bh);
      if (whole) ctx.putImageData(data, 0, 0);
      else ctx.putImageData(data, 0, 0, x, y, w, h);
    },
    // The fills of vermo_canvas_fill (VermoFill of web_page.h, 13 words each), in order. A
    // picture and its step are made the canvas's pattern once: the picture a step apart on a
    // tile that is clear elsewhere, so the fill leaves what lies between the copies.
    fill: function(id, e, canvas, fills, count) {
      VermoPage.changed();
      var ctx = VermoPage.context(e, canvas);
      var patterns = e.patterns || (e.patterns = {});
      for (var k = 0; k < count; ++k) {
        var f = (fills >> 2) + 13 * k;
        var x = HEAP32[f], y = HEAP32[f + 1], w = HEAP32[f + 2], h = HEAP32[f + 3], serial = HEAP32[f + 5];
        if (serial === 0) {
          var rgba = HEAPU32[f + 4];
          ctx.fillStyle = 'rgb(' + (rgba & 0xff) + ',' + (rgba >>> 8 & 0xff) + ',' + (rgba >>> 16 & 0xff) + ')';
          ctx.fillRect(x, y, w, h);
          continue;
        }
        var pw = HEAP32[f + 7], ph = HEAP32[f + 8], ox = HEAP32[f + 9], oy = HEAP32[f + 10];
        var sx = HEAP32[f + 11], sy = HEAP32[f + 12], key = serial + ' ' + sx + ' ' + sy;
        var pattern = patterns[key];
        if (!pattern) {
          var image = VermoPage.picture(f);
          pattern = patterns[key] = VermoPage.pattern(ctx, sx, sy, true, function(tileCtx, at, top) {
            tileCtx.putImageData(image, at, top);
          });
        }
        VermoPage.fillWith(ctx, pattern, ox, oy, x, y, w, h);
      }
      VermoPage.catchUpLater(id, e);
    },
    // vermo_canvas_cover: the two pictures made one tile of a canvas with no alpha, which the
    // browser knows to be opaque, so that a fill with it may replace what the canvas showed.
    cover: function(id, e, canvas, over, under) {
      var o = over >> 2, u = under >> 2;
      // It draws every pixel: the canvas may take the pixels' size first.
      if (canvas.width !== HEAP32[o + 2] || canvas.height !== HEAP32[o + 3]) {
        canvas.width = HEAP32[o + 2];
        canvas.height = HEAP32[o + 3];
      }
      VermoPage.changed();
      var ctx = VermoPage.context(e, canvas);
      var patterns = e.patterns || (e.patterns = {});
      var tw = HEAP32[u + 7], th = HEAP32[u + 8], dx = HEAP32[o + 9], dy = HEAP32[o + 10];
      var key = HEAP32[o + 5] + ' over ' + HEAP32[u + 5] + ' ' + dx + ' ' + dy;
      var pattern = patterns[key];
      if (!pattern) {
        var below = VermoPage.picture(u), above = VermoPage.picture(o);
        pattern = patterns[key] = VermoPage.pattern(ctx, tw, th, false, function(tileCtx, at, top) {
          tileCtx.putImageData(below, at, top);
          tileCtx.putImageData(above, at + dx, top + dy);
        });
      }
      VermoPage.fillWith(ctx, pattern, HEAP32[u + 9], HEAP32[u + 10], 0, 0, canvas.width, canvas.height);
      VermoPage.catchUpLater(id, e);
    },
    // The picture of the VermoFill at word `f` of the heap, its pixels copied out of it.
    picture: function(f) {
      var pw = HEAP32[f + 7], ph = HEAP32[f + 8];
      return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, HEAPU32[f + 6], pw * ph * 4).slice(), pw, ph);
    },
    // A pattern of a w x h tile that `lay(tileCtx, x, y)` draws at (x, y), laid four times each
    // way, as the browser lays a pattern's tile a span at a time.
    pattern: function(ctx, w, h, alpha, lay) {
      var tile = document.createElement('canvas');
      tile.width = 4 * w;
      tile.height = 4 * h;
      var tileCtx = tile.getContext('2d', {alpha: alpha});
      for (var i = 0; i < 4; ++i)
        for (var j = 0; j < 4; ++j) lay(tileCtx, i * w, j * h);
      return ctx.createPattern(tile, 'repeat');
    },
    // Fills the rectangle x, y, w, h with `pattern` laid from (ox, oy).
    fillWith: function(ctx, pattern, ox, oy, x, y, w, h) {
      ctx.setTransform(1, 0, 0, 1, ox, oy);
      ctx.fillStyle = pattern;
      ctx.fillRect(x - ox, y - oy, w, h);
      ctx.setTransform(1, 0, 0, 1, 0, 0);
    },
    // The game's own pixels catch up once the frame showing the fills is out and the page
    // has nothing else to do.
    catchUpLater: function(id, e) {
      if (e.idle) return;
      e.idle = true;
      var idle = function() {
        e.idle = false;
        if (VermoPage.elements[id] === e && !VermoPage.busy) Module['_vermo_on_idle'](id);
      };
      requestAnimationFrame(function() {
        if (window.requestIdleCallback) requestIdleCallback(idle);
        else setTimeout(idle, 0);
      });
    },
  },

  vermo_element_new__deps: ['$VermoPage'],
  vermo_element_new: function(id, kind, parent, inset) {
    var e = kind === 1 ? VermoPage.newForm(id, parent) : VermoPage.newControl(id, kind, parent, inset);
    e.id = id;
    VermoPage.elements[id] = e;
  },
  vermo_element_place: function(id, x, y, w, h) {
    var e = VermoPage.elements[id];
    if (!e) return;
    if (e.kind === 1) {
      e.client.style.width = w + 'px';
      e.client.style.height = h + 'px';
      if (e.shown) VermoPage.fitScale();
      return;
    }
    e.x = x; e.y = y; e.w = w; e.h = h;
    var s = e.el.style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
    VermoPage.placeInside(e);
    VermoGrid.place(e);
  },
  vermo_element_visible: function(id, visible) {
    var e = VermoPage.elements[id];
    if (!e) return;
    e.el.style.display = visible ? '' : 'none';
    VermoPage.placeInside(e);
    VermoGrid.place(e);
  },
  vermo_element_remove: function(id) {
    var e = VermoPage.elements[id];
    if (!e) return;
    if (e.kind === 1) {
      if (e.backdrop) {
        e.backdrop.remove();
        VermoDialogs.leave(e);
      }
      if (e.waiter) setTimeout(e.waiter, 0);
    }
    if (e.inside) e.inside.remove();
    if (e.grid) e.grid.el.remove();
    e.el.remove();
    delete VermoPage.elements[id];
  },

  // The form's own polite live region, made with its first news and never drawn.
  vermo_form_announce__deps: ['$VermoPage'],
  vermo_form_announce: function(id, text) {
    var e = VermoPage.elements[id];
    if (!e) return;
    if (!e.news) {
      e.news = document.createElement('div');
      e.news.className = 'vermo-news';
      e.news.setAttribute('aria-live', 'polite');
      e.news.setAttribute('aria-atomic', 'true');
      e.el.appendChild(e.news);
    }
    e.news.textContent = UTF8ToString(text);
  },

  vermo_element_aria__deps: ['$VermoPage'],
  vermo_element_aria: function(id, role, name, value, description) {
    var e = VermoPage.elements[id];
    if (e) VermoPage.accessible(id, e, role, UTF8ToString(name), UTF8ToString(value), UTF8ToString(description));
  },
  vermo_form_caption: function(id, caption) {
    var e = VermoPage.elements[id];
    var text = UTF8ToString(caption);
    e.title.textContent = text;
    e.el.setAttribute('data-caption', text);
    if (!e.owner) document.title = text;
  },
  vermo_form_center: function(id, centre) { VermoPage.elements[id].centre = !!centre; },
  vermo_form_back: function(id, rgb) {
    VermoPage.elements[id].client.style.backgroundColor = '#' + ('00000' + rgb.toString(16)).slice(-6);
  },
  vermo_form_show: function(id, modal) {
    var e = VermoPage.elements[id];
    if (modal && !e.backdrop) e.backdrop = VermoDialogs.backdrop(e.el);
    e.el.style.display = '';
    e.shown = true;
    if (e === VermoPage.mainForm()) VermoPage.fitScale(); else VermoPage.placeForm(e);
    var first = e.focus && VermoPage.elements[e.focus];
    if (modal) {
      // A window with no box of its own to start on holds focus itself.
      e.el.tabIndex = -1;
      VermoDialogs.enter(e, first && first.el);
    }
    if (first && first.el) {
      first.el.focus();
      first.el.select();
    }
  },
  vermo_form_hide: function(id) {
    var e = VermoPage.elements[id];
    if (!e) return;
    e.el.style.display = 'none';
    e.shown = false;
    if (e.backdrop) {
      e.backdrop.remove();
      e.backdrop = null;
      VermoDialogs.leave(e);
    }
    // A wake-up must come from the page, with none of the wasm on the stack.
    if (e.waiter) {
      var waiter = e.waiter;
      e.waiter = null;
      setTimeout(waiter, 0);
    }
  },
  vermo_canvas_present: function(id, ptr, bw, bh, x, y, w, h) {
    var e = VermoPage.elements[id];
    if (!e) return;
    VermoPage.present(e, e.kind === 1 ? e.back : e.el, ptr, bw, bh, x, y, w, h);
  },
  vermo_canvas_fill: function(id, fills, count) {
    var e = VermoPage.elements[id];
    if (e) VermoPage.fill(id, e, e.kind === 1 ? e.back : e.el, fills, count);
  },
  vermo_canvas_cover: function(id, over, under) {
    var e = VermoPage.elements[id];
    if (e) VermoPage.cover(id, e, e.kind === 1 ? e.back : e.el, over, under);
  },

  vermo_label_caption: function(id, caption) {
    var e = VermoPage.elements[id];
    VermoPage.setCaption(e.el, UTF8ToString(caption));
  },
  vermo_label_style: function(id, rgb, family, points, italic, bold, centre, border, transparent) {
    var e = VermoPage.elements[id];
    var s = e.el.style;
    s.color = '#' + ('00000' + rgb.toString(16)).slice(-6);
    var name = UTF8ToString(family);
    s.fontFamily = name ? '"' + (name === 'Arial' ? 'Liberation Sans' : name) + '", "Liberation Sans", sans-serif' : '';
    s.fontSize = points > 0 ? (points * 96 / 72).toFixed(2) + 'px' : '';
    s.fontStyle = italic ? 'italic' : '';
    s.fontWeight = bold ? 'bold' : '';
    s.textAlign = centre ? 'center' : 'left';
    e.el.classList.toggle('bordered', !!border);
    e.el.classList.toggle('transparent', !!transparent);
  },
  vermo_label_measure: function(id, w, h) {
    var el = VermoPage.elements[id].el;
    var s = el.style, width = s.width, height = s.height, display = s.display;
    s.width = 'auto';
    s.height = 'auto';
    s.display = '';
    var box = el.getBoundingClientRect(), k = el.offsetWidth ? box.width / el.offsetWidth : 1;
    HEAP32[w >> 2] = Math.ceil(box.width / (k || 1));
    HEAP32[h >> 2] = Math.ceil(box.height / (k || 1));
    s.width = width;
    s.height = height;
    s.display = display;
  },

  vermo_textbox_text: function(id) {
    var text = VermoPage.elements[id].el.value;
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },
  vermo_textbox_set: function(id, text) { VermoPage.elements[id].el.value = UTF8ToString(text); },
  vermo_textbox_focus: function(id) {
    var e = VermoPage.elements[id];
    var form = VermoPage.formOf(id);
    if (form) form.focus = id;
    e.el.focus();
    e.el.select();
  },

  vermo_timer_start: function(id, ms) {
    if (VermoPage.test()) {
      VermoPage.timers[id] = {id: id, every: Math.max(1, ms), due: VermoPage.clock + Math.max(1, ms)};
      return;
    }
    VermoPage.timers[id] = setInterval(function() { Module['_vermo_on_tick'](id); }, ms);
  },
  vermo_timer_stop: function(id) {
    if (!VermoPage.test()) clearInterval(VermoPage.timers[id]);
    delete VermoPage.timers[id];
  },

  vermo_work_area: function(w, h) {
    var room = VermoPage.room();
    HEAP32[w >> 2] = room.w;
    HEAP32[h >> 2] = room.h;
  },

  vermo_report: function(line) { console.error(UTF8ToString(line)); },

  vermo_end: function() {
    VermoMenus.closeMenu();
    VermoPage.desk().textContent = '';
    Object.keys(VermoPage.timers).forEach(function(id) {
      if (!VermoPage.test()) clearInterval(VermoPage.timers[id]);
    });
    VermoPage.timers = {};
    VermoPage.waits = [];
    VermoPage.line('Игра окончена.', true);
  },

  vermo_test_rnd: function(out, capacity) {
    if (!VermoPage.test()) return 0;
    var given = new URLSearchParams(location.search).get('rnd');
    if (!given) return 0;
    var values = given.split(',').map(Number).filter(function(v) { return v >= 0 && v < 1; });
    var n = Math.min(values.length, capacity);
    for (var k = 0; k < n; ++k) HEAPF64[(out >> 3) + k] = values[k];
    return n;
  },
});
