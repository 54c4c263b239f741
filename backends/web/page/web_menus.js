// The menu bar of the page's main window: titles with their access letters, popups of items
// with their check marks and shortcuts, one popup open at a time. The keyboard walks it as a
// menu bar does: one title in the Tab order, the arrows between titles and items, Enter or
// Space or an item's letter to choose, Escape to step back out.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoMenus: {
    openMenu: null,
    // What had focus before a key brought it to the bar: it gets it back when the bar is left.
    before: null,
    // The Russian layout's letter on the key a Latin layout reports: Alt+И is Alt+B there.
    sameKey: function(letter, code) {
      var russian = {'KeyB': 'и', 'KeyK': 'л', 'Slash': '?', 'Digit7': '?', 'KeyG': 'п', 'KeyY': 'н',
                     'BracketLeft': 'х'};
      return russian[code] === letter;
    },
    // Whether a key is the given access letter, in either layout.
    isLetter: function(access, ev) {
      return !!access && (ev.key.toLowerCase() === access || VermoMenus.sameKey(access, ev.code));
    },
    addMenu: function(id, formId, parent, caption, shortcut) {
      var form = VermoPage.elements[formId];
      if (!form.menubar) {
        form.menubar = document.createElement('div');
        form.menubar.className = 'vermo-menubar';
        form.menubar.setAttribute('role', 'menubar');
        form.el.insertBefore(form.menubar, form.client);
      }
      var item = {id: id, parent: parent, shortcut: shortcut, checked: false, access: '', form: form};
      if (!parent) {
        item.el = document.createElement('div');
        item.el.className = 'vermo-menu-title';
        item.el.id = 'vermo-menu-' + id;
        item.el.setAttribute('role', 'menuitem');
        // The bar's first title is its one stop in the Tab order.
        item.el.tabIndex = form.menubar.children.length ? -1 : 0;
        item.access = VermoPage.setCaption(item.el, caption);
        item.el.addEventListener('mousedown', function(ev) {
          if (ev.button !== 0) return;
          ev.preventDefault();
          VermoMenus.titleClicked(item);
        });
        form.menubar.appendChild(item.el);
      } else {
        var owner = form.items.find(function(i) { return i.id === parent; });
        if (!owner.menu) {
          owner.menu = document.createElement('div');
          owner.menu.className = 'vermo-menu';
          owner.menu.setAttribute('role', 'menu');
          owner.menu.setAttribute('aria-labelledby', owner.el.id);
          owner.menu.style.display = 'none';
          // A click in a menu leaves focus where it was, as on the desktop.
          owner.menu.addEventListener('mousedown', function(ev) { ev.preventDefault(); });
          owner.el.setAttribute('aria-haspopup', 'menu');
          owner.el.setAttribute('aria-expanded', 'false');
          form.el.appendChild(owner.menu);
        }
        if (caption === '-') {
          item.el = document.createElement('div');
          item.el.className = 'vermo-separator';
          item.el.setAttribute('role', 'separator');
        } else {
          item.el = document.createElement('div');
          item.el.className = 'vermo-menu-item';
          item.el.setAttribute('role', 'menuitem');
          item.el.tabIndex = -1;
          // The mark and the key are drawn; a tool reads the checked state and the shortcut.
          var check = document.createElement('span');
          check.className = 'vermo-check';
          check.setAttribute('aria-hidden', 'true');
          var text = document.createElement('span');
          text.className = 'vermo-menu-text';
          item.access = VermoPage.setCaption(text, caption);
          var key = document.createElement('span');
          key.className = 'vermo-shortcut';
          key.setAttribute('aria-hidden', 'true');
          key.textContent = shortcut ? 'F' + shortcut : '';
          if (shortcut) item.el.setAttribute('aria-keyshortcuts', 'F' + shortcut);
          item.el.appendChild(check);
          item.el.appendChild(text);
          item.el.appendChild(key);
          item.el.addEventListener('mouseup', function(ev) {
            if (ev.button !== 0 || VermoPage.busy) return;
            VermoMenus.closeMenu();
            Module['_vermo_on_menu'](id);
          });
          // The pointer takes the keyboard's place in a menu the keyboard walks.
          item.el.addEventListener('mouseenter', function() {
            if (owner.menu.contains(document.activeElement)) item.el.focus();
          });
        }
        owner.menu.appendChild(item.el);
      }
      form.items.push(item);
      return item;
    },
    titleClicked: function(item) {
      if (VermoPage.busy) return;
      var wasOpen = VermoMenus.openMenu === item;
      VermoMenus.closeMenu();
      if (!item.menu) {
        Module['_vermo_on_menu'](item.id);
        return;
      }
      if (!wasOpen) VermoMenus.open(item);
    },
    open: function(item) {
      item.el.classList.add('open');
      item.el.setAttribute('aria-expanded', 'true');
      item.menu.style.display = 'block';
      item.menu.style.left = item.el.offsetLeft + 'px';
      item.menu.style.top = (item.el.offsetTop + item.el.offsetHeight) + 'px';
      VermoMenus.openMenu = item;
    },
    closeMenu: function() {
      var item = VermoMenus.openMenu;
      if (!item) return;
      var hadFocus = item.menu.contains(document.activeElement);
      item.el.classList.remove('open');
      item.el.setAttribute('aria-expanded', 'false');
      item.menu.style.display = 'none';
      VermoMenus.openMenu = null;
      // Focus never stays on an item out of sight.
      if (hadFocus) VermoMenus.focusTitle(item);
    },

    titles: function(form) { return form.items.filter(function(i) { return !i.parent; }); },
    choices: function(title) {
      return title.form.items.filter(function(i) { return i.parent === title.id && i.el.getAttribute('role') !== 'separator'; });
    },
    // Roving focus: the title that has it is the bar's one stop in the Tab order.
    focusTitle: function(title) {
      VermoMenus.titles(title.form).forEach(function(t) { t.el.tabIndex = t === title ? 0 : -1; });
      title.el.focus();
    },
    // Focus comes to the bar from elsewhere: what had it gets it back when the bar is left.
    enterBar: function(form) {
      if (!form.menubar.contains(document.activeElement) && !VermoMenus.openMenu) {
        VermoMenus.before = document.activeElement;
      }
    },
    leaveBar: function() {
      var before = VermoMenus.before;
      VermoMenus.before = null;
      VermoMenus.closeMenu();
      if (before && before !== document.body && before.isConnected) before.focus();
      else if (document.activeElement) document.activeElement.blur();
    },
    // Opens a title's menu with its first (or last) item focused, or runs a title's command.
    openByKey: function(title, last) {
      if (!title.menu) {
        VermoMenus.closeMenu();
        VermoMenus.focusTitle(title);
        return;
      }
      if (VermoMenus.openMenu !== title) {
        VermoMenus.closeMenu();
        VermoMenus.open(title);
      }
      var all = VermoMenus.choices(title);
      all[last ? all.length - 1 : 0].el.focus();
    },
    choose: function(item) {
      var title = item.form.items.find(function(i) { return i.id === item.parent; }) || item;
      var before = VermoMenus.before;
      VermoMenus.closeMenu();
      // Back where the player was before the bar, or on the title the player came to by Tab.
      if (before) VermoMenus.leaveBar();
      else VermoMenus.focusTitle(title);
      Module['_vermo_on_menu'](item.id);
    },

    // Alt with a title's letter, from anywhere in the main window.
    altKey: function(form, ev) {
      var title = VermoMenus.titles(form).find(function(i) { return VermoMenus.isLetter(i.access, ev); });
      if (!title) return false;
      ev.preventDefault();
      if (!title.menu) {
        VermoMenus.closeMenu();
        Module['_vermo_on_menu'](title.id);
        return true;
      }
      VermoMenus.enterBar(form);
      if (VermoMenus.openMenu === title) VermoMenus.leaveBar();
      else VermoMenus.openByKey(title, false);
      return true;
    },
    // A key while a menu is open or a title has focus; true when the key was the menu's.
    key: function(form, ev) {
      var open = VermoMenus.openMenu;
      var focused = form.items.find(function(i) { return i.el === document.activeElement; });
      var title = open || (focused && !focused.parent ? focused : null);
      if (!title) return false;
      var titles = VermoMenus.titles(form);
      var step = function(list, at, by) { return list[(at + by + list.length) % list.length]; };
      var key = ev.key;
      if (ev.altKey || ev.ctrlKey || ev.metaKey) return false;
      if (open) {
        var all = VermoMenus.choices(open);
        var at = all.findIndex(function(i) { return i.el === document.activeElement; });
        var letter = all.find(function(i) { return VermoMenus.isLetter(i.access, ev); });
        if (key === 'ArrowDown' || key === 'ArrowUp') {
          var down = key === 'ArrowDown';
          (at < 0 ? all[down ? 0 : all.length - 1] : step(all, at, down ? 1 : -1)).el.focus();
        } else if (key === 'Home' || key === 'End') {
          all[key === 'Home' ? 0 : all.length - 1].el.focus();
        } else if (key === 'ArrowRight' || key === 'ArrowLeft') {
          var next = step(titles, titles.indexOf(open), key === 'ArrowRight' ? 1 : -1);
          if (open.menu.contains(document.activeElement) || next.menu) VermoMenus.openByKey(next, false);
          else VermoMenus.closeMenu();
        } else if ((key === 'Enter' || key === ' ') && at >= 0) {
          VermoMenus.choose(all[at]);
        } else if (letter) {
          VermoMenus.choose(letter);
        } else if (key === 'Escape') {
          var inMenu = open.menu.contains(document.activeElement) || open.el === document.activeElement;
          VermoMenus.closeMenu();
          // A menu the mouse opened closes and leaves focus where it was.
          if (inMenu) VermoMenus.focusTitle(open);
        } else if (key === 'Tab') {
          // On to the next stop after the bar, as from its title.
          VermoMenus.closeMenu();
          VermoMenus.before = null;
          return false;
        } else {
          return false;
        }
        ev.preventDefault();
        return true;
      }
      if (key === 'ArrowRight' || key === 'ArrowLeft') {
        VermoMenus.focusTitle(step(titles, titles.indexOf(title), key === 'ArrowRight' ? 1 : -1));
      } else if (key === 'Home' || key === 'End') {
        VermoMenus.focusTitle(titles[key === 'Home' ? 0 : titles.length - 1]);
      } else if (key === 'ArrowDown' || key === 'ArrowUp') {
        if (title.menu) VermoMenus.openByKey(title, key === 'ArrowUp');
      } else if (key === 'Enter' || key === ' ') {
        if (title.menu) VermoMenus.openByKey(title, false);
        else VermoMenus.choose(title);
      } else if (key === 'Escape') {
        VermoMenus.leaveBar();
      } else if (key === 'Tab') {
        VermoMenus.before = null;
        return false;
      } else {
        var byLetter = titles.find(function(i) { return VermoMenus.isLetter(i.access, ev); });
        if (!byLetter) return false;
        if (byLetter.menu) VermoMenus.openByKey(byLetter, false);
        else VermoMenus.choose(byLetter);
      }
      ev.preventDefault();
      return true;
    },
  },

  vermo_menu_add: function(id, form, parent, caption, shortcut) {
    VermoMenus.addMenu(id, form, parent, UTF8ToString(caption), shortcut);
  },
  // An item that is ever checked is one of a group of which one is checked: a radio item.
  vermo_menu_checked: function(id, checked) {
    Object.keys(VermoPage.elements).forEach(function(f) {
      var form = VermoPage.elements[f];
      if (form.kind !== 1) return;
      form.items.forEach(function(i) {
        if (i.id !== id) return;
        i.el.classList.toggle('checked', !!checked);
        i.el.setAttribute('role', 'menuitemradio');
        i.el.setAttribute('aria-checked', checked ? 'true' : 'false');
      });
    });
  },
});
