// axe-core's rules of WCAG levels A and AA on the page as a player meets it: the start, the two
// windows of the menu, the message of a win, the field's cells, and the field after a loss.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {describe, test} from 'node:test';

import {BROWSERS} from '../../../scripts/web/browsers.mjs';
import {LEVEL1_MINES, clickCell, lastClick, menu, openGame, rndFor, tick, waitForMessage, winGame, withBrowser} from './game.mjs';

const SCRIPTED = rndFor(LEVEL1_MINES, 9, 9);
const AXE = readFileSync(createRequire(new URL('../../../scripts/web/package.json', import.meta.url))
  .resolve('axe-core/axe.min.js'), 'utf8');

// The rules that fail, each with the elements it names.
async function violations(page) {
  // Run as the tools' own script: the page's policy allows no script of the page's making.
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(`${AXE}\n;0`);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa']},
    });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

const PLACES = [
  ['the start', async () => {}],
  ['"Другой уровень"', async (page) => {
    await menu(page, 'Игра', 'Другой...');
    await page.waitForSelector('.vermo-form[data-caption="Другой уровень"]', {visible: true});
  }],
  ['"Лучшие игроки"', async (page) => {
    await menu(page, 'Лучшие игроки');
    await page.waitForSelector('.vermo-form[data-caption="Лучшие игроки"]', {visible: true});
  }],
  ['the message of a win', async (page) => {
    await page.keyboard.press('F3');
    // A game of no second records no time and shows no message.
    await tick(page, 3);
    await winGame(page, LEVEL1_MINES);
    await lastClick(page);
    await waitForMessage(page, 'Вы выиграли!');
  }],
  ['the field read cell by cell', async (page) => {
    await page.keyboard.press('F3');
    // Tab to the menu bar, the face and the field, whose cells are made as focus comes.
    for (let k = 0; k < 3; ++k) await page.keyboard.press('Tab');
    await clickCell(page, 1, 9, 'right');
  }],
  ['the field after a loss', async (page) => {
    await page.keyboard.press('F3');
    await clickCell(page, 1, 9);
  }],
];

for (const name of BROWSERS) {
  describe(`axe-core in ${name}`, () => {
    const state = withBrowser(name);

    for (const [place, reach] of PLACES) {
      test(`${place} breaks no rule of levels A and AA`, async () => {
        const page = await openGame(state, {search: SCRIPTED});
        await reach(page);
        assert.deepEqual(await violations(page), []);
        assert.deepEqual(page.problems, []);
        await page.close();
      });
    }
  });
}
