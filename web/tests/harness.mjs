// What every browser test stands on: the built site, a server for it and its relay on a free
// port, the machine's Chromium, and waiting for the canvas to show something.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serveSite as serveWithRelay } from '../serve.mjs';
import { canvasShot } from './screen.mjs';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The built page; SITE names another folder.
export const site = process.env.SITE ?? join(root, 'build', 'web');

// Playwright's own browser builds are not used: the one on the PATH is.
function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// Before the file's tests: the site served (unless serveSite is false) and Chromium launched
// with the options that launchOptions() gives then; after them, both closed, then
// afterClose() run. The returned record's browser, server and address are there from the
// first test on. What has to happen in order goes through these two: a file's own hooks at the
// top level may run alongside these.
export function useBrowser({
  serveSite = true, launchOptions = async () => ({}), afterClose = async () => {},
} = {}) {
  const session = {};
  before(async () => {
    if (serveSite) {
      session.server = await serveWithRelay(site, 0);
      session.address = `http://127.0.0.1:${session.server.address().port}/`;
    }
    session.browser = await chromium.launch({
      executablePath: chromiumPath(), ...(await launchOptions()),
    });
  });
  after(async () => {
    await session.browser?.close();
    session.server?.close();
    await afterClose();
  });
  return session;
}

// A page of the site at address: its errors go to page.errors, its console's messages
// ({ type, text }) to page.console. opener is the browser (the page then gets a context of its
// own, made with pageOptions) or a browser context; initScripts run before the page's own, and
// routes ([pattern, handler]) answer its requests.
export async function openPage(opener, address, { pageOptions, initScripts = [], routes = [] } = {}) {
  const page = await opener.newPage(pageOptions);
  page.errors = [];
  page.console = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => page.console.push({ type: message.type(), text: message.text() }));
  for (const script of initScripts) {
    if (script) await page.addInitScript(script);
  }
  for (const [pattern, handler] of routes) await page.route(pattern, handler);
  await page.goto(address);
  return page;
}

// Polls screenshots until check(shot) holds; gives the shot and when it was taken.
export async function waitForShot(page, what, check, timeoutMs = 20000, { pollMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const shot = await canvasShot(page);
    if (check(shot)) return { shot, at: Date.now() };
    if (Date.now() > deadline) assert.fail(`${what} did not show within ${timeoutMs} ms`);
    await page.waitForTimeout(pollMs);
  }
}

// Holds the key until check(shot) holds, then lets it go.
export async function holdUntil(page, key, what, check, timeoutMs = 10000) {
  await page.keyboard.down(key);
  try {
    return await waitForShot(page, what, check, timeoutMs);
  } finally {
    await page.keyboard.up(key);
  }
}

// Resolves two frames on, when the page has measured what the last change resized (its
// resize observers) and laid itself out again after it.
export function settledLayout(page) {
  return page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(done));
  }));
}

// An init script: the page told that it is hidden or shown by window.setPageHidden (headless
// Chromium always reports it visible); window.shownAt marks when it was last shown.
export function hideablePage() {
  window.pageHidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { get: () => window.pageHidden });
  Object.defineProperty(Document.prototype, 'visibilityState', {
    get: () => (window.pageHidden ? 'hidden' : 'visible'),
  });
  window.setPageHidden = (hidden) => {
    window.pageHidden = hidden;
    if (!hidden) window.shownAt = performance.now();
    document.dispatchEvent(new Event('visibilitychange'));
  };
}
