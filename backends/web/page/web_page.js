// The page's half of the web backend, linked into vermo.js as an emscripten library: the
// elements the C++ half asks for (backends/web/web_page.h), and the page's events turned into
// calls of the wasm's exports. The elements and hooks are listed in backends/web/README.md.
//
// Keys a browser may keep for itself: F1 (help in some browsers), F3 (find again) and Alt with
// a letter (the browser's own menus) are taken by the page where the browser lets it; F12 opens
// the developer tools in most browsers all the same. The menu reaches every command.

mergeInto(LibraryManager.library, {
  $VermoPage__postset: 'addOnPostRun(function() { VermoPage.start(); });',
  $VermoPage: {
    elements: {},      // id -> {kind, el, ...}
    pressed: {},       // mouse button -> id of the element that had its press
    timers: {},        // id -> interval handle (or true in the test build)
    waits: [],         // the test build's one-time waits, run at the tests' next tick
    locks: {},         // name -> release
    hiding: false,
    busy: false,       // a save waits for the lock: no input reaches the game meanwhile
    storageSaid: false,
    openMenu: null,
    scale: 1,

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
    storageProblem: function() {
      if (VermoPage.storageSaid) return;
      VermoPage.storageSaid = true;
      VermoPage.line('Лучшие времена не сохранятся: браузер не даёт этой странице хранить данные.');
    },

    start: function() {
      try {
        localStorage.setItem('vermo/probe', '1');
        localStorage.removeItem('vermo/probe');
      } catch (e) {
        VermoPage.storageProblem();
      }
      VermoPage.fitScale();
      document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('mouseup', VermoPage.mouseUp, true);
      document.addEventListener('keydown', VermoPage.key, true);
      document.addEventListener('mousedown', function(e) {
        if (VermoPage.openMenu && !e.target.closest('.vermo-menu, .vermo-menu-title')) VermoPage.closeMenu();
      }, true);
      window.addEventListener('resize', VermoPage.fitScale);
      window.addEventListener('pagehide', VermoPage.hide);
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') VermoPage.hide();
      });
      if (VermoPage.test()) {
        window['vermoTest'] = {
          'tick': function() {
            var due = VermoPage.waits;
            VermoPage.waits = [];
            due.forEach(function(fn) { fn(); });
            Object.keys(VermoPage.timers).forEach(function(id) { Module['_vermo_on_tick'](+id); });
          },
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

    // Whole device pixels per picture pixel: the ratio rounded down, at least 1.
    fitScale: function() {
      var ratio = window.devicePixelRatio || 1;
      VermoPage.scale = Math.max(1, Math.floor(ratio));
      // Scaled as one picture from the corner, so every place stays on whole screen pixels (a
      // zoom would lay out each element anew and round some of them by a fraction).
      var k = VermoPage.scale / ratio, desk = VermoPage.desk().style;
      desk.transform = k === 1 ? '' : 'scale(' + k + ')';
      desk.transformOrigin = '0 0';
      desk.width = k === 1 ? '' : (100 / k) + '%';
      desk.height = k === 1 ? '' : 'calc((100vh - 24px) / ' + k + ')';
      VermoPage.placeAll();
      // A change of ratio (another screen, the browser's zoom) fires no resize everywhere.
      matchMedia('(resolution: ' + ratio + 'dppx)').addEventListener('change', VermoPage.fitScale, {once: true});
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
      if (owner && owner.shown) {
        var o = VermoPage.size(owner);
        // Centred over its owner, or where a desktop puts a new window: a step down its owner's
        // title bar from its corner.
        x = form.centre ? owner.x + Math.floor((o.w - s.w) / 2) : owner.x + 25;
        y = form.centre ? owner.y + Math.floor((o.h - s.h) / 2) : owner.y + 25;
        x = Math.max(0, Math.min(x, room.w - s.w));
        y = Math.max(0, Math.min(y, room.h - s.h));
      } else {
        x = Math.max(0, Math.floor((room.w - s.w) / 2));
        y = Math.max(0, Math.floor((room.h - s.h) / 2));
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

    // ARIA for what the game says of an element (VermoRole of web_page.h). A canvas has no text,
    // so a number it shows is read with its name. The mines left are a polite live region whose
    // content, the canvas's fallback text (never drawn), changes with the number, so a change
    // is announced; the time is only read.
    ariaRoles: [null, null, 'region', 'dialog', 'button', 'status', 'timer', 'img', 'img'],
    accessible: function(id, e, role, name, value, description) {
      var el = e.el;
      var set = function(attribute, text) {
        if (text) el.setAttribute(attribute, text); else el.removeAttribute(attribute);
      };
      set('aria-hidden', role === 1 ? 'true' : '');
      set('role', VermoPage.ariaRoles[role]);
      var number = role >= 5 && role <= 7;
      // A label reads its own text; a window, a box and the game's own roles take the name.
      if (role !== 0 || e.kind === 1 || e.kind === 4) set('aria-label', number && value ? name + ': ' + value : name);
      set('aria-description', description);
      set('aria-modal', role === 3 ? 'true' : '');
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
        el.textContent = value ? name + ': ' + value : name;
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
        el.addEventListener('mousedown', function(ev) { VermoPage.mouseDown(id, ev); });
        el.addEventListener('pointerdown', function(ev) { VermoPage.touchDown(id, ev); });
      }
      return e;
    },

    buttonCode: function(button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; },
    shiftCode: function(ev) { return (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0); },
    // Where the pointer is, in pixels of scale 1 from the element's corner.
    at: function(id, ev) {
      var e = VermoPage.elements[id];
      var r = e.el.getBoundingClientRect();
      var kx = e.w > 0 ? r.width / e.w : 1, ky = e.h > 0 ? r.height / e.h : 1;
      return {x: (ev.clientX - r.left) / (kx || 1), y: (ev.clientY - r.top) / (ky || 1)};
    },
    mouseDown: function(id, ev) {
      var button = VermoPage.buttonCode(ev.button);
      if (!button || VermoPage.busy) return;
      ev.preventDefault();
      VermoPage.closeMenu();
      VermoPage.pressed[button] = id;
      var p = VermoPage.at(id, ev);
      Module['_vermo_on_mouse'](id, 1, button, VermoPage.shiftCode(ev), p.x, p.y);
    },
    // The release goes to the element that had the press, wherever the pointer is now.
    mouseUp: function(ev) {
      var button = VermoPage.buttonCode(ev.button);
      var id = VermoPage.pressed[button];
      if (!button || id === undefined) return;
      delete VermoPage.pressed[button];
      if (!VermoPage.elements[id] || VermoPage.busy) return;
      var p = VermoPage.at(id, ev);
      Module['_vermo_on_mouse'](id, 0, button, VermoPage.shiftCode(ev), p.x, p.y);
    },
    // A tap is the left button; a press held still for half a second is the right one. The
    // press shows at once, as the mouse's does.
    touchDown: function(id, ev) {
      if (ev.pointerType === 'mouse' || VermoPage.busy) return;
      ev.preventDefault();
      var el = VermoPage.elements[id].el;
      el.setPointerCapture(ev.pointerId);
      var start = VermoPage.at(id, ev);
      var held = false;
      // The game takes a release only of the button it saw pressed: the hold presses the right.
      var cancel = VermoPage.later(500, function() {
        if (!VermoPage.elements[id] || VermoPage.busy) return;
        held = true;
        Module['_vermo_on_mouse'](id, 1, 2, 0, start.x, start.y);
      });
      Module['_vermo_on_mouse'](id, 1, 1, 0, start.x, start.y);
      var move = function(mv) {
        if (mv.pointerId !== ev.pointerId) return;
        var p = VermoPage.at(id, mv);
        if (Math.abs(p.x - start.x) > 8 || Math.abs(p.y - start.y) > 8) cancel();
      };
      var up = function(upEv) {
        if (upEv.pointerId !== ev.pointerId) return;
        cancel();
        el.removeEventListener('pointermove', move);
        el.removeEventListener('pointerup', up);
        el.removeEventListener('pointercancel', up);
        if (!VermoPage.elements[id]) return;
        var p = VermoPage.at(id, upEv);
        Module['_vermo_on_mouse'](id, 0, held ? 2 : 1, 0, p.x, p.y);
      };
      el.addEventListener('pointermove', move);
      el.addEventListener('pointerup', up);
      el.addEventListener('pointercancel', up);
    },

    // Runs fn once after ms; returns what cancels it. The test build waits for the tests' tick.
    later: function(ms, fn) {
      if (!VermoPage.test()) {
        var handle = setTimeout(fn, ms);
        return function() { clearTimeout(handle); };
      }
      VermoPage.waits.push(fn);
      return function() { VermoPage.waits = VermoPage.waits.filter(function(f) { return f !== fn; }); };
    },

    modalOpen: function() { return !!document.querySelector('.vermo-backdrop'); },
    mainForm: function() {
      var found = null;
      Object.keys(VermoPage.elements).forEach(function(id) {
        var e = VermoPage.elements[id];
        if (e.kind === 1 && !e.owner && e.menubar && !found) found = e;
      });
      return found;
    },
    key: function(ev) {
      var main = VermoPage.mainForm();
      if (!main || !main.shown || VermoPage.busy) return;
      if (VermoPage.modalOpen()) {
        if (ev.key === 'Tab') VermoPage.tab(ev);
        return;
      }
      var keyNumber = {F1: 1, F3: 3, F12: 12}[ev.key];
      if (keyNumber) {
        var item = main.items.find(function(i) { return i.shortcut === keyNumber; });
        if (item) {
          ev.preventDefault();
          VermoPage.closeMenu();
          Module['_vermo_on_menu'](item.id);
        }
        return;
      }
      if (ev.key === 'Escape' && VermoPage.openMenu) {
        ev.preventDefault();
        VermoPage.closeMenu();
        return;
      }
      if (ev.altKey && ev.key.length === 1) {
        var letter = ev.key.toLowerCase();
        var title = main.items.find(function(i) {
          return !i.parent && i.access && (i.access === letter || VermoPage.sameKey(i.access, ev.code));
        });
        if (title) {
          ev.preventDefault();
          VermoPage.titleClicked(title);
        }
      }
    },
    // The Russian layout's letter on the key a Latin layout reports: Alt+И is Alt+B there.
    sameKey: function(letter, code) {
      var russian = {'KeyB': 'и', 'KeyK': 'л', 'Slash': '?', 'Digit7': '?', 'KeyG': 'п', 'KeyY': 'н'};
      return russian[code] === letter;
    },
    tab: function(ev) {
      var form = document.querySelector('.vermo-backdrop + .vermo-form') || null;
      var boxes = form ? Array.from(form.querySelectorAll('.vermo-textbox')) : [];
      if (!boxes.length) return;
      ev.preventDefault();
      var at = boxes.indexOf(document.activeElement);
      var next = boxes[(at + (ev.shiftKey ? boxes.length - 1 : 1)) % boxes.length];
      next.focus();
      next.select();
    },

    addMenu: function(id, formId, parent, caption, shortcut) {
      var form = VermoPage.elements[formId];
      if (!form.menubar) {
        form.menubar = document.createElement('div');
        form.menubar.className = 'vermo-menubar';
        form.el.insertBefore(form.menubar, form.client);
      }
      var item = {id: id, parent: parent, shortcut: shortcut, checked: false, access: ''};
      if (!parent) {
        item.el = document.createElement('div');
        item.el.className = 'vermo-menu-title';
        item.access = VermoPage.setCaption(item.el, caption);
        item.el.addEventListener('mousedown', function(ev) {
          if (ev.button !== 0) return;
          ev.preventDefault();
          VermoPage.titleClicked(item);
        });
        form.menubar.appendChild(item.el);
      } else {
        var owner = form.items.find(function(i) { return i.id === parent; });
        if (!owner.menu) {
          owner.menu = document.createElement('div');
          owner.menu.className = 'vermo-menu';
          owner.menu.style.display = 'none';
          form.el.appendChild(owner.menu);
        }
        if (caption === '-') {
          item.el = document.createElement('div');
          item.el.className = 'vermo-separator';
        } else {
          item.el = document.createElement('div');
          item.el.className = 'vermo-menu-item';
          var check = document.createElement('span');
          check.className = 'vermo-check';
          var text = document.createElement('span');
          text.className = 'vermo-menu-text';
          item.access = VermoPage.setCaption(text, caption);
          var key = document.createElement('span');
          key.className = 'vermo-shortcut';
          key.textContent = shortcut ? 'F' + shortcut : '';
          item.el.appendChild(check);
          item.el.appendChild(text);
          item.el.appendChild(key);
          item.el.addEventListener('mouseup', function(ev) {
            if (ev.button !== 0 || VermoPage.busy) return;
            VermoPage.closeMenu();
            Module['_vermo_on_menu'](id);
          });
        }
        owner.menu.appendChild(item.el);
      }
      form.items.push(item);
      return item;
    },
    titleClicked: function(item) {
      if (VermoPage.busy) return;
      var wasOpen = VermoPage.openMenu === item;
      VermoPage.closeMenu();
      if (!item.menu) {
        Module['_vermo_on_menu'](item.id);
        return;
      }
      if (wasOpen) return;
      item.el.classList.add('open');
      item.menu.style.display = 'block';
      item.menu.style.left = item.el.offsetLeft + 'px';
      item.menu.style.top = (item.el.offsetTop + item.el.offsetHeight) + 'px';
      VermoPage.openMenu = item;
    },
    closeMenu: function() {
      var item = VermoPage.openMenu;
      if (!item) return;
      item.el.classList.remove('open');
      item.menu.style.display = 'none';
      VermoPage.openMenu = null;
    },

    present: function(e, canvas, ptr, bw, bh, x, y, w, h) {
      var whole = false;
      if (canvas.width !== bw || canvas.height !== bh) {
        canvas.width = bw;
        canvas.height = bh;
        whole = true;
      }
      if (bw === 0 || bh === 0) return;
      var ctx = e.ctx && e.ctxCanvas === canvas ? e.ctx : (e.ctx = canvas.getContext('2d'));
      e.ctxCanvas = canvas;
      var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, bw * bh * 4), bw, bh);
      if (whole) ctx.putImageData(data, 0, 0);
      else ctx.putImageData(data, 0, 0, x, y, w, h);
    },

    box: function(text, title, done) {
      var finish = function() {
        backdrop.remove();
        form.el.remove();
        done();
      };
      var form = VermoPage.newForm(0, 0, finish);
      form.el.classList.add('vermo-msgbox');
      form.el.setAttribute('data-caption', title);
      form.title.textContent = title;
      form.client.removeChild(form.back);
      var body = document.createElement('div');
      body.className = 'vermo-msgbox-body';
      var icon = document.createElement('span');
      icon.className = 'vermo-msgbox-icon';
      icon.textContent = 'i';
      var words = document.createElement('div');
      words.className = 'vermo-msgbox-text';
      words.textContent = text.replace(/\r\n/g, '\n');
      body.appendChild(icon);
      body.appendChild(words);
      var ok = document.createElement('button');
      ok.className = 'vermo-ok';
      ok.textContent = 'OK';
      ok.addEventListener('click', finish);
      form.client.appendChild(body);
      form.client.appendChild(ok);
      var backdrop = VermoPage.backdrop(form.el);
      form.el.style.display = '';
      var main = VermoPage.mainForm();
      if (main && main.shown) {
        var o = VermoPage.size(main), s = VermoPage.size(form);
        form.el.style.left = Math.max(0, main.x + Math.floor((o.w - s.w) / 2)) + 'px';
        form.el.style.top = Math.max(0, main.y + Math.floor((o.h - s.h) / 2)) + 'px';
      }
      ok.focus();
    },
    backdrop: function(before) {
      var backdrop = document.createElement('div');
      backdrop.className = 'vermo-backdrop';
      before.before(backdrop);
      return backdrop;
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
      if (e.shown) VermoPage.placeForm(e);
      return;
    }
    e.x = x; e.y = y; e.w = w; e.h = h;
    var s = e.el.style;
    s.left = x + 'px';
    s.top = y + 'px';
    s.width = w + 'px';
    s.height = h + 'px';
    VermoPage.placeInside(e);
  },
  vermo_element_visible: function(id, visible) {
    var e = VermoPage.elements[id];
    if (!e) return;
    e.el.style.display = visible ? '' : 'none';
    VermoPage.placeInside(e);
  },
  vermo_element_remove: function(id) {
    var e = VermoPage.elements[id];
    if (!e) return;
    if (e.kind === 1) {
      if (e.backdrop) e.backdrop.remove();
      if (e.waiter) setTimeout(e.waiter, 0);
    }
    if (e.inside) e.inside.remove();
    e.el.remove();
    delete VermoPage.elements[id];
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
    if (modal && !e.backdrop) e.backdrop = VermoPage.backdrop(e.el);
    e.el.style.display = '';
    e.shown = true;
    VermoPage.placeForm(e);
    var first = e.el.querySelector('.vermo-textbox:focus') || (e.focus && VermoPage.elements[e.focus]);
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
    }
    // A wake-up must come from the page, with none of the wasm on the stack.
    if (e.waiter) {
      var waiter = e.waiter;
      e.waiter = null;
      setTimeout(waiter, 0);
    }
  },
  vermo_form_wait: function(id) {
    Asyncify.handleSleep(function(wakeUp) {
      var e = VermoPage.elements[id];
      if (!e || !e.shown) {
        wakeUp();
        return;
      }
      e.waiter = wakeUp;
    });
  },

  vermo_canvas_present: function(id, ptr, bw, bh, x, y, w, h) {
    var e = VermoPage.elements[id];
    if (!e) return;
    VermoPage.present(e, e.kind === 1 ? e.back : e.el, ptr, bw, bh, x, y, w, h);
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

  vermo_menu_add: function(id, form, parent, caption, shortcut) {
    VermoPage.addMenu(id, form, parent, UTF8ToString(caption), shortcut);
  },
  vermo_menu_checked: function(id, checked) {
    Object.keys(VermoPage.elements).forEach(function(f) {
      var form = VermoPage.elements[f];
      if (form.kind !== 1) return;
      form.items.forEach(function(i) {
        if (i.id === id) i.el.classList.toggle('checked', !!checked);
      });
    });
  },

  vermo_msgbox: function(text, title) {
    var words = UTF8ToString(text), caption = UTF8ToString(title);
    Asyncify.handleSleep(function(wakeUp) { VermoPage.box(words, caption, wakeUp); });
  },

  vermo_timer_start: function(id, ms) {
    if (VermoPage.test()) {
      VermoPage.timers[id] = true;
      return;
    }
    VermoPage.timers[id] = setInterval(function() { Module['_vermo_on_tick'](id); }, ms);
  },
  vermo_timer_stop: function(id) {
    if (VermoPage.timers[id] !== true) clearInterval(VermoPage.timers[id]);
    delete VermoPage.timers[id];
  },

  vermo_work_area: function(w, h) {
    var room = VermoPage.room();
    HEAP32[w >> 2] = room.w;
    HEAP32[h >> 2] = room.h;
  },

  vermo_storage_get: function(key, length) {
    var value = null;
    try {
      value = localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      VermoPage.storageProblem();
    }
    if (value === null || !/^([0-9a-f]{2})*$/.test(value)) return 0;
    var n = value.length / 2;
    var ptr = _malloc(Math.max(1, n));
    for (var k = 0; k < n; ++k) HEAPU8[ptr + k] = parseInt(value.substr(2 * k, 2), 16);
    HEAP32[length >> 2] = n;
    return ptr;
  },
  vermo_storage_set: function(key, bytes, length) {
    var hex = '';
    for (var k = 0; k < length; ++k) hex += ('0' + HEAPU8[bytes + k].toString(16)).slice(-2);
    try {
      localStorage.setItem(UTF8ToString(key), hex);
      return 1;
    } catch (e) {
      VermoPage.storageProblem();
      return 0;
    }
  },

  // Asks for the lock without queueing for it: the browser tells at once whether it is free.
  // Not while the page is being hidden (it may be gone before the answer), nor while another
  // handler already waits: the bytes are then written unlocked, still merged.
  vermo_lock_try: function(name) {
    var key = UTF8ToString(name);
    var resuming = Asyncify.state === Asyncify.State.Rewinding;
    if (!resuming && (!navigator.locks || VermoPage.hiding || Asyncify.currData)) return 3;
    return Asyncify.handleSleep(function(wakeUp) {
      var answered = false;
      var answer = function(result) {
        if (answered) return;
        answered = true;
        VermoPage.busy = false;
        wakeUp(result);
      };
      VermoPage.busy = true;
      navigator.locks.request(key, {mode: 'exclusive', ifAvailable: true}, function(lock) {
        if (!lock) {
          answer(2);
          return undefined;
        }
        return new Promise(function(release) {
          VermoPage.locks[key] = release;
          answer(1);
        });
      }).catch(function() { answer(3); });
    });
  },
  vermo_pause: function(ms) {
    var resuming = Asyncify.state === Asyncify.State.Rewinding;
    if (!resuming && (VermoPage.hiding || Asyncify.currData)) return ms;
    return Asyncify.handleSleep(function(wakeUp) {
      var start = performance.now();
      VermoPage.busy = true;
      setTimeout(function() {
        VermoPage.busy = false;
        wakeUp(Math.round(performance.now() - start));
      }, ms);
    });
  },
  vermo_lock_release: function(name) {
    var key = UTF8ToString(name);
    var release = VermoPage.locks[key];
    delete VermoPage.locks[key];
    if (release) release();
  },

  vermo_report: function(line) { console.error(UTF8ToString(line)); },

  vermo_end: function() {
    VermoPage.closeMenu();
    VermoPage.desk().textContent = '';
    Object.keys(VermoPage.timers).forEach(function(id) {
      if (VermoPage.timers[id] !== true) clearInterval(VermoPage.timers[id]);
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
