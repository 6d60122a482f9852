// The page played without a keyboard: pads given to the page through the Gamepad API, and
// the on-screen controls of a touch screen. Build the page first (web/build.sh).
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { openPage, root, settledLayout, useBrowser, waitForShot } from './harness.mjs';
import {
  canvasShot, loadImage, menuShown, singlePlayerHud, spriteColumns, twoPlayerHud,
} from './screen.mjs';

const framesPerSecond = 60;
const endPauseMs = 3000;

const session = useBrowser();
const sprites = {};

before(async () => {
  for (const name of ['Ship', 'Ship2']) {
    sprites[name] = await loadImage(join(root, 'data', `${name}.bmp`));
  }
});

// The canvas at its own size, with room beside it for the touch controls where they show (two
// columns of 170 px pads and 12 px margins).
const viewport = (touch) => ({ width: touch ? 1024 + 2 * 194 : 1024, height: 900 });

function openPadPage(contextOptions, initScript) {
  return openPage(session.browser, session.address, {
    pageOptions: { viewport: viewport(contextOptions.hasTouch), ...contextOptions },
    initScripts: [initScript],
  });
}

function shipColumn(shot, sprite) {
  const columns = spriteColumns(shot, sprite, 700);
  assert.equal(columns.length, 1, `one ship in row 700, found it at ${columns}`);
  return columns[0];
}

// Holds while the page runs hold(), measured in the page; the ship moves 10 px in each frame
// that sees it held, at the cap's 60 frames a second.
async function assertMovedAtFrameRate(page, sprite, direction, hold) {
  const before = shipColumn(await canvasShot(page), sprite);
  const heldMs = await hold();
  await page.waitForTimeout(100);
  const frames = ((shipColumn(await canvasShot(page), sprite) - before) * direction) / 10;
  const expected = (heldMs * framesPerSecond) / 1000;
  assert.ok(frames >= expected * 0.75 - 1 && frames <= expected + 2,
    `${frames} frames in ${heldMs.toFixed(0)} ms, about ${expected.toFixed(1)} expected`);
}

// navigator.getGamepads gives the page's own list; setPad(index, changes) plugs a standard
// pad in, moves its controls, or pulls it out (null).
function fakeGamepads() {
  const places = [null, null, null, null];
  navigator.getGamepads = () => places;
  window.setPad = (index, changes) => {
    if (changes === null) {
      places[index] = null;
      return performance.now();
    }
    const pad = places[index] ?? {
      id: `test pad ${index}`, index, connected: true, mapping: 'standard',
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
    };
    for (const [axis, value] of Object.entries(changes.axes ?? {})) pad.axes[axis] = value;
    for (const [button, pressed] of Object.entries(changes.buttons ?? {})) {
      pad.buttons[button] = { pressed, value: pressed ? 1 : 0 };
    }
    pad.timestamp = performance.now();
    places[index] = pad;
    return pad.timestamp;
  };
}

// The standard layout's numbers.
const buttonA = 0;
const buttonB = 1;
const buttonStart = 9;
const dpadLeft = 14;
const dpadRight = 15;

async function pressButton(page, index, button, until, what) {
  await page.evaluate(([i, b]) => window.setPad(i, { buttons: { [b]: true } }), [index, button]);
  try {
    return await waitForShot(page, what, until, 10000);
  } finally {
    await page.evaluate(([i, b]) => window.setPad(i, { buttons: { [b]: false } }), [index, button]);
  }
}

async function holdPad(page, index, changes, release, ms) {
  const from = await page.evaluate(([i, c]) => window.setPad(i, c), [index, changes]);
  await page.waitForTimeout(ms);
  const until = await page.evaluate(([i, c]) => window.setPad(i, c), [index, release]);
  return until - from;
}

test('pads given to the page choose, steer and leave both modes', async () => {
  const page = await openPadPage({}, fakeGamepads);
  await waitForShot(page, 'the menu', menuShown, 20000);
  await page.evaluate(() => { window.setPad(0, {}); window.setPad(1, {}); });

  // The second pad's A is key 1; in the single-player game any pad steers.
  const { shot } = await pressButton(page, 1, buttonA, singlePlayerHud, 'the single-player game');
  assert.equal(shipColumn(shot, sprites.Ship), 530);
  await assertMovedAtFrameRate(page, sprites.Ship, 1,
    () => holdPad(page, 1, { axes: { 0: 1 } }, { axes: { 0: 0 } }, 500));
  // Inside the dead zone the ship stands.
  await page.evaluate(() => window.setPad(0, { axes: { 0: -0.3, 1: 0.3 } }));
  const still = shipColumn(await canvasShot(page), sprites.Ship);
  await page.waitForTimeout(300);
  assert.equal(shipColumn(await canvasShot(page), sprites.Ship), still);
  await page.evaluate(() => window.setPad(0, { axes: { 0: 0, 1: 0 } }));

  // Start is Escape.
  await holdPad(page, 0, { buttons: { [buttonStart]: true } }, { buttons: { [buttonStart]: false } }, 200);
  await waitForShot(page, 'the menu after the game', menuShown, endPauseMs + 5000);

  // The first pad's B is key 2; in the match the first pad steers ship 1, the second ship 2.
  await pressButton(page, 0, buttonB, twoPlayerHud, 'the two-player game');
  const ship1 = shipColumn(await canvasShot(page), sprites.Ship);
  // Away from ship 1: touching ships push each other apart.
  await assertMovedAtFrameRate(page, sprites.Ship2, 1,
    () => holdPad(page, 1, { buttons: { [dpadRight]: true } }, { buttons: { [dpadRight]: false } }, 400));
  assert.equal(shipColumn(await canvasShot(page), sprites.Ship), ship1, 'the second pad moved ship 1');

  // Pulled out while its d-pad is held: ship 2 stops at once.
  await page.evaluate((b) => window.setPad(1, { buttons: { [b]: true } }), dpadLeft);
  await page.waitForTimeout(200);
  await page.evaluate(() => window.setPad(1, null));
  await page.waitForTimeout(100);
  const stopped = shipColumn(await canvasShot(page), sprites.Ship2);
  await page.waitForTimeout(300);
  assert.equal(shipColumn(await canvasShot(page), sprites.Ship2), stopped, 'ship 2 keeps moving');

  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A finger put down at (x, y) of the page and held, through the browser's own touch input.
async function touchScreen(page) {
  const session = await page.context().newCDPSession(page);
  return (type, points) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

async function centreOf(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2, box.width];
}

async function tap(page, touch, selector) {
  const [x, y] = await centreOf(page, selector);
  await touch('touchStart', [[x, y]]);
  await touch('touchEnd', []);
}

test('touch controls start a game and steer the ships, two fingers at once', async () => {
  const page = await openPadPage({ hasTouch: true });
  const touch = await touchScreen(page);
  await waitForShot(page, 'the menu', menuShown, 20000);
  assert.equal(await page.locator('.touch-pad').count(), 2);
  assert.equal(await page.locator('.touch-button').count(), 4);

  await tap(page, touch, '.touch-button[data-key="1"]');
  const { shot } = await waitForShot(page, 'the single-player game', singlePlayerHud, 5000);
  // Shown once the first tap has let the sound play and taken its prompt away.
  assert.match(await page.locator('#keys').innerText(), /Touch/);
  assert.equal(shipColumn(shot, sprites.Ship), 530);

  // Player 1's pad is on the left; a finger held on its right part steers right.
  const [x1, y1, size] = await centreOf(page, '.touch-pad[data-player="1"]');
  await assertMovedAtFrameRate(page, sprites.Ship, 1, async () => {
    const from = await page.evaluate(() => performance.now());
    await touch('touchStart', [[x1 + size * 0.4, y1]]);
    await page.waitForTimeout(500);
    await touch('touchEnd', []);
    return (await page.evaluate(() => performance.now())) - from;
  });

  await tap(page, touch, '.touch-button[data-key="Escape"]');
  await waitForShot(page, 'the menu after the game', menuShown, endPauseMs + 5000);

  await tap(page, touch, '.touch-button[data-key="2"]');
  const { shot: match } = await waitForShot(page, 'the two-player game', twoPlayerHud, 5000);
  const before = [shipColumn(match, sprites.Ship), shipColumn(match, sprites.Ship2)];
  // One finger on each pad: ship 1 goes left, ship 2 right.
  const [x2, y2] = await centreOf(page, '.touch-pad[data-player="2"]');
  await touch('touchStart', [[x1 - size * 0.4, y1], [x2 + size * 0.4, y2]]);
  await page.waitForTimeout(300);
  await touch('touchEnd', []);
  await page.waitForTimeout(100);
  const after = await canvasShot(page);
  assert.ok(shipColumn(after, sprites.Ship) < before[0] - 50, 'ship 1 did not go left');
  assert.ok(shipColumn(after, sprites.Ship2) > before[1] + 50, 'ship 2 did not go right');

  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a short tap holds its key for a while, and a press that follows on the same pointer keeps its own', async () => {
  const page = await openPadPage({ hasTouch: true }, () => {
    window.keyLog = [];
    for (const type of ['keydown', 'keyup']) {
      document.addEventListener(type, (event) => {
        window.keyLog.push([type, event.key, performance.now()]);
      }, true);
    }
  });
  await waitForShot(page, 'the menu', menuShown, 20000);
  // The mouse keeps one pointer for every press.
  const [x3, y3] = await centreOf(page, '.touch-button[data-key="3"]');
  const [xEsc, yEsc] = await centreOf(page, '.touch-button[data-key="Escape"]');
  await page.mouse.click(xEsc, yEsc);
  await page.mouse.move(x3, y3);
  await page.mouse.down();
  await page.waitForTimeout(300);
  const log = await page.evaluate(() => window.keyLog);
  await page.mouse.up();
  const at = (type, key) => log.find(([t, k]) => t === type && k === key)?.[2];
  assert.ok(at('keyup', 'Escape') - at('keydown', 'Escape') >= 95, JSON.stringify(log));
  assert.equal(at('keyup', '3'), undefined, `3 let go while pressed: ${JSON.stringify(log)}`);
  await page.context().close();
});

test('a page that may not use pads plays with the keyboard', async () => {
  const page = await openPadPage({}, () => {
    navigator.getGamepads = () => { throw new DOMException('not allowed here', 'SecurityError'); };
  });
  await waitForShot(page, 'the menu', menuShown, 20000);
  await page.keyboard.down('1');
  await waitForShot(page, 'the single-player game', singlePlayerHud, 5000);
  await page.keyboard.up('1');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('without a touch screen the page shows no touch controls', async () => {
  const page = await openPadPage({});
  await waitForShot(page, 'the menu', menuShown, 20000);
  assert.equal(await page.locator('#touch').count(), 0);
  assert.doesNotMatch(await page.locator('#keys').innerText(), /Touch/);
  await page.context().close();
});

test('a pad alone: the page asks for a tap for the sound, and A restarts after the end', async () => {
  const page = await openPadPage({}, fakeGamepads);
  await waitForShot(page, 'the menu', menuShown, 20000);
  assert.ok(await page.locator('#sound-prompt').isVisible(), 'no prompt while the sound is held back');
  await page.evaluate(() => window.setPad(0, {}));
  await page.evaluate(() => window.setPad(0, { buttons: { 3: true } }));
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 10000 });
  await page.evaluate(() => window.setPad(0, { buttons: { 3: false } }));
  assert.match(await page.locator('#notice-title').innerText(), /am Pad mit A oder Start/);
  assert.match(await page.locator('#keys-text').innerText(), /Enter, 1, 2 oder 3, am Pad A oder Start/);

  const reloaded = page.waitForEvent('load');
  await page.evaluate((a) => window.setPad(0, { buttons: { [a]: true } }), buttonA);
  await reloaded;
  await waitForShot(page, 'the menu after A', menuShown, 20000);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the prompt\'s "Ton an" takes the tap, lets the sound play and leaves the keys to the game', async () => {
  // The browser's rule, kept here even where headless Chromium would play anyway: no sound
  // before a key, a click or a touch.
  const page = await openPadPage({}, () => {
    window.refused = 0;
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      if (!navigator.userActivation.hasBeenActive) {
        window.refused += 1;
        return Promise.reject(new DOMException('no gesture yet', 'NotAllowedError'));
      }
      return play.call(this).catch(() => {});
    };
  });
  await waitForShot(page, 'the menu', menuShown, 20000);
  const prompt = page.locator('#sound-prompt');
  assert.ok(await prompt.isVisible(), 'no prompt while the sound is held back');
  await page.locator('#sound-on').click();
  await prompt.waitFor({ state: 'hidden', timeout: 5000 });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.ok(await page.evaluate(() => navigator.userActivation.hasBeenActive));
  await page.keyboard.down('1');
  await waitForShot(page, 'the single-player game', singlePlayerHud, 5000);
  await page.keyboard.up('1');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('on tablets and phones the touch controls stand clear of the picture', async () => {
  const sizes = [[1024, 768], [768, 1024], [1280, 800], [1920, 1080], [844, 390], [390, 844]];
  for (const [width, height] of sizes) {
    const context = await session.browser.newContext({ viewport: { width, height }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(session.address);
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 20000 });
    // The touch controls arrange themselves a frame after the line of keys changes.
    await settledLayout(page);
    await settledLayout(page);
    const layout = await page.evaluate(() => {
      const box = (element) => {
        const { left, top, right, bottom, width: w, height: h } = element.getBoundingClientRect();
        return { left, top, right, bottom, w, h, name: element.dataset.key ?? element.dataset.player ?? element.id };
      };
      return {
        picture: box(document.getElementById('screen')),
        controls: [...document.querySelectorAll('.touch-pad, .touch-button, #keys button')]
          .filter((element) => element.offsetParent !== null).map(box),
        player1: box(document.querySelector('.touch-pad[data-player="1"]')),
        player2: box(document.querySelector('.touch-pad[data-player="2"]')),
      };
    });
    const where = `${width} × ${height}`;
    const { picture } = layout;
    assert.ok(Math.abs(picture.w * 3 - picture.h * 4) < 4, `${where}: the picture lost its aspect`);
    for (const control of layout.controls) {
      const apart = control.right <= picture.left + 0.5 || control.left >= picture.right - 0.5 ||
        control.bottom <= picture.top + 0.5 || control.top >= picture.bottom - 0.5;
      assert.ok(apart, `${where}: ${control.name} covers the picture ${JSON.stringify(control)}`);
      assert.ok(control.left >= 0 && control.top >= 0 && control.right <= width + 0.5 &&
        control.bottom <= height + 0.5, `${where}: ${control.name} is outside the window`);
      assert.ok(control.w >= 44 && control.h >= 44, `${where}: ${control.name} is too small`);
    }
    assert.ok(layout.player1.right < layout.player2.left, `${where}: player 1's pad is not on the left`);
    await context.close();
  }
});
