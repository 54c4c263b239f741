// Modal windows: the backdrop that keeps the windows under one from the mouse, the message box,
// Tab between a dialog's boxes, and the wait of a handler until its window closes.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoDialogs: {
    modalOpen: function() { return !!document.querySelector('.vermo-backdrop'); },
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
      var backdrop = VermoDialogs.backdrop(form.el);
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
