// The field read cell by cell: a grid of rows and cells laid exactly over the canvas's pictures,
// never drawn and never in the mouse's way (the mouse plays the canvas beneath, and so does a
// screen reader's own pointer at a cell's centre). What a cell reads and where it lies come from
// the game (vermo_grid_cells); the page only lays them out.
//
// The cells are made when focus first comes to the grid, and then only a window of them around
// the cell focus is on: a field of 181 x 181 costs nothing until it is read, and at most a window
// after. The arrows, Home and End (with Ctrl, the field's corners) move focus among the cells;
// no key plays one. A tool's click on a cell is the left button pressed and released at its
// centre, a tool's context menu the right; a change the game tells of more than one cell lays
// the window anew at once, one change for the region.
//
// Part of the page's script, linked into vermo.js as an emscripten library beside web_page.js.

mergeInto(LibraryManager.library, {
  $VermoGrid: {
    // Cells a side of the window: the preset fields are made whole.
    side: 32,

    make: function(id, e) {
      var el = document.createElement('div');
      el.className = 'vermo-grid';
      var g = {id: id, el: el, columns: 0, rows: 0, column: 1, row: 1, win: null, rowEls: [], stop: null,
               menuKey: false};
      e.el.after(el);
      el.addEventListener('keydown', function(ev) { VermoGrid.key(g, ev); });
      el.addEventListener('focusin', function(ev) { VermoGrid.focused(g, ev.target); });
      el.addEventListener('click', function(ev) { VermoGrid.play(g, ev, 1); });
      el.addEventListener('contextmenu', function(ev) { VermoGrid.play(g, ev, 2); });
      e.grid = g;
      VermoGrid.place(e);
      VermoGrid.stop(g);
    },
    // Over the canvas, border and all: the game gives each cell's place from its corner.
    place: function(e) {
      if (!e.grid) return;
      var s = e.grid.el.style;
      s.left = e.x + 'px';
      s.top = e.y + 'px';
      s.width = e.w + 'px';
      s.height = e.h + 'px';
      s.display = e.el.style.display;
    },
    // The grid is a stop of the Tab order until its cells are made; then the cell focus was on.
    stop: function(g) {
      g.el.tabIndex = g.win ? -1 : 0;
      var cell = VermoGrid.cell(g, g.column, g.row);
      if (cell === g.stop) return;
      if (g.stop) g.stop.tabIndex = -1;
      if (cell) cell.tabIndex = 0;
      g.stop = cell;
    },

    changed: function(g, columns, rows, c0, r0, c1, r1) {
      if (columns !== g.columns || rows !== g.rows) {
        g.columns = columns;
        g.rows = rows;
        g.el.setAttribute('aria-colcount', columns);
        g.el.setAttribute('aria-rowcount', rows);
        g.column = Math.min(g.column, columns);
        g.row = Math.min(g.row, rows);
      }
      var w = g.win;
      if (!w) return;
      var one = c0 === c1 && r0 === r1 && VermoGrid.cell(g, c0, r0);
      if (VermoGrid.frame(g)) {
        VermoGrid.lay(g);
      } else if (one) {
        one.setAttribute('aria-label', VermoGrid.read(g, c0, r0, c0, r0)[0].name);
      } else if (c0 <= w.c1 && c1 >= w.c0 && r0 <= w.r1 && r1 >= w.r0) {
        VermoGrid.lay(g);
      }
    },

    // The window around the cell focus is on: kept while that cell has a neighbour inside it on
    // every side that the field has one, so that an arrow always finds its cell made. True when
    // it moved.
    frame: function(g) {
      var along = function(at, lo, hi, count) {
        var size = Math.min(VermoGrid.side, count);
        if (lo !== undefined && hi - lo + 1 === size && hi <= count && (at > lo || lo === 1) && (at < hi || hi === count)) {
          return [lo, hi];
        }
        var first = Math.max(1, Math.min(at - (size >> 1), count - size + 1));
        return [first, first + size - 1];
      };
      var w = g.win || {};
      var cs = along(g.column, w.c0, w.c1, g.columns), rs = along(g.row, w.r0, w.r1, g.rows);
      if (g.win && cs[0] === w.c0 && cs[1] === w.c1 && rs[0] === w.r0 && rs[1] === w.r1) return false;
      g.win = {c0: cs[0], c1: cs[1], r0: rs[0], r1: rs[1]};
      return true;
    },
    // The game's lines for the cells from (c0, r0) to (c1, r1), row by row.
    read: function(g, c0, r0, c1, r1) {
      var text = UTF8ToString(Module['_vermo_grid_cells'](g.id, c0, r0, c1, r1));
      return text.split('\n').slice(0, -1).map(function(line) {
        var p = line.match(/^(-?\d+) (-?\d+) (\d+) (\d+) (.*)$/);
        return {x: +p[1], y: +p[2], w: +p[3], h: +p[4], name: p[5]};
      });
    },
    // The window's rows and cells made anew, in one change of the grid's children. Focus in the
    // grid goes to the new cell of the same place.
    lay: function(g) {
      var w = g.win, read = VermoGrid.read(g, w.c0, w.r0, w.c1, w.r1), k = 0;
      var had = g.el.contains(document.activeElement);
      g.rowEls = [];
      for (var r = w.r0; r <= w.r1; ++r) {
        var row = document.createElement('div');
        row.className = 'vermo-row';
        row.setAttribute('role', 'row');
        row.setAttribute('aria-rowindex', r);
        var cells = read.slice(k, k += w.c1 - w.c0 + 1);
        var x0 = Math.min.apply(null, cells.map(function(p) { return p.x; }));
        var y0 = Math.min.apply(null, cells.map(function(p) { return p.y; }));
        var box = function(s, x, y, width, height) {
          s.left = x + 'px';
          s.top = y + 'px';
          s.width = width + 'px';
          s.height = height + 'px';
        };
        box(row.style, x0, y0, Math.max.apply(null, cells.map(function(p) { return p.x + p.w; })) - x0,
            Math.max.apply(null, cells.map(function(p) { return p.y + p.h; })) - y0);
        cells.forEach(function(p, n) {
          var cell = document.createElement('div');
          cell.className = 'vermo-cell';
          cell.setAttribute('role', 'gridcell');
          cell.setAttribute('aria-colindex', w.c0 + n);
          cell.setAttribute('aria-label', p.name);
          cell.tabIndex = -1;
          cell.vermoPlace = {column: w.c0 + n, row: r, x: p.x + p.w / 2, y: p.y + p.h / 2};
          box(cell.style, p.x - x0, p.y - y0, p.w, p.h);
          row.appendChild(cell);
        });
        g.rowEls.push(row);
      }
      g.stop = null;
      g.el.replaceChildren.apply(g.el, g.rowEls);
      VermoGrid.stop(g);
      if (had) g.stop.focus();
    },
    cell: function(g, column, row) {
      var w = g.win;
      if (!w || column < w.c0 || column > w.c1 || row < w.r0 || row > w.r1) return null;
      return g.rowEls[row - w.r0].children[column - w.c0];
    },

    // Focus coming to the grid itself goes on to its cell, the cells made first; focus coming to
    // a cell (a tool may put it there) makes that cell the one the grid returns to.
    focused: function(g, target) {
      if (target === g.el) {
        if (!g.columns || !g.rows) return;
        if (!g.win) {
          VermoGrid.frame(g);
          VermoGrid.lay(g);
        }
        g.stop.focus();
      } else if (target.vermoPlace) {
        g.column = target.vermoPlace.column;
        g.row = target.vermoPlace.row;
        VermoGrid.stop(g);
      }
    },
    go: function(g, column, row) {
      g.column = Math.max(1, Math.min(column, g.columns));
      g.row = Math.max(1, Math.min(row, g.rows));
      if (VermoGrid.frame(g)) VermoGrid.lay(g);
      else VermoGrid.stop(g);
      g.stop.focus();
    },
    key: function(g, ev) {
      // The menu key and Shift+F10 open a context menu: a key's, which plays nothing.
      g.menuKey = ev.key === 'ContextMenu' || (ev.key === 'F10' && ev.shiftKey);
      if (ev.altKey || ev.metaKey || !g.win) return;
      var c = g.column, r = g.row;
      if (ev.key === 'ArrowLeft' && !ev.ctrlKey) --c;
      else if (ev.key === 'ArrowRight' && !ev.ctrlKey) ++c;
      else if (ev.key === 'ArrowUp' && !ev.ctrlKey) --r;
      else if (ev.key === 'ArrowDown' && !ev.ctrlKey) ++r;
      else if (ev.key === 'Home') { c = 1; if (ev.ctrlKey) r = 1; }
      else if (ev.key === 'End') { c = g.columns; if (ev.ctrlKey) r = g.rows; }
      // The page does not scroll under them either.
      else if (ev.key === ' ' || ev.key === 'Enter') { ev.preventDefault(); return; }
      else return;
      ev.preventDefault();
      VermoGrid.go(g, c, r);
    },
    // Only a tool's click or context menu reaches a cell: the mouse's go to the canvas.
    play: function(g, ev, button) {
      var cell = ev.target.closest && ev.target.closest('.vermo-cell');
      ev.preventDefault();
      var fromKey = button === 2 && g.menuKey;
      g.menuKey = false;
      if (!cell || !cell.vermoPlace || fromKey) return;
      var at = cell.vermoPlace;
      g.column = at.column;
      g.row = at.row;
      VermoGrid.stop(g);
      VermoInput.play(g.id, button, at.x, at.y);
    },
  },

  vermo_grid_changed__deps: ['$VermoPage', '$VermoGrid'],
  vermo_grid_changed: function(id, columns, rows, c0, r0, c1, r1) {
    var e = VermoPage.elements[id];
    if (e && e.grid) VermoGrid.changed(e.grid, columns, rows, c0, r0, c1, r1);
  },
});
