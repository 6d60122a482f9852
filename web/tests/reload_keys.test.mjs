// The browser's own reload keys, pressed for real: Chromium with a window on a private Xvfb
// screen, the keys sent through XTEST with xdotool (keys sent through the browser's debugging
// protocol never reach its shortcuts). Build the page first (web/build.sh); SITE names another
// folder.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serveFolder } from '../serve.mjs';
import { canvasShot, redPixels } from './screen.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.SITE ?? join(root, 'build', 'web');

let xvfb;
let display;
let server;
let browser;

before(async () => {
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  display = await new Promise((resolve, reject) => {
    xvfb.once('error', reject);
    xvfb.stdio[3].once('data', (number) => resolve(`:${number.toString().trim()}`));
  });
  server = await serveFolder(site, 0);
  browser = await chromium.launch({
    executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
    headless: false,
    env: { ...process.env, DISPLAY: display },
    args: ['--window-position=0,0', '--window-size=1200,1000'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  xvfb?.kill();
});

// XTEST sends to the window under the pointer: the browser's, which fills the screen's top left.
function xdotool(...args) {
  execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } });
}

async function holdKey(key) {
  xdotool('keydown', key);
  await sleep(300);
  xdotool('keyup', key);
}

async function waitFor(page, what, check, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await check(await canvasShot(page)))) {
    if (Date.now() > deadline) assert.fail(`${what} did not show within ${timeoutMs} ms`);
    await sleep(100);
  }
}

const menuShown = (shot) =>
  [300, 350, 400].every((y) => redPixels(shot, 400, y, 300, 30) > 100);
const gameShown = (shot) => redPixels(shot, 900, 50, 65, 25) > 50;

test('F5 during a game and Ctrl+R after the end reload the page', async () => {
  const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
  let loads = 0;
  page.on('load', () => loads++);
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  xdotool('mousemove', '500', '400');
  await waitFor(page, 'the menu', menuShown);

  await holdKey('1');
  await waitFor(page, 'the single-player game', gameShown);
  xdotool('key', 'F5');
  await waitFor(page, 'the menu after F5', menuShown);
  assert.equal(loads, 2, 'F5 did not reload the page');

  await holdKey('3');
  await page.waitForFunction(() => document.body.dataset.exitStatus === '0');
  xdotool('key', 'ctrl+r');
  await waitFor(page, 'the menu after Ctrl+R', menuShown);
  assert.equal(loads, 3, 'Ctrl+R did not reload the page');
  await page.close();
});
