// The browser's own reload keys, pressed for real: Chromium with a window on a private Xvfb
// screen, the keys sent through XTEST with xdotool (keys sent through the browser's debugging
// protocol never reach its shortcuts). Build the page first (web/build.sh); SITE names another
// folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { setTimeout as sleep } from 'node:timers/promises';

import { useBrowser, waitForShot } from './harness.mjs';
import { menuShown, singlePlayerHud } from './screen.mjs';

let xvfb;
let display;

// The screen comes up before the browser that shows on it, and goes after it.
const session = useBrowser({
  launchOptions: async () => {
    xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    display = await new Promise((resolve, reject) => {
      xvfb.once('error', reject);
      xvfb.stdio[3].once('data', (number) => resolve(`:${number.toString().trim()}`));
    });
    return {
      headless: false,
      env: { ...process.env, DISPLAY: display },
      args: ['--window-position=0,0', '--window-size=1200,1000'],
    };
  },
  afterClose: () => xvfb?.kill(),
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


test('F5 during a game and Ctrl+R after the end reload the page', async () => {
  const page = await session.browser.newPage({ viewport: { width: 1024, height: 900 } });
  let loads = 0;
  page.on('load', () => loads++);
  await page.goto(session.address);
  xdotool('mousemove', '500', '400');
  await waitForShot(page, 'the menu', menuShown);

  await holdKey('1');
  await waitForShot(page, 'the single-player game', singlePlayerHud);
  xdotool('key', 'F5');
  await waitForShot(page, 'the menu after F5', menuShown);
  assert.equal(loads, 2, 'F5 did not reload the page');

  await holdKey('3');
  await page.waitForFunction(() => document.body.dataset.exitStatus === '0');
  xdotool('key', 'ctrl+r');
  await waitForShot(page, 'the menu after Ctrl+R', menuShown);
  assert.equal(loads, 3, 'Ctrl+R did not reload the page');
  await page.close();
});
