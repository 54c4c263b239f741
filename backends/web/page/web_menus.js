// The menu bar of the page's main window: titles with their access letters, popups of items
// with their check marks and shortcuts, one popup open at a time.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoMenus: {
    openMenu: null,
    // The Russian layout's letter on the key a Latin layout reports: Alt+И is Alt+B there.
    sameKey: function(letter, code) {
      var russian = {'KeyB': 'и', 'KeyK': 'л', 'Slash': '?', 'Digit7': '?', 'KeyG': 'п', 'KeyY': 'н'};
      return russian[code] === letter;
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
          VermoMenus.titleClicked(item);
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
            VermoMenus.closeMenu();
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
      var wasOpen = VermoMenus.openMenu === item;
      VermoMenus.closeMenu();
      if (!item.menu) {
        Module['_vermo_on_menu'](item.id);
        return;
      }
      if (wasOpen) return;
      item.el.classList.add('open');
      item.menu.style.display = 'block';
      item.menu.style.left = item.el.offsetLeft + 'px';
      item.menu.style.top = (item.el.offsetTop + item.el.offsetHeight) + 'px';
      VermoMenus.openMenu = item;
    },
    closeMenu: function() {
      var item = VermoMenus.openMenu;
      if (!item) return;
      item.el.classList.remove('open');
      item.menu.style.display = 'none';
      VermoMenus.openMenu = null;
    },
  },

  vermo_menu_add: function(id, form, parent, caption, shortcut) {
    VermoMenus.addMenu(id, form, parent, UTF8ToString(caption), shortcut);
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
});
