// The page's sound: which effects the game asks emscripten's mixer emulation to play, seen at
// the audio elements it starts, and the mute button. Build the page first (web/build.sh).
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

import { openPage, root, useBrowser, waitForShot } from './harness.mjs';
import { endLineShown, menuShown, singlePlayerHud } from './screen.mjs';

const session = useBrowser();
let asteroid;

before(async () => {
  asteroid = await readFile(join(root, 'data', 'Asteroid.bmp'));
});

// A 24-bit BMP of one colour with exactly as many bytes as the shipped asteroid: the packed
// data keeps its layout, and a wide flat asteroid hits the ship soon after the grace period.
function wideAsteroidLike(original) {
  const width = 576;
  const height = (original.length - 54) / (width * 3);
  assert.ok(Number.isInteger(height) && height > 0, `no ${width} px wide asteroid fits`);
  const image = Buffer.alloc(original.length);
  image.write('BM', 0, 'latin1');
  image.writeUInt32LE(original.length, 2);
  image.writeUInt32LE(54, 10);
  image.writeUInt32LE(40, 14);
  image.writeInt32LE(width, 18);
  image.writeInt32LE(height, 22);
  image.writeUInt16LE(1, 26);
  image.writeUInt16LE(24, 28);
  image.writeUInt32LE(original.length - 54, 34);
  for (let at = 54; at < image.length; at += 3) image[at + 1] = 120; // blue, green, red
  return image;
}

// The page with the wide asteroid, and a record of every audio element it starts: the file of
// the effect (found among the preloaded ones) and when.
function openWideAsteroidPage() {
  const widenAsteroid = async (route) => {
    const body = Buffer.from(await (await route.fetch()).body());
    const at = body.indexOf(asteroid);
    assert.ok(at >= 0, 'the asteroid is not in the packed data');
    wideAsteroidLike(asteroid).copy(body, at);
    await route.fulfill({ body, contentType: 'application/octet-stream' });
  };
  const recordPlayed = () => {
    window.played = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      const preloaded = Object.entries(window.Module?.preloadedAudios ?? {});
      const found = preloaded.find(([, audio]) => audio && audio.src === this.src);
      window.played.push({ file: found ? found[0].replace(/.*\//, '') : this.src, at: Date.now() });
      // Headless, nothing needs to be heard.
      return play.call(this).catch(() => {});
    };
  };
  return openPage(session.browser, session.address, {
    pageOptions: { viewport: { width: 1024, height: 900 } },
    initScripts: [recordPlayed],
    routes: [['**/sternregen.data', widenAsteroid]],
  });
}

// The moment each picture first showed counts here: screenshots are taken more often.
const waitFor = async (page, what, check, timeoutMs) =>
  (await waitForShot(page, what, check, timeoutMs, { pollMs: 50 })).at;


async function playedSince(page, count) {
  return (await page.evaluate(() => window.played)).slice(count);
}

// Key 1, then the game up to its "GAME OVER"; gives what played meanwhile and the moments.
async function playToTheCrash(page) {
  await waitFor(page, 'the menu', menuShown, 20000);
  const before = (await page.evaluate(() => window.played)).length;
  await page.keyboard.down('1');
  const hudAt = await waitFor(page, 'the single-player game', singlePlayerHud, 10000);
  await page.keyboard.up('1');
  const gameOverAt = await waitFor(page, 'GAME OVER', endLineShown, 30000);
  await page.waitForTimeout(200);
  return { sounds: await playedSince(page, before), hudAt, gameOverAt };
}

test('the mixer plays the menu choice, the crash and GAME OVER, and the button mutes it', async (t) => {
  const page = await openWideAsteroidPage();
  const button = page.locator('#sound');

  await t.test('with sound: the choice at key 1, the explosion and GAME OVER at the crash', async () => {
    assert.equal(await button.textContent(), 'Ton: an (M)');
    const { sounds, hudAt, gameOverAt } = await playToTheCrash(page);
    assert.deepEqual(sounds.map((s) => s.file), ['menu_choice.wav', 'explosion.wav', 'game_over.wav']);
    const explosion = sounds[1];
    // No crash before the grace period is over; heard as the end picture comes up.
    assert.ok(explosion.at >= hudAt + 2500, `the explosion ${explosion.at - hudAt} ms into the game`);
    assert.ok(explosion.at <= gameOverAt + 100 && explosion.at >= gameOverAt - 1000,
      `the explosion ${gameOverAt - explosion.at} ms before GAME OVER showed`);
  });

  await t.test('the mute button silences the next game', async () => {
    await button.click();
    assert.equal(await button.textContent(), 'Ton: aus (M)');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    const { sounds } = await playToTheCrash(page);
    assert.deepEqual(sounds, []);
  });

  await t.test('key M brings the sound back and the button shows it', async () => {
    await waitFor(page, 'the menu', menuShown, 20000);
    await page.keyboard.press('m');
    await page.waitForFunction(() => document.getElementById('sound').textContent === 'Ton: an (M)',
      null, { timeout: 5000 });
    const before = (await page.evaluate(() => window.played)).length;
    await page.keyboard.down('1');
    await waitFor(page, 'the single-player game', singlePlayerHud, 10000);
    await page.keyboard.up('1');
    assert.deepEqual((await playedSince(page, before)).map((s) => s.file), ['menu_choice.wav']);
  });

  assert.deepEqual(page.errors, []);
  await page.close();
});
