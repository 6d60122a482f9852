// The page's panels (docs/panels.md) at nine window sizes, with the touch controls and without:
// nothing moves at the first gesture, every panel opens beside or below the picture and never
// over it, the picture keeps at least half its width, and one panel is open at a time. Every tab
// the page has is opened, so a new panel is held to the same rule. Build the page first
// (web/build.sh).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { settledLayout, useBrowser } from './harness.mjs';

const session = useBrowser();
// Phones upright and turned, tablets both ways, a laptop and a desktop.
const sizes = [
  [360, 640], [390, 844], [412, 915], [640, 360], [844, 390], [768, 1024], [1024, 768],
  [1280, 800], [1920, 1080],
];

// Where the picture, the open panel, the panel's buttons and every other control stand (run in
// the page).
function layout() {
  const box = (element) => {
    const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
    return { left, top, right, bottom, width, height };
  };
  const shown = (element) => element.offsetParent !== null && getComputedStyle(element).visibility !== 'hidden';
  const named = (element) => ({ ...box(element), name: element.dataset.key ?? element.id ?? element.textContent });
  const open = document.querySelector('#panels > .panel:not([hidden])');
  return {
    picture: box(document.getElementById('screen')),
    panel: open && { ...box(document.getElementById('panels')), id: open.id },
    panelButtons: open ? [...open.querySelectorAll('button')].filter(shown).map(named) : [],
    controls: [...document.querySelectorAll('.touch-pad, .touch-button, #keys button')]
      .filter(shown).map(named),
    tabs: [...document.querySelectorAll('.panel-tab')].map((tab) => tab.getAttribute('aria-controls')),
  };
}

const apart = (a, b) => a.right <= b.left + 0.5 || a.left >= b.right - 0.5 ||
  a.bottom <= b.top + 0.5 || a.top >= b.bottom - 0.5;
const inside = (a, width, height) => a.left >= -0.5 && a.top >= -0.5 && a.right <= width + 0.5 &&
  a.bottom <= height + 0.5;

async function measured(page) {
  await settledLayout(page);
  await settledLayout(page);
  return page.evaluate(layout);
}

test('at nine sizes nothing moves at the first gesture, and each panel leaves the picture at least half', async (t) => {
  for (const hasTouch of [false, true]) {
    for (const [width, height] of sizes) {
      const where = `${width} × ${height}${hasTouch ? ', touch' : ''}`;
      await t.test(where, async () => {
        const context = await session.browser.newContext({ viewport: { width, height }, hasTouch });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        await page.goto(session.address);
        await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 20000 });
        const closed = await measured(page);
        assert.ok(await page.locator('#sound-prompt').isVisible(), `${where}: no sound prompt to take away`);

        // The first gesture takes the sound prompt away, and nothing moves.
        const middle = [closed.picture.left + closed.picture.width / 2, closed.picture.top + closed.picture.height / 2];
        if (hasTouch) await page.touchscreen.tap(...middle); else await page.mouse.click(...middle);
        await page.locator('#sound-prompt').waitFor({ state: 'hidden', timeout: 5000 });
        const gestured = await measured(page);
        assert.deepEqual(gestured.picture, closed.picture, `${where}: the picture moved at the first gesture`);

        // A kept game in the list, so that the panel has its buttons.
        await page.evaluate(() => {
          Module.replays.add(false, 'single-test.replay', 1234, 0, 0, '2027-01-04T12:00:00', 95000);
          Module.replays.show();
        });
        assert.ok(closed.tabs.length >= 1, `${where}: no panel`);
        for (const id of closed.tabs) {
          await page.locator(`.panel-tab[aria-controls="${id}"]`).click();
          const open = await measured(page);
          const { picture, panel } = open;
          assert.equal(panel?.id, id, `${where}: ${id} did not open`);
          assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 4, `${where}, ${id}: the picture lost its aspect`);
          assert.ok(picture.width >= closed.picture.width / 2 - 0.5,
            `${where}, ${id}: the picture is ${picture.width} px wide, closed ${closed.picture.width}`);
          assert.ok(apart(panel, picture), `${where}, ${id}: the panel covers the picture`);
          assert.ok(inside(panel, width, height), `${where}, ${id}: the panel is outside the window`);
          for (const control of [...open.controls, ...open.panelButtons]) {
            assert.ok(apart(control, picture), `${where}, ${id}: ${control.name} covers the picture`);
            assert.ok(control.width >= 44 && control.height >= 44, `${where}, ${id}: ${control.name} is too small`);
          }
          for (const button of open.panelButtons) {
            assert.ok(open.controls.every((control) => apart(control, button)),
              `${where}, ${id}: a control covers ${button.name}`);
          }
          await page.locator(`.panel-tab[aria-controls="${id}"]`).click();
          assert.deepEqual((await measured(page)).picture, closed.picture, `${where}, ${id}: closed, the picture is elsewhere`);
        }
        assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
        assert.deepEqual(errors, []);
        await context.close();
      });
    }
  }
});

test('one panel is open at a time, and a tab added later opens its panel as well', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(session.address);
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 20000 });
  await page.evaluate(() => {
    const section = document.createElement('section');
    section.id = 'another';
    section.className = 'panel';
    section.hidden = true;
    section.textContent = 'Noch ein Feld';
    document.getElementById('panels').appendChild(section);
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.className = 'panel-tab';
    tab.setAttribute('aria-controls', 'another');
    tab.setAttribute('aria-expanded', 'false');
    tab.textContent = 'Noch eins';
    document.getElementById('panel-tabs').appendChild(tab);
  });
  const state = () => page.evaluate(() => ({
    open: [...document.querySelectorAll('#panels > .panel')].filter((p) => !p.hidden).map((p) => p.id),
    expanded: [...document.querySelectorAll('.panel-tab')]
      .filter((tab) => tab.getAttribute('aria-expanded') === 'true').map((tab) => tab.getAttribute('aria-controls')),
    current: panels.current(),
  }));
  await page.locator('.panel-tab[aria-controls="replays"]').click();
  assert.deepEqual(await state(), { open: ['replays'], expanded: ['replays'], current: 'replays' });
  await page.locator('.panel-tab[aria-controls="another"]').click();
  assert.deepEqual(await state(), { open: ['another'], expanded: ['another'], current: 'another' });
  await page.locator('.panel-tab[aria-controls="another"]').click();
  assert.deepEqual(await state(), { open: [], expanded: [], current: null });
  await page.close();
});
