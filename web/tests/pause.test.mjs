// The pause on the page in headless Chromium: the window losing the focus pauses a running
// match with "Pause" over it and its countdown standing still; P resumes it and pauses it again.
// Build the page first (web/build.sh); SITE names another folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { holdUntil, useBrowser, waitForShot } from './harness.mjs';
import { canvasShot, countdown, menuShown, redPixels, twoPlayerHud } from './screen.mjs';

const session = useBrowser();

// Where the word stands, in the middle of the picture.
const wordBox = [440, 360, 144, 48];

// The word is there, and the countdown does not step for longer than a step takes.
async function assertPaused(page, what) {
  const { shot } = await waitForShot(page, what, (s) => redPixels(s, ...wordBox) > 50, 5000);
  const standing = countdown(shot);
  await page.waitForTimeout(2500);
  const later = await canvasShot(page);
  assert.equal(countdown(later), standing, `${what}: the countdown went on`);
  assert.ok(redPixels(later, ...wordBox) > 50, `${what}: the word went away`);
}

async function pressP(page) {
  await page.keyboard.down('p');
  await page.waitForTimeout(100);
  await page.keyboard.up('p');
}

test('a blur pauses a running match and P resumes it', async () => {
  // Room for the picture at 1:1 above the line of keys, as the screenshots read it.
  const page = await session.browser.newPage({ viewport: { width: 1024, height: 900 } });
  await page.goto(session.address);
  await waitForShot(page, 'the menu', menuShown, 20000);
  assert.match(await page.textContent('#keys-text'), / P: Pause /);
  await holdUntil(page, '2', 'the two-player game', twoPlayerHud);
  assert.equal(redPixels(await canvasShot(page), ...wordBox), 0, 'the word before any pause');

  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await assertPaused(page, 'after the blur');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await assertPaused(page, 'with the focus back');

  await pressP(page);
  const standing = countdown(await canvasShot(page));
  await waitForShot(page, 'the countdown going on after P',
    (s) => countdown(s) !== standing && redPixels(s, ...wordBox) === 0, 4000);

  await pressP(page);
  await assertPaused(page, 'after P again');
  await page.close();
});
