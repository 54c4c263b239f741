// The field read cell by cell: a grid whose cells are named by their row, their column and what
// they show, laid exactly over their pictures so that a screen reader's own pointer plays the
// cell it names; a tool's click and context menu on a cell play it as the mouse would, a game
// won by them alone; focus moves among the cells by the arrows and no key plays one; a change of
// many cells is one change of the grid; and the largest field makes only a window of cells, once
// it is read.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {
  CLOSED, FLAGGED, LEVEL1_MINES, OPENED, cellLook, customField, fieldPixels, openGame, rndFor, tick, waitForMessage,
  withBrowser,
} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);
const GRID = '[role="grid"][aria-label="Поле"]';

// Tab from the start to the field: the menu bar, the face, then the grid, which hands focus to a cell.
async function focusField(page) {
  for (let k = 0; k < 3; ++k) await page.keyboard.press('Tab');
}

async function focused(page) {
  return page.evaluate(() => `${document.activeElement.getAttribute('role')} ${document.activeElement.getAttribute('aria-label')}`);
}

const cellSelector = (i, j) => `${GRID} [role="row"][aria-rowindex="${j}"] [role="gridcell"][aria-colindex="${i}"]`;

// A tool's commands on a cell's element: its click, or its context menu (the right button).
async function toolClick(page, i, j, type = 'click') {
  await page.$eval(cellSelector(i, j), (el, type) => {
    if (type === 'click') el.click();
    else el.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true}));
  }, type);
}

async function cellName(page, i, j) {
  return page.$eval(cellSelector(i, j), (el) => el.getAttribute('aria-label'));
}

// The mutations of the grid's subtree while `act` runs: the child lists of the grid and of its
// rows that changed, and the names of cells.
async function changesDuring(page, act) {
  await page.$eval(GRID, (grid) => {
    window.vermoGridChanges = [];
    window.vermoGridWatch = new MutationObserver((records) => window.vermoGridChanges.push(...records.map((r) => {
      if (r.type === 'childList') return r.target === grid ? 'grid' : 'row';
      return r.attributeName === 'aria-label' && r.target !== grid ? 'name' : null;
    }).filter(Boolean)));
    window.vermoGridWatch.observe(grid, {childList: true, subtree: true, attributes: true});
  });
  await act();
  return page.evaluate(() => {
    window.vermoGridChanges.push(...window.vermoGridWatch.takeRecords().map(() => 'late'));
    window.vermoGridWatch.disconnect();
    return window.vermoGridChanges;
  });
}

for (const name of BROWSERS) {
  describe(`the field's cells in ${name}`, () => {
    const state = withBrowser(name);

    test('a tool\'s click opens a cell, its context menu flags one; the names follow, a cascade is one change', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      // No cell is made until focus comes to the field.
      assert.equal(await page.$$eval('[role="gridcell"]', (els) => els.length), 0);
      await page.keyboard.press('F3');
      await focusField(page);
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: закрыта');
      assert.equal(await page.$$eval(`${GRID} [role="row"] > [role="gridcell"]`, (els) => els.length), 81);

      assert.deepEqual(await changesDuring(page, () => toolClick(page, 1, 9, 'contextmenu')), ['name']);
      assert.equal(await cellLook(page, 1, 9), FLAGGED);
      assert.equal(await cellName(page, 1, 9), 'строка 9, столбец 1: флаг');
      assert.ok(await page.$('[aria-label="Осталось мин: 9"]'), 'the counter after a tool\'s flag');

      // Opening (1, 1) opens every cell but the mines: one change of the grid's rows.
      assert.deepEqual(await changesDuring(page, () => toolClick(page, 1, 1)), ['grid']);
      assert.equal(await cellLook(page, 1, 1), OPENED);
      for (const [i, j, shows] of [[1, 1, 'пусто'], [8, 8, '4'], [1, 8, '2'], [9, 8, 'закрыта'], [1, 9, 'флаг']]) {
        assert.equal(await cellName(page, i, j), `строка ${j}, столбец ${i}: ${shows}`);
      }
      // Focus, which was on the cell the cascade started from, stays on it, with its new name.
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: пусто');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a game is won by a tool\'s clicks alone; the win\'s box gives focus back to the cell', async () => {
      const page = await openGame(state, {search: SCRIPTED, records: 'e703e703e703'});
      await page.keyboard.press('F3');
      await focusField(page);
      await tick(page, 3);
      await toolClick(page, 1, 1);
      for (const [i, j] of LEVEL1_MINES) await toolClick(page, i, j, 'contextmenu');
      await toolClick(page, 2, 2);
      await waitForMessage(page, 'Вы выиграли!');
      await page.keyboard.press('Escape');
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: пусто');
      assert.equal(await page.$eval(GRID, (el) => el.getAttribute('aria-description')), '9 на 9, осталось мин: 0, игра выиграна');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('the arrows, Home and End move focus among the cells; no key plays one', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      await focusField(page);
      const before = await fieldPixels(page);
      for (const [keys, want] of [
        [['ArrowRight', 'ArrowRight', 'ArrowDown'], 'строка 2, столбец 3: закрыта'],
        [['End'], 'строка 2, столбец 9: закрыта'],
        [['ArrowRight'], 'строка 2, столбец 9: закрыта'],
        [['Home', 'ArrowLeft', 'ArrowUp', 'ArrowUp'], 'строка 1, столбец 1: закрыта'],
        [['Control+End'], 'строка 9, столбец 9: закрыта'],
        // Shift+F10 opens a context menu in Chromium (Firefox headless opens none), as the
        // menu key does: a key's, which plays nothing.
        [['Enter', ' ', 'KeyF', 'Delete', 'Shift+F10', ...(name === 'chromium' ? ['ContextMenu'] : [])],
          'строка 9, столбец 9: закрыта'],
        [['Control+Home'], 'строка 1, столбец 1: закрыта'],
      ]) {
        for (const key of keys) {
          const [held, pressed] = key.includes('+') ? key.split('+') : [null, key];
          if (held) await page.keyboard.down(held);
          await page.keyboard.press(pressed);
          if (held) await page.keyboard.up(held);
        }
        assert.equal(await focused(page), `gridcell ${want}`, keys.join(' '));
      }
      assert.deepEqual(await fieldPixels(page), before);
      // One cell is the field's stop: Shift+Tab leaves for the face, Tab comes back to that cell.
      assert.deepEqual(await page.$$eval(`${GRID}, ${GRID} [role="gridcell"]`, (els) => els.filter((el) => el.tabIndex === 0).length), 1);
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(page), 'button Новая игра');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: закрыта');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    // Where a screen reader's pointer lands: the centre of the cell's rectangle, on the page's
    // pixels, at a whole scale and at a fractional ratio drawn at the scale below it.
    for (const ratio of [1, 1.5, 2]) {
      test(`at device pixel ratio ${ratio} each cell lies over its picture, and the mouse at its centre plays it`, async () => {
        const page = await openGame(state, {search: SCRIPTED, ratio});
        await page.keyboard.press('F3');
        await focusField(page);
        const places = await page.evaluate(() => {
          const canvas = document.querySelector('.vermo-grid').previousElementSibling;
          const box = canvas.getBoundingClientRect(), k = box.width / canvas.width;
          return [...document.querySelectorAll('[role="gridcell"]')].map((cell) => {
            const r = cell.getBoundingClientRect();
            // In picture pixels from the canvas's corner.
            return [cell.parentElement.getAttribute('aria-rowindex'), cell.getAttribute('aria-colindex'),
              (r.left - box.left) / k, (r.top - box.top) / k, r.width / k, r.height / k].map(Number);
          });
        });
        assert.equal(places.length, 81);
        for (const [row, column, x, y, w, h] of places) {
          const want = [2 + (column - 1) * 17, 2 + (row - 1) * 17, 17, 17];
          assert.ok([x, y, w, h].every((v, n) => Math.abs(v - want[n]) < 1e-3), `cell (${column}, ${row}) at ${[x, y, w, h]}`);
        }
        for (const [i, j, button, look] of [[1, 9, 'right', FLAGGED], [8, 8, 'left', OPENED]]) {
          const r = await page.$eval(cellSelector(i, j), (el) => el.getBoundingClientRect().toJSON());
          await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2, {button});
          assert.equal(await cellLook(page, i, j), look, `(${i}, ${j})`);
        }
        assert.equal(await cellName(page, 8, 8), 'строка 8, столбец 8: 4');
        assert.equal(await cellLook(page, 8, 7), CLOSED);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }

    test('the largest field makes no cell at its start, and a window of them once focus comes', async () => {
      // The field's one mine in its last cell: the first two values of Rnd, which put the start's
      // first mine at (9, 9), and then the other nine of its ten.
      const rest = LEVEL1_MINES.filter(([i, j]) => i !== 9 || j !== 9);
      // A viewport that holds the whole field: the custom field is kept within the screen.
      const page = await openGame(state, {search: `${rndFor([[181, 181]], 181, 181)},${rndFor(rest, 9, 9).slice(5)}`,
        width: 3200, height: 3500});
      await customField(page, 181, 181, 1);
      const grid = () => page.$eval(GRID, (el) => ({
        columns: el.getAttribute('aria-colcount'), rows: el.getAttribute('aria-rowcount'),
        cells: el.querySelectorAll('[role="gridcell"]').length,
        elements: document.getElementsByTagName('*').length,
      }));
      const start = await grid();
      // The whole page is a few hundred elements: one a cell would be 32761 more.
      assert.deepEqual({...start, elements: start.elements < 1000}, {columns: '181', rows: '181', cells: 0, elements: true});
      await focusField(page);
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: закрыта');
      const steps = [['ArrowRight', 40, 'строка 1, столбец 41: закрыта'], ['ArrowDown', 40, 'строка 41, столбец 41: закрыта']];
      for (const [key, times, want] of steps) {
        for (let k = 0; k < times; ++k) await page.keyboard.press(key);
        assert.equal(await focused(page), `gridcell ${want}`);
      }
      await page.keyboard.down('Control');
      await page.keyboard.press('End');
      await page.keyboard.up('Control');
      assert.equal(await focused(page), 'gridcell строка 181, столбец 181: закрыта');
      // Only a window of rows and cells is made, each with its place in the whole field.
      const after = await grid();
      assert.ok(after.cells > 0 && after.cells <= 32 * 32, `${after.cells} cells`);
      assert.ok(after.elements - start.elements < 33 * 33, `${after.elements - start.elements} elements more`);
      assert.deepEqual(await page.evaluate(() => [document.activeElement.parentElement.getAttribute('aria-rowindex'),
        document.activeElement.getAttribute('aria-colindex')]), ['181', '181']);
      // The tool's click on that cell finds the mine.
      await toolClick(page, 181, 181);
      assert.equal(await cellName(page, 181, 181), 'строка 181, столбец 181: взорванная мина');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    if (name === 'chromium') {
      test('Chromium\'s accessibility tree reads the grid and each cell\'s name after flags, an opening and a loss', async () => {
        const page = await openGame(state, {search: SCRIPTED});
        await page.keyboard.press('F3');
        await focusField(page);
        await toolClick(page, 1, 1, 'contextmenu');
        await toolClick(page, 1, 9, 'contextmenu');
        await toolClick(page, 8, 8);
        const cdp = await page.createCDPSession();
        const tree = async () => {
          const {nodes} = await cdp.send('Accessibility.getFullAXTree');
          const shown = nodes.filter((n) => !n.ignored);
          return {
            grid: shown.filter((n) => n.role?.value === 'grid').map((n) => n.name?.value),
            rows: shown.filter((n) => n.role?.value === 'row').length,
            cells: new Map(shown.filter((n) => n.role?.value === 'gridcell').map((n) => {
              const [, row, column] = n.name.value.match(/^строка (\d+), столбец (\d+): /);
              return [`${column},${row}`, n.name.value];
            })),
            field: shown.filter((n) => n.name?.value === 'Поле').map((n) => n.role.value),
          };
        };
        let read = await tree();
        assert.deepEqual(read.grid, ['Поле']);
        assert.equal(read.rows, 9);
        assert.equal(read.cells.size, 81);
        // The field's canvas is its picture only: nothing else is read by the field's name.
        assert.deepEqual(read.field, ['grid']);
        for (const [i, j, shows] of [[1, 1, 'флаг'], [1, 9, 'флаг'], [8, 8, '4'], [2, 2, 'закрыта']]) {
          assert.equal(read.cells.get(`${i},${j}`), `строка ${j}, столбец ${i}: ${shows}`);
        }
        await toolClick(page, 9, 8);
        read = await tree();
        for (const [i, j, shows] of [[9, 8, 'взорванная мина'], [2, 9, 'мина'], [1, 9, 'флаг'], [1, 1, 'неверный флаг'],
          [8, 8, '4'], [2, 2, 'закрыта']]) {
          assert.equal(read.cells.get(`${i},${j}`), `строка ${j}, столбец ${i}: ${shows}`);
        }
        await cdp.detach();
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }
  });
}
