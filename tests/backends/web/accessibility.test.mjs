// What a screen reader finds on the page: the ARIA roles, names and descriptions of the main
// window's controls and of the two windows of the menu, the numbers read with their names, the
// mines left a polite live region (the time only read), the picture holders hidden, and the
// face pressed as a tool presses it.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {
  LEVEL1_MINES, clickCell, lastClick, menu, openGame, rndFor, tick, waitForMessage, winGame, withBrowser,
} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);
const MAIN = '.vermo-form[data-caption="Вермо"]';

// The ARIA of every element of the page that carries a label or a role, by its label.
async function aria(page) {
  return page.evaluate(() => {
    const read = {};
    for (const el of document.querySelectorAll('[aria-label]')) {
      read[el.getAttribute('aria-label')] = {
        role: el.getAttribute('role'),
        description: el.getAttribute('aria-description'),
        modal: el.getAttribute('aria-modal'),
        tag: el.tagName.toLowerCase(),
      };
    }
    return read;
  });
}

async function live(page) {
  return page.evaluate(() => [...document.querySelectorAll('[aria-live]')].map((el) => ({
    polite: el.getAttribute('aria-live') === 'polite',
    text: el.textContent,
  })));
}

// The face, pressed as a screen reader presses a button: a click that no mouse press made.
async function pressFace(page) {
  await page.evaluate(() => document.querySelector('[role="button"][aria-label="Новая игра"]').click());
}

for (const name of BROWSERS) {
  describe(`assistive tools in ${name}`, () => {
    const state = withBrowser(name);

    test('the main window names its controls; the numbers are read with their names', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      const read = await aria(page);
      assert.deepEqual(read['Вермо'], {role: 'region', description: null, modal: null, tag: 'div'});
      assert.deepEqual(read['Поле'], {role: 'grid', description: '9 на 9, осталось мин: 10, игра не начата', modal: null,
                                      tag: 'div'});
      assert.deepEqual(read['Осталось мин: 10'], {role: 'status', description: null, modal: null, tag: 'canvas'});
      assert.deepEqual(read['Время: 0'], {role: 'timer', description: null, modal: null, tag: 'canvas'});
      assert.deepEqual(read['Новая игра'], {role: 'button', description: 'весёлое лицо', modal: null, tag: 'canvas'});
      // Only the mines left are announced; the 27 holders of pictures are out of the tree, and
      // so is the field's canvas, which its grid stands for.
      assert.deepEqual(await live(page), [{polite: true, text: 'Осталось мин: 10'}]);
      assert.equal(await page.$$eval(`${MAIN} .vermo-client [aria-hidden="true"]`, (els) => els.length), 28);
      // Read in this order: the counter, the face, the time, the field.
      assert.deepEqual(await page.$$eval(`${MAIN} .vermo-client [role]`, (els) => els.map((e) => e.getAttribute('aria-label'))),
        ['Осталось мин: 10', 'Новая игра', 'Время: 0', 'Поле']);
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a game, a tick and a flag change what is read; the counter is announced', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      await tick(page, 2);
      await clickCell(page, 1, 1, 'right');
      const read = await aria(page);
      assert.ok(read['Время: 2'], 'the time as it shows');
      assert.ok(read['Осталось мин: 9'], 'the counter as it shows');
      assert.equal(read['Поле'].description, '9 на 9, осталось мин: 9, идёт игра');
      // The counter, and the window's news of the game F3 started.
      assert.deepEqual(await live(page), [{polite: true, text: 'Осталось мин: 9'},
        {polite: true, text: 'новая игра: 9 на 9, мин: 10'}]);
      await page.close();
    });

    test('after a loss the face says so, and a tool\'s press starts one new game', async () => {
      const page = await openGame(state, {search: SCRIPTED});
      await page.keyboard.press('F3');
      await clickCell(page, 1, 9);
      let read = await aria(page);
      assert.equal(read['Новая игра'].description, 'грустное лицо: игра проиграна');
      assert.equal(read['Поле'].description, '9 на 9, осталось мин: 10, игра проиграна');
      await pressFace(page);
      read = await aria(page);
      assert.equal(read['Новая игра'].description, 'весёлое лицо');
      assert.equal(read['Поле'].description, '9 на 9, осталось мин: 10, идёт игра');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('a new game and a loss are news in the window\'s live region; a win\'s box is an alert read whole', async () => {
      const page = await openGame(state, {search: SCRIPTED, records: 'e703e703e703'});
      const news = () => page.$eval(`${MAIN} .vermo-news`, (el) => ({
        polite: el.getAttribute('aria-live') === 'polite', text: el.textContent, width: el.getBoundingClientRect().width,
      }));
      await page.keyboard.press('F3');
      assert.deepEqual(await news(page), {polite: true, text: 'новая игра: 9 на 9, мин: 10', width: 1});
      await clickCell(page, 1, 9);
      assert.equal((await news(page)).text, 'игра проиграна');

      await page.keyboard.press('F3');
      await tick(page, 3);
      await winGame(page, LEVEL1_MINES);
      await lastClick(page);
      await waitForMessage(page, 'Вы выиграли!');
      const box = await page.$eval('.vermo-msgbox', (el) => ({
        role: el.getAttribute('role'),
        modal: el.getAttribute('aria-modal'),
        name: document.getElementById(el.getAttribute('aria-labelledby'))?.textContent,
        description: document.getElementById(el.getAttribute('aria-describedby'))?.textContent,
      }));
      assert.deepEqual(box, {role: 'alertdialog', modal: 'true', name: 'Вермо', description: 'Вы выиграли!'});
      await page.click('.vermo-ok');
      assert.deepEqual(page.problems, []);
      await page.close();
    });

    test('the two windows of the menu are modal dialogs; captions name the boxes and the times', async () => {
      const page = await openGame(state, {search: SCRIPTED, records: '07000000ffff'});
      await menu(page, 'Лучшие игроки');
      await page.waitForSelector('[role="dialog"][aria-label="Лучшие игроки"]', {visible: true});
      let read = await aria(page);
      assert.equal(read['Лучшие игроки'].modal, 'true');
      // A negative best time shows nothing: its level is read alone.
      for (const time of ['Новички: 7', 'Любители: 0', 'Профессионалы']) {
        assert.equal(read[time]?.tag, 'canvas', time);
        assert.equal(read[time].role, 'img', time);
      }
      await page.click('.vermo-form[data-caption="Лучшие игроки"] .vermo-close');

      await menu(page, 'Игра', 'Другой...');
      await page.waitForSelector('[role="dialog"][aria-label="Другой уровень"]', {visible: true});
      read = await aria(page);
      assert.equal(read['Другой уровень'].modal, 'true');
      for (const box of ['Высота:', 'Ширина:', 'Кол-во мин:']) assert.equal(read[box]?.tag, 'input', box);
      await page.click('.vermo-form[data-caption="Другой уровень"] .vermo-close');
      assert.deepEqual(page.problems, []);
      await page.close();
    });
  });
}
