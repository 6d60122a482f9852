// The panel "Bestenliste" against the real board (web/board.mjs, with the game's own verifier):
// a ranked game started from the panel gets its place, the list shows the entry as text and it
// can be watched; a board that gives no seed within a second leaves the game unranked with
// one line; a refusal is shown with the board's reason, as text. The page passes the
// Content-Security-Policy its server sends. Needs build/test/sternregen-verify (or VERIFIER),
// and skips without it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { createBoard } from '../board.mjs';
import { serveFolder } from '../serve.mjs';
import { openPage, root, site, useBrowser, waitForShot } from './harness.mjs';
import { menuShown } from './screen.mjs';

const verifier = process.env.VERIFIER ?? join(root, 'build', 'test', 'sternregen-verify');
const skip = existsSync(verifier) ? false : `${verifier} is not built (build/test, or VERIFIER)`;
const session = useBrowser({ serveSite: false });
const board = {};

before(async () => {
  if (skip) return;
  board.state = await mkdtemp(join(tmpdir(), 'sternregen-board-panel-'));
  board.board = await createBoard({ stateFolder: board.state, verifier, assets: root, log: () => {} });
  board.server = await serveFolder(site, 0, { routes: { '/board': board.board.handle } });
  board.address = `http://127.0.0.1:${board.server.address().port}/`;
});

after(async () => {
  board.server?.close();
  await board.board?.close();
  if (board.state) await rm(board.state, { recursive: true, force: true });
});

// What the page's policy blocks, counted from before the page's first script.
function watchPolicy() {
  window.blocked = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.blocked.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

async function openWatchedPage(context, address) {
  const page = await openPage(context, address, { initScripts: [watchPolicy] });
  page.policy = await page.evaluate(async () => (await fetch(location.href)).headers
    .get('content-security-policy'));
  return page;
}

test('the page passes the policy its server sends, with touch controls too, and says where no board is', async () => {
  const server = await serveFolder(site, 0);
  for (const hasTouch of [false, true]) {
    const context = await session.browser.newContext({ hasTouch, viewport: { width: 1024, height: 768 } });
    const page = await openWatchedPage(context, `http://127.0.0.1:${server.address().port}/`);
    assert.match(page.policy, /object-src 'none'/);
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 20000 });
    if (hasTouch) await page.waitForSelector('.touch-pad');
    // This server has no board beside the page, and the panel says so.
    await page.getByRole('button', { name: 'Bestenliste' }).click();
    await page.locator('#board .none').filter({ hasText: 'Neben dieser Seite läuft keine Bestenliste.' })
      .waitFor();
    assert.deepEqual(await page.evaluate(() => window.blocked), [], `touch: ${hasTouch}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  }
  server.close();
});

const message = (page) => page.locator('#board-message');

// The canvas at its own size while no panel is open, so that screenshots read its pixels.
const shownAtItsSize = { viewport: { width: 1024, height: 900 } };
const tab = (page) => page.getByRole('button', { name: 'Bestenliste' });

// The menu, seen with the panels closed, and then the panel opened.
async function openPanelAtTheMenu(page) {
  if (await page.evaluate(() => document.body.dataset.panel === 'board')) await tab(page).click();
  await waitForShot(page, 'the menu', menuShown, 30000);
  await tab(page).click();
}

// From the panel, with this name: a ranked single-player game, left with Escape once it runs.
async function playRanked(page, name) {
  await openPanelAtTheMenu(page);
  await page.locator('#board-name').fill(name);
  await page.locator('#board-ranked').click();
  await page.waitForFunction(() => !document.getElementById('board-message').textContent
    .startsWith('Das nächste'), null, { timeout: 10000 });
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
}

test('a ranked game from the panel gets its place, is listed as text and can be watched',
  { skip }, async () => {
    const context = await session.browser.newContext(shownAtItsSize);
    const page = await openWatchedPage(context, board.address);
    assert.match(page.policy, /script-src 'self' 'wasm-unsafe-eval'/);
    // A name is checked before anything is sent.
    await openPanelAtTheMenu(page);
    await page.locator('#board-name').fill(' Ada');
    await page.locator('#board-ranked').click();
    assert.equal(await message(page).textContent(),
      'Der Name darf nicht mit einem Leerzeichen beginnen oder enden.');

    const name = '<i>Ada</i>&amp;';
    const games = [];
    page.on('request', (request) => {
      if (request.url().includes('/board/games')) games.push(request.url());
    });
    await playRanked(page, name);
    await message(page).filter({ hasText: /^(Platz|Nicht gewertet)/ }).waitFor({ timeout: 30000 });
    assert.match(await message(page).textContent(), /^Platz 1 von 1 mit \d+ Punkten\.$/);
    assert.equal(games.length, 1);
    assert.ok(games[0].includes(`name=${encodeURIComponent(name)}`), games[0]);

    const row = page.locator('#board tr[data-place="1"]');
    await row.waitFor();
    assert.equal(await row.locator('td').nth(1).textContent(), name);
    assert.equal(await page.locator('#board i').count(), 0, 'the name went in as HTML');
    await row.getByRole('button', { name: 'Ansehen' }).click();
    await page.waitForURL(/replay=%2Fboard%2Freplays%2F1/);
    await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined, null,
      { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
    assert.deepEqual(await page.evaluate(() => window.blocked), []);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('without a seed within a second the game is not ranked, and a refusal shows its reason',
  { skip }, async () => {
    const context = await session.browser.newContext(shownAtItsSize);
    const page = await openWatchedPage(context, board.address);
    const games = [];
    await page.route('**/board/seeds', () => {}); // never answered
    page.on('request', (request) => {
      if (request.url().includes('/board/games')) games.push(request.url());
    });
    await playRanked(page, 'Bob');
    assert.equal(await message(page).textContent(),
      'Die Bestenliste hat nicht innerhalb von 1 s geantwortet. Dieses Spiel wird nicht gewertet.');
    // The end pause passes, and nothing goes to the board.
    await page.waitForTimeout(4000);
    assert.deepEqual(games, []);

    await page.unroute('**/board/seeds');
    const reason = 'Mit diesem Startwert <b>wurde</b> schon ein Spiel eingereicht.';
    await page.route('**/board/games*', (route) => route.fulfill({
      status: 409, contentType: 'application/json; charset=utf-8',
      body: JSON.stringify({ error: 'seed-used', reason }),
    }));
    await playRanked(page, 'Bob');
    await message(page).filter({ hasText: 'Nicht gewertet' }).waitFor({ timeout: 30000 });
    assert.equal(await message(page).textContent(), `Nicht gewertet: ${reason}`);
    assert.equal(await page.locator('#board b').count(), 0);
    assert.deepEqual(await page.evaluate(() => window.blocked), []);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
