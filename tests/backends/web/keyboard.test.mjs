// The page played from the keyboard alone: the menu bar walked by Tab, the arrows, Enter, the
// access letters and Escape; the face pressed by Enter and Space, the field a stop that plays
// nothing; each modal window taking focus, keeping Tab inside, closing by its close box from
// the keyboard, keeping F1 and F3 from the browser and the game, and giving focus back; Escape
// closing a message, a win's as the about box, as on the desktop. A mouse player's focus never
// moves and no ring shows.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {
  LEVEL1_MINES, clickFace, fieldPixels, fieldState, lastClick, menu, openGame, rndFor, tick, waitForMessage, winGame, withBrowser,
} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);
const MAIN = '.vermo-form[data-caption="Вермо"]';

// What has focus, as a tool reads it: its name or its text, and its role.
async function focused(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return 'body';
    const text = el.getAttribute('aria-label') || el.getAttribute('data-caption') ||
      (el.querySelector('.vermo-menu-text') || el).textContent;
    return `${el.getAttribute('role') || el.tagName.toLowerCase()} ${text}`;
  });
}

async function keys(page, ...names) {
  for (const name of names) {
    if (name.startsWith('Alt+')) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(name.slice(4));
      await page.keyboard.up('Alt');
    } else if (name.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(name.slice(6));
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press(name);
    }
  }
}

async function openMenu(page) {
  return page.evaluate(() => {
    const shown = [...document.querySelectorAll('.vermo-menu')].find((m) => m.style.display !== 'none');
    return shown ? shown.getAttribute('aria-labelledby') && document.getElementById(shown.getAttribute('aria-labelledby')).textContent : null;
  });
}

async function windows(page) {
  return page.$$eval('.vermo-form', (all) => all.filter((f) => f.style.display !== 'none').map((f) => f.getAttribute('data-caption')));
}

// Counts the page's keydowns of F1 and F3 that the browser would still act on.
async function watchShortcuts(page) {
  await page.evaluate(() => {
    window.vermoKeysLeft = [];
    window.addEventListener('keydown', (ev) => {
      if ((ev.key === 'F1' || ev.key === 'F3') && !ev.defaultPrevented) window.vermoKeysLeft.push(ev.key);
    });
  });
}

for (const name of BROWSERS) {
  describe(`the keyboard in ${name}`, () => {
    const state = withBrowser(name);

    test('the menu bar: its roles, the radio items\' checked state, the drawn marks out of the tree', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      const bar = await page.$eval(`${MAIN} .vermo-menubar`, (el) => ({
        role: el.getAttribute('role'),
        titles: [...el.children].map((t) => [t.getAttribute('role'), t.textContent, t.tabIndex, t.getAttribute('aria-haspopup')]),
      }));
      assert.deepEqual(bar, {role: 'menubar', titles: [
        ['menuitem', 'Игра', 0, 'menu'], ['menuitem', 'Лучшие игроки', -1, null], ['menuitem', '?', -1, 'menu']]});
      const items = await page.$$eval(`${MAIN} .vermo-menu`, (menus) => menus.map((m) => [m.getAttribute('role'),
        ...[...m.children].map((i) => [i.getAttribute('role'), i.textContent.replace(/F\d+$/, ''), i.getAttribute('aria-checked'),
          i.getAttribute('aria-keyshortcuts')])]));
      assert.deepEqual(items, [
        ['menu', ['menuitem', 'Новая игра', null, 'F3'], ['separator', '', null, null],
          ['menuitemradio', 'Новичок', 'true', null], ['menuitemradio', 'Любитель', 'false', null],
          ['menuitemradio', 'Профессионал', 'false', null], ['menuitemradio', 'Другой...', 'false', null],
          ['separator', '', null, null], ['menuitem', 'Выход', null, 'F12']],
        ['menu', ['menuitem', 'О программе...', null, 'F1']]]);
      // The check mark and the shortcut's text are drawn only; the item says both itself.
      assert.equal(await page.$$eval(`${MAIN} .vermo-check:not([aria-hidden="true"]), ${MAIN} .vermo-shortcut:not([aria-hidden="true"])`,
        (els) => els.length), 0);
      await page.close();
    });

    test('Tab to the bar, the arrows to "Любитель", Enter chooses it; focus stays on the bar', async () => {
      const page = await openGame(state);
      await keys(page, 'Tab');
      assert.equal(await focused(page), 'menuitem Игра');
      await keys(page, 'ArrowDown');
      assert.equal(await openMenu(page), 'Игра');
      assert.equal(await focused(page), 'menuitem Новая игра');
      await keys(page, 'ArrowDown', 'ArrowDown');
      assert.equal(await focused(page), 'menuitemradio Любитель');
      // Up from the first item wraps to the last; Home and End go to the ends.
      await keys(page, 'Home', 'ArrowUp');
      assert.equal(await focused(page), 'menuitem Выход');
      await keys(page, 'Home', 'ArrowDown', 'ArrowDown', 'Enter');
      assert.equal(await openMenu(page), null);
      assert.equal(await fieldState(page), '16 на 16, осталось мин: 40, идёт игра');
      assert.equal(await page.$eval(`${MAIN} [role="menuitemradio"][aria-checked="true"]`, (el) => el.textContent), 'Любитель');
      assert.equal(await focused(page), 'menuitem Игра');
      // Right and Left walk the titles, with the menu that is open following.
      await keys(page, 'ArrowRight');
      assert.equal(await focused(page), 'menuitem Лучшие игроки');
      await keys(page, 'ArrowRight');
      assert.equal(await focused(page), 'menuitem ?');
      assert.equal(await openMenu(page), null);
      await keys(page, 'Enter');
      assert.equal(await focused(page), 'menuitem О программе...');
      await keys(page, 'ArrowRight');
      assert.equal(await focused(page), 'menuitem Новая игра');
      assert.equal(await openMenu(page), 'Игра');
      // Escape closes the menu back to its title, a second leaves the bar.
      await keys(page, 'Escape');
      assert.equal(await openMenu(page), null);
      assert.equal(await focused(page), 'menuitem Игра');
      await keys(page, 'Escape');
      assert.equal(await focused(page), 'body');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('Alt with a letter opens a menu, an item\'s letter chooses it, Escape gives focus back', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await keys(page, 'Tab', 'Tab');
      assert.equal(await focused(page), 'button Новая игра');
      await keys(page, 'Alt+KeyB');
      assert.equal(await openMenu(page), 'Игра');
      assert.equal(await focused(page), 'menuitem Новая игра');
      await keys(page, 'Escape', 'Escape');
      assert.equal(await focused(page), 'button Новая игра');
      // "&Новая игра" by its letter, in the Latin layout's place of "н".
      await keys(page, 'Alt+KeyB', 'KeyY');
      assert.equal(await openMenu(page), null);
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, идёт игра');
      assert.equal(await focused(page), 'button Новая игра');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('the face is pressed by Enter and by Space; the field is a stop that plays nothing', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await keys(page, 'Tab', 'Tab');
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, игра не начата');
      await keys(page, 'Enter');
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, идёт игра');
      await keys(page, 'Tab');
      assert.equal(await focused(page), 'gridcell строка 1, столбец 1: закрыта');
      const before = await fieldPixels(page);
      await keys(page, 'Enter', ' ', 'ArrowDown', 'ArrowRight', 'KeyF', 'Delete');
      assert.deepEqual(await fieldPixels(page), before);
      assert.equal(await focused(page), 'gridcell строка 2, столбец 2: закрыта');
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, идёт игра');
      // Space on the face drops the game in progress for a new one, as F3 does.
      await page.evaluate(() => window.vermoTest.tick(3000));
      assert.equal(await page.$eval('[aria-label^="Время"]', (el) => el.getAttribute('aria-label')), 'Время: 3');
      await keys(page, 'Shift+Tab', ' ');
      assert.equal(await focused(page), 'button Новая игра');
      await page.evaluate(() => window.vermoTest.tick(1000));
      assert.equal(await page.$eval('[aria-label^="Время"]', (el) => el.getAttribute('aria-label')), 'Время: 1');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('the about box takes focus, keeps Tab, F1 and F3, and Escape gives focus back', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await watchShortcuts(page);
      await keys(page, 'Tab', 'Tab', 'Alt+Slash', 'KeyG');
      assert.deepEqual(await windows(page), ['Вермо', 'Об программе']);
      assert.equal(await focused(page), 'button OK');
      await keys(page, 'Tab');
      assert.equal(await focused(page), 'button Закрыть');
      await keys(page, 'Tab');
      assert.equal(await focused(page), 'button OK');
      await keys(page, 'Shift+Tab');
      assert.equal(await focused(page), 'button Закрыть');
      await keys(page, 'F1', 'F3');
      assert.deepEqual(await page.evaluate(() => window.vermoKeysLeft), []);
      assert.deepEqual(await windows(page), ['Вермо', 'Об программе']);
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, игра не начата');
      await keys(page, 'Escape');
      assert.deepEqual(await windows(page), ['Вермо']);
      assert.equal(await focused(page), 'button Новая игра');
      // F1 opens it again, and Enter on its OK closes it.
      await keys(page, 'F1');
      assert.equal(await focused(page), 'button OK');
      await keys(page, 'Enter');
      assert.deepEqual(await windows(page), ['Вермо']);
      assert.equal(await focused(page), 'button Новая игра');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a win\'s message takes focus on its OK, keeps F3 from the game, and Escape closes it', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await watchShortcuts(page);
      await keys(page, 'F3');
      await tick(page, 2);
      await winGame(page, LEVEL1_MINES);
      await lastClick(page);
      await waitForMessage(page, 'Вы выиграли!');
      assert.equal(await focused(page), 'button OK');
      await keys(page, 'F3', 'Tab');
      assert.deepEqual(await page.evaluate(() => window.vermoKeysLeft), []);
      assert.equal(await focused(page), 'button Закрыть');
      await keys(page, 'Escape');
      assert.equal(await page.$('.vermo-msgbox'), null);
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 0, игра выиграна');
      assert.equal(await focused(page), 'body');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('"Лучшие игроки" holds focus itself, its close box is the one stop, Escape does nothing', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await watchShortcuts(page);
      await keys(page, 'Tab', 'ArrowRight', 'Enter');
      assert.deepEqual(await windows(page), ['Вермо', 'Лучшие игроки']);
      assert.equal(await focused(page), 'dialog Лучшие игроки');
      await keys(page, 'Tab');
      assert.equal(await focused(page), 'button Закрыть');
      await keys(page, 'Tab', 'Escape', 'F1', 'F3', 'Alt+KeyB');
      assert.equal(await focused(page), 'button Закрыть');
      assert.deepEqual(await windows(page), ['Вермо', 'Лучшие игроки']);
      assert.deepEqual(await page.evaluate(() => window.vermoKeysLeft), []);
      assert.equal(await openMenu(page), null);
      await keys(page, ' ');
      assert.deepEqual(await windows(page), ['Вермо']);
      assert.equal(await focused(page), 'menuitem Лучшие игроки');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('"Другой..." starts on its first box, Tab walks the boxes and the close box, Enter and Escape do nothing', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await watchShortcuts(page);
      await keys(page, 'Tab', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown');
      assert.equal(await focused(page), 'menuitemradio Другой...');
      await keys(page, 'Enter');
      assert.deepEqual(await windows(page), ['Вермо', 'Другой уровень']);
      const order = [];
      for (let k = 0; k < 5; ++k) {
        if (k) await keys(page, 'Tab');
        order.push(await focused(page));
      }
      assert.deepEqual(order, ['input Высота:', 'input Ширина:', 'input Кол-во мин:', 'button Закрыть', 'input Высота:']);
      await keys(page, 'Enter', 'Escape', 'F1', 'F3');
      assert.deepEqual(await windows(page), ['Вермо', 'Другой уровень']);
      assert.deepEqual(await page.evaluate(() => window.vermoKeysLeft), []);
      // "OK" is a caption to click, no stop of Tab, read with its name.
      const ok = await page.evaluate(() => {
        const label = [...document.querySelectorAll('.vermo-form[data-caption="Другой уровень"] .vermo-label')]
          .find((l) => l.textContent === 'OK');
        return label && {hidden: label.closest('[aria-hidden="true"]') !== null, tab: label.tabIndex};
      });
      assert.deepEqual(ok, {hidden: false, tab: -1});
      await keys(page, 'Shift+Tab');
      assert.equal(await focused(page), 'button Закрыть');
      await keys(page, 'Enter');
      assert.deepEqual(await windows(page), ['Вермо']);
      // The new game follows once the handler that waited for the window runs on.
      await page.waitForFunction(() => document.querySelector('[aria-label="Поле"]').getAttribute('aria-description')
        .endsWith('идёт игра'), {polling: 20});
      assert.equal(await fieldState(page), '9 на 9, осталось мин: 10, идёт игра');
      assert.equal(await focused(page), 'menuitem Игра');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a mouse player\'s focus stays where it was and no ring is drawn', async () => {
      const page = await openGame(state);
      const ring = () => page.evaluate(() => document.querySelector(':focus-visible')?.outerHTML.slice(0, 80) ?? null);
      await clickFace(page);
      await menu(page, 'Игра', 'Любитель');
      assert.equal(await focused(page), 'body');
      await menu(page, 'Лучшие игроки');
      await page.click('.vermo-form[data-caption="Лучшие игроки"] .vermo-close');
      await menu(page, '?', 'О программе...');
      assert.equal(await ring(), null);
      await page.click('.vermo-msgbox .vermo-ok');
      assert.equal(await focused(page), 'body');
      assert.equal(await ring(), null);
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });
}
