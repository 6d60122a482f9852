// The built page in headless Chromium: both modes played with the keyboard, checked on
// screenshots of the canvas. Build the page first (web/build.sh); SITE names another folder.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';

import { holdUntil, openPage, root, settledLayout, useBrowser, waitForShot } from './harness.mjs';
import {
  canvasShot, countColour, countdown, countdownBox, endLineShown, keyColour, loadImage, menuShown,
  redBounds, redPixels, singlePlayerHud, spriteAt, spriteColumns, twoPlayerHud,
} from './screen.mjs';

const framesPerSecond = 60;
const endPauseMs = 3000;

const session = useBrowser();
const sprites = {};

before(async () => {
  for (const name of ['Ship', 'Ship2', 'Explosion']) {
    sprites[name] = await loadImage(join(root, 'data', `${name}.bmp`));
  }
});

// A page whose canvas is shown at its own size, with the times of its key events recorded
// and its errors collected.
function openTimedPage(initScript) {
  const recordKeyTimes = () => {
    window.keyTimes = {};
    for (const type of ['keydown', 'keyup']) {
      document.addEventListener(type, (event) => {
        window.keyTimes[`${type} ${event.key}`] = event.timeStamp;
      }, true);
    }
  };
  return openPage(session.browser, session.address, {
    pageOptions: { viewport: { width: 1024, height: 900 } },
    initScripts: [recordKeyTimes, initScript],
  });
}

// Holds the key for about ms; gives how long the page saw it held.
async function holdFor(page, key, ms) {
  await page.keyboard.down(key);
  await page.waitForTimeout(ms);
  await page.keyboard.up(key);
  return page.evaluate((k) => window.keyTimes[`keyup ${k}`] - window.keyTimes[`keydown ${k}`], key);
}

// Where the desktop build draws these texts with the game's font (measured under Xvfb): the
// browser must use the same font at the same size and baseline, within a few pixels (the glyphs are hinted differently).
function assertTextLikeDesktop(shot, [x, y, w, h], desktop) {
  const shown = redBounds(shot, x, y, w, h);
  for (const edge of ['left', 'top', 'width', 'height']) {
    assert.ok(Math.abs(shown[edge] - desktop[edge]) <= 3,
      `${edge} ${shown[edge]}, desktop ${desktop[edge]}: ${JSON.stringify(shown)}`);
  }
}

function shipColumn(shot, sprite) {
  const columns = spriteColumns(shot, sprite, 700);
  assert.equal(columns.length, 1, `one ship in row 700, found it at ${columns}`);
  return columns[0];
}

// The ship moves 10 px in each frame that sees the key held, and the frames come at the cap's
// rate however often the browser offers an animation frame.
async function assertSteeredAtCapRate(page, key, direction) {
  const before = shipColumn(await canvasShot(page), sprites.Ship);
  const heldMs = await holdFor(page, key, 500);
  await page.waitForTimeout(100);
  const moved = (shipColumn(await canvasShot(page), sprites.Ship) - before) * direction;
  const frames = moved / 10;
  const expected = (heldMs * framesPerSecond) / 1000;
  assert.ok(frames >= expected * 0.75 - 1 && frames <= expected + 2,
    `${frames} frames in ${heldMs.toFixed(0)} ms, about ${expected.toFixed(1)} expected`);
}

// After the end picture the menu comes back once the end pause is over, not before.
async function assertMenuAfterEndPause(page, endShownAt) {
  const { at } = await waitForShot(page, 'the menu after the end pause', menuShown, endPauseMs + 5000);
  assert.ok(at - endShownAt >= endPauseMs - 300,
    `the menu came back ${at - endShownAt} ms after the end picture`);
}

test('the page plays both modes and ends with key 3', async (t) => {
  const page = await openTimedPage();

  await t.test('the menu shows its three red entries and the canvas has the keys', async () => {
    const { shot } = await waitForShot(page, 'the menu', menuShown, 20000);
    assert.equal(redPixels(shot, 0, 0, 1024, 290) + redPixels(shot, 0, 440, 1024, 328), 0);
    assertTextLikeDesktop(shot, [380, 280, 340, 45], { left: 402, top: 305, width: 226, height: 20 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  });

  let shipX;
  await t.test('key 1 starts a game with the score at the top right and the ship below', async () => {
    const { shot } = await holdUntil(page, '1', 'the single-player game', singlePlayerHud);
    assertTextLikeDesktop(shot, [880, 30, 144, 60], { left: 901, top: 53, width: 78, height: 14 });
    shipX = shipColumn(shot, sprites.Ship);
    assert.equal(shipX, 530);
    assert.equal(countColour(shot, keyColour), 0, 'the sprites\' key colour shows');
  });

  await t.test('an arrow key moves the ship 10 px per frame at 60 frames a second', async () => {
    await assertSteeredAtCapRate(page, 'ArrowRight', 1);
    shipX = shipColumn(await canvasShot(page), sprites.Ship);
  });

  await t.test('an asteroid hit ends the game with the explosion and GAME OVER', async () => {
    const { shot, at } = await waitForShot(page, 'GAME OVER',
      endLineShown, 60000);
    // Centred on the ship, which has stood still since it was steered.
    assert.ok(spriteAt(shot, sprites.Explosion, shipX - 32, 700 - 32), 'no explosion on the ship');
    await assertMenuAfterEndPause(page, at);
  });

  await t.test('key 2 starts a match with both ships and the three labels', async () => {
    const { shot } = await holdUntil(page, '2', 'the two-player game', twoPlayerHud);
    assert.deepEqual([shipColumn(shot, sprites.Ship), shipColumn(shot, sprites.Ship2)], [430, 630]);
  });

  await t.test('the countdown after "Zeit:" falls', async () => {
    const first = countdown(await canvasShot(page));
    await waitForShot(page, 'a new countdown value',
      (s) => countdown(s) !== first && redPixels(s, ...countdownBox) > 10, 4000);
  });

  await t.test('Escape ends the match without a winner and the menu comes back', async () => {
    const { at } = await holdUntil(page, 'Escape', 'the last frame after Escape', () => true);
    await page.waitForTimeout(1000);
    const shot = await canvasShot(page);
    assert.ok(twoPlayerHud(shot), 'the last frame stays during the end pause');
    assert.equal(redPixels(shot, 450, 380, 200, 30), 0, 'a winner after Escape');
    await assertMenuAfterEndPause(page, at);
  });

  await t.test('key 3 ends the program with status 0', async () => {
    await page.keyboard.down('3');
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined, null,
      { timeout: 5000 });
    await page.keyboard.up('3');
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
  });

  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a display with 144 animation frames a second still plays at 60', async () => {
  const page = await openTimedPage(() => {
    window.requestAnimationFrame = (callback) =>
      setTimeout(() => callback(performance.now()), 1000 / 144);
  });
  await waitForShot(page, 'the menu', menuShown, 20000);
  // A key held while the game starts steers from its first frame on, as on the desktop.
  await page.keyboard.down('ArrowLeft');
  await holdUntil(page, '1', 'the single-player game', singlePlayerHud);
  await page.waitForTimeout(200);
  await page.keyboard.up('ArrowLeft');
  assert.ok(shipColumn(await canvasShot(page), sprites.Ship) < 530, 'the held key was lost');
  await assertSteeredAtCapRate(page, 'ArrowRight', 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the canvas keeps its aspect and fits the window above the line of keys', async () => {
  const page = await openTimedPage();
  for (const viewport of [{ width: 800, height: 900 }, { width: 1600, height: 700 }]) {
    await page.setViewportSize(viewport);
    await settledLayout(page);
    const boxes = await page.evaluate(() => ['screen', 'keys'].map((id) => {
      const { left, top, width, height } = document.getElementById(id).getBoundingClientRect();
      return { left, top, width, height };
    }));
    const [canvas, keys] = boxes;
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, JSON.stringify(canvas));
    assert.ok(canvas.left >= 0 && canvas.left + canvas.width <= viewport.width + 0.5);
    assert.ok(keys.top >= canvas.top + canvas.height - 0.5, 'the keys overlap the canvas');
    assert.ok(keys.top + keys.height <= viewport.height + 0.5, 'the keys are below the window');
    // Either the width or the height is used in full.
    assert.ok(viewport.width - canvas.width < 1 || viewport.height - keys.top - keys.height < 1);
  }
  await page.close();
});
