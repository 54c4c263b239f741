// Modal windows: the backdrop that keeps the windows under one from the mouse, the message box,
// the keys inside a modal window (Tab kept among its controls, Escape closing a message box as
// the desktop's does, the game's shortcuts kept from the page and the browser), focus taken in
// and given back, and the wait of a handler until its window closes.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoDialogs: {
    modalOpen: function() { return !!document.querySelector('.vermo-backdrop'); },
    // The window on top: the last of those a backdrop stands before.
    top: function() {
      var all = document.querySelectorAll('.vermo-backdrop + .vermo-form');
      return all.length ? all[all.length - 1] : null;
    },
    // What Tab walks in a window: its boxes or its OK, then its close box.
    stops: function(form) {
      return Array.from(form.querySelectorAll('.vermo-textbox, .vermo-ok, .vermo-close')).filter(function(el) {
        return el.offsetParent !== null;
      }).sort(function(a, b) {
        return (a.classList.contains('vermo-close') ? 1 : 0) - (b.classList.contains('vermo-close') ? 1 : 0);
      });
    },
    key: function(ev) {
      var form = VermoDialogs.top();
      // A backdrop with no window after it is a message still opening: its keys are its own.
      if (!form) {
        ev.preventDefault();
        return;
      }
      if (ev.key === 'F1' || ev.key === 'F3') {
        ev.preventDefault();
      } else if (ev.key === 'Tab') {
        var stops = VermoDialogs.stops(form);
        ev.preventDefault();
        if (!stops.length) return;
        var at = stops.indexOf(document.activeElement);
        var next = at < 0 ? stops[ev.shiftKey ? stops.length - 1 : 0]
                          : stops[(at + (ev.shiftKey ? stops.length - 1 : 1)) % stops.length];
        next.focus();
        if (next.select) next.select();
      } else if (ev.key === 'Escape' && form.classList.contains('vermo-msgbox')) {
        ev.preventDefault();
        form.querySelector('.vermo-ok').click();
      }
    },
    // Focus into a window as it opens; `returnFocus` is what had it, given back when the window closes.
    enter: function(record, first) {
      record.returnFocus = document.activeElement;
      (first || record.el).focus();
    },
    leave: function(record) {
      var back = record.returnFocus;
      record.returnFocus = null;
      if (!back) return;
      if (back !== document.body && back.isConnected) back.focus();
      else if (record.el.contains(document.activeElement)) document.activeElement.blur();
    },

    boxes: 0,
    // A message that follows a change of a canvas opens in the frame after the one that shows the
    // change, which its layout would hold up; its backdrop keeps the windows from input meanwhile.
    box: function(text, title, done) {
      var backdrop = VermoDialogs.backdrop(null);
      var open = function() { VermoDialogs.open(backdrop, text, title, done); };
      // A hidden page draws no frame to wait for.
      if (!VermoPage.drawn || document.hidden) return open();
      // The next frame is asked for only once that frame is out, so nothing runs ahead of it.
      requestAnimationFrame(function() {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { requestAnimationFrame(open); };
        channel.port2.postMessage(0);
      });
    },
    open: function(backdrop, text, title, done) {
      var finish = function() {
        backdrop.remove();
        form.el.remove();
        VermoDialogs.leave(form);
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
      // Read whole as it opens: an alert whose text describes it.
      words.id = 'vermo-msgbox-text-' + (++VermoDialogs.boxes);
      form.el.setAttribute('role', 'alertdialog');
      form.el.setAttribute('aria-modal', 'true');
      form.el.setAttribute('aria-describedby', words.id);
      body.appendChild(icon);
      body.appendChild(words);
      var ok = document.createElement('button');
      ok.className = 'vermo-ok';
      ok.textContent = 'OK';
      ok.addEventListener('click', finish);
      form.client.appendChild(body);
      form.client.appendChild(ok);
      backdrop.after(form.el);
      form.el.style.display = '';
      var main = VermoPage.mainForm();
      if (main && main.shown) {
        var o = VermoPage.size(main), s = VermoPage.size(form);
        form.el.style.left = Math.max(0, main.x + Math.floor((o.w - s.w) / 2)) + 'px';
        form.el.style.top = Math.max(0, main.y + Math.floor((o.h - s.h) / 2)) + 'px';
      }
      VermoDialogs.enter(form, ok);
    },
    // Before the window it keeps input for, or last in the desk for a window still to come.
    backdrop: function(before) {
      var backdrop = document.createElement('div');
      backdrop.className = 'vermo-backdrop';
      if (before) before.before(backdrop);
      else VermoPage.desk().appendChild(backdrop);
      return backdrop;
    },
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

  vermo_msgbox: function(text, title) {
    var words = UTF8ToString(text), caption = UTF8ToString(title);
    Asyncify.handleSleep(function(wakeUp) { VermoDialogs.box(words, caption, wakeUp); });
  },
});
