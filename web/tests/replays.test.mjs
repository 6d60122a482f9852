// Replays in the page: a replay recorded on the desktop plays in the page to the same frame
// count and end, a game played in the page is kept in the browser's storage and listed, its
// download plays on the desktop to the same end, a dropped file plays, a damaged one is
// refused, and every replay that cannot play says why on the page, with the way back to the
// game. Build the page first (web/build.sh); the desktop's part needs build/test/sternregen
// (or DESKTOP_BINARY) and is skipped without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { openPage, root, useBrowser, waitForShot } from './harness.mjs';
import { menuShown, singlePlayerHud } from './screen.mjs';

// A server of another origin for the links that misbehave: one that never answers, one whose
// answer has no end, and one that does not let other pages read its files (no CORS header).
const stalled = [];
const elsewhere = createServer((request, response) => {
  if (request.url === '/never') {
    stalled.push(response);
    return;
  }
  if (request.url.startsWith('/huge')) {
    const headers = { 'Access-Control-Allow-Origin': '*' };
    if (request.url === '/huge-announced') headers['Content-Length'] = 1 << 30;
    response.writeHead(200, headers);
    // A GiB, written as the client takes it, until it stops.
    const chunk = Buffer.alloc(1 << 16, 'x');
    let sent = 0;
    const more = () => {
      while (sent < 1 << 30 && !response.destroyed) {
        sent += chunk.length;
        if (!response.write(chunk)) return response.once('drain', more);
      }
      response.end();
    };
    more();
    return;
  }
  response.writeHead(200).end('sternregen replay\n');
});
const session = useBrowser({
  launchOptions: async () => {
    await new Promise((resolve) => elsewhere.listen(0, '127.0.0.1', resolve));
    return {};
  },
  afterClose: async () => {
    for (const response of stalled) response.destroy();
    elsewhere.closeAllConnections();
    elsewhere.close();
  },
});
const other = () => `http://127.0.0.1:${elsewhere.address().port}`;
const fixture = join(root, 'tests', 'fixtures', 'match.replay');
// What the desktop counts for the same file (tests/replay_test.cpp).
const fixtureFrames = 3003;
const desktop = process.env.DESKTOP_BINARY ?? join(root, 'build', 'test', 'sternregen');
// The canvas at its own size, so that screenshots read its pixels.
const shownAtItsSize = { viewport: { width: 1024, height: 900 } };
const fastLine = /^(\d+) frames in [0-9.]+ s: \d+ frames a second$/;

// The site's page with search after its address, and files of the site answered with bodies
// of the test's own.
function openSitePage(context, search, files = {}) {
  return openPage(context, session.address + search, {
    routes: Object.entries(files)
      .map(([name, body]) => [`**/${name}`, (route) => route.fulfill({ body })]),
  });
}

// What the page wrote to its console.
const lines = (page) => page.console.map((message) => message.text);

async function exitStatus(page, timeout = 60000) {
  await page.waitForFunction(() => document.body.dataset.exitStatus !== undefined, null,
    { timeout });
  return page.evaluate(() => document.body.dataset.exitStatus);
}

function fastFrames(lines) {
  const line = lines.find((l) => fastLine.test(l));
  assert.ok(line, `no --fast figures among ${JSON.stringify(lines)}`);
  return Number(fastLine.exec(line)[1]);
}

function desktopRun(file) {
  return execFileSync(desktop, ['--replay', file, '--fast'], {
    cwd: root, encoding: 'utf8',
    env: {
      ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
      STERNREGEN_REPLAY_TRACE: '1',
    },
  }).split('\n');
}

function traced(lines) {
  return lines.filter((line) => line.startsWith('frame '));
}

test('a replay recorded on the desktop plays in the page to the same end', async (t) => {
  const context = await session.browser.newContext(shownAtItsSize);
  const page = await openSitePage(context, '?replay=desktop.replay&fast&trace',
    { 'desktop.replay': await readFile(fixture) });
  assert.equal(await exitStatus(page), '0', lines(page).join('\n'));
  assert.equal(fastFrames(lines(page)), fixtureFrames);
  // Every frame but the end picture reports where the match stands.
  assert.equal(traced(lines(page)).length, fixtureFrames - 1);
  if (existsSync(desktop)) {
    assert.deepEqual(traced(lines(page)), traced(desktopRun(fixture)));
  } else {
    t.diagnostic(`${desktop} is not built: the desktop's trace is left out`);
  }
  assert.ok(!lines(page).some((l) => /otherwise than it was recorded/.test(l)), lines(page).join('\n'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a damaged replay is refused with the reason and status 1', async () => {
  const context = await session.browser.newContext(shownAtItsSize);
  const cut = (await readFile(fixture)).subarray(0, 200);
  const page = await openSitePage(context, '?replay=cut.replay', { 'cut.replay': cut });
  assert.equal(await exitStatus(page), '1');
  assert.ok(lines(page).some((l) => /can't play the replay .*: cut short/.test(l)), lines(page).join('\n'));
  await context.close();
});

// The failure's notice, once it shows: its title, its reason, and whether the way back to the
// game is offered (and focused) in place of a restart of the same address.
async function refusalShown(page, timeout) {
  await page.waitForFunction(() => document.body.dataset.state === 'failed', null, { timeout });
  return page.evaluate(() => ({
    title: document.getElementById('notice-title').textContent,
    reason: document.getElementById('notice-reason').textContent,
    back: !document.getElementById('back-to-game').hidden &&
      document.activeElement === document.getElementById('back-to-game'),
    restart: !document.getElementById('restart').hidden,
  }));
}

test('a replay that cannot play says why on the page, in time, with the way back to the game', async (t) => {
  const replay = await readFile(fixture);
  const damaged = Buffer.from(replay);
  damaged[Math.floor(damaged.length / 2)] ^= 1;
  const cases = [
    { what: 'cut short', body: replay.subarray(0, 200), reason: /abgeschnitten/ },
    { what: 'damaged', body: damaged, reason: /beschädigt/ },
    { what: 'not a replay', body: Buffer.from('<html>hallo</html>'), reason: /keine Wiederholung/ },
    { what: 'empty', body: Buffer.alloc(0), reason: /leer/ },
    { what: 'a 404', address: () => 'missing.replay', reason: /nicht heraus: 404 Not Found/ },
    { what: 'blocked by CORS', address: () => `${other()}/cors`, reason: /CORS/ },
    { what: 'a GiB', address: () => `${other()}/huge`, reason: /größer als 2 MB/ },
    { what: 'a GiB, announced', address: () => `${other()}/huge-announced`, reason: /größer als 2 MB/ },
    // The page's clock is moved on: the test does not wait the ten seconds.
    { what: 'never answering', address: () => `${other()}/never`, reason: /nicht innerhalb von 10 s geantwortet/, clock: true },
  ];
  for (const { what, body, address, reason, clock } of cases) {
    await t.test(what, async () => {
      const context = await session.browser.newContext(shownAtItsSize);
      const page = await context.newPage();
      if (clock) await page.clock.install();
      if (body) await page.route('**/link.replay', (route) => route.fulfill({ body }));
      const link = address ? address() : 'link.replay';
      const asked = stalled.length;
      await page.goto(`${session.address}?replay=${encodeURIComponent(link)}&fast`);
      if (clock) {
        await page.waitForFunction(() => document.body.dataset.state === 'loading');
        for (const end = Date.now() + 10000; stalled.length === asked; await page.waitForTimeout(50)) {
          assert.ok(Date.now() < end, 'the link was not asked for');
        }
        await page.clock.fastForward(10500);
      }
      const shown = await refusalShown(page, 15000);
      assert.equal(shown.title, 'Die Wiederholung lässt sich nicht abspielen.');
      assert.match(shown.reason, reason);
      assert.ok(shown.back, 'no way back to the game');
      assert.ok(!shown.restart, 'a restart would load the same address');
      await context.close();
    });
  }

  await t.test('the way back leads to the game, with the page\'s other settings', async () => {
    const context = await session.browser.newContext(shownAtItsSize);
    const page = await openSitePage(context, '?maxfps=60&replay=missing.replay&trace');
    await refusalShown(page, 15000);
    await page.keyboard.press('Enter');
    await page.waitForURL((url) => url.search === '?maxfps=60');
    await waitForShot(page, 'the menu', menuShown);
    await context.close();
  });

  await t.test('a replay that ends leads back to the game, or plays once more', async () => {
    const context = await session.browser.newContext(shownAtItsSize);
    const page = await openSitePage(context, '?replay=desktop.replay&fast', { 'desktop.replay': replay });
    assert.equal(await exitStatus(page), '0');
    assert.match(await page.locator('#notice-title').innerText(), /Die Wiederholung ist zu Ende/);
    assert.ok(await page.locator('#restart').isVisible());
    assert.equal(await page.locator('#restart').innerText(), 'Noch einmal ansehen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'back-to-game');
    await page.keyboard.press('Enter');
    await page.waitForURL((url) => url.search === '');
    await waitForShot(page, 'the menu', menuShown);
    await context.close();
  });

  await t.test('a dropped file of 10 MB is refused in the panel, and the game goes on', async () => {
    const context = await session.browser.newContext(shownAtItsSize);
    const page = await openSitePage(context, '');
    await waitForShot(page, 'the menu', menuShown);
    const started = Date.now();
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(10 << 20)], 'huge.replay'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    });
    const refused = page.locator('#replays .refused');
    await refused.waitFor({ state: 'visible', timeout: 5000 });
    assert.ok(Date.now() - started < 5000);
    assert.match(await refused.innerText(), /größer als 2 MB/);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
    assert.equal(new URL(page.url()).search, '');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});

test('a game played in the page is kept, listed, downloaded and plays again', async (t) => {
  const context = await session.browser.newContext({ ...shownAtItsSize, acceptDownloads: true });
  let page = await openSitePage(context, '');
  await waitForShot(page, 'the menu', menuShown);
  await page.keyboard.down('1');
  await waitForShot(page, 'the game', singlePlayerHud);
  await page.keyboard.up('1');
  await page.keyboard.down('ArrowLeft');
  await page.waitForTimeout(500);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.down('Escape');
  await page.waitForTimeout(300);
  await page.keyboard.up('Escape');
  const kept = page.locator('#replays li[data-name^="single-"]');
  await kept.first().waitFor({ state: 'attached', timeout: 15000 });

  // Kept in the browser's storage: a new visit lists it too.
  await page.close();
  page = await openSitePage(context, '');
  const rows = page.locator('#replays li[data-name^="single-"]');
  await rows.first().waitFor({ state: 'attached', timeout: 15000 });
  assert.equal(await rows.count(), 1);

  await page.locator('.panel-tab[aria-controls="replays"]').click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    rows.first().getByRole('button', { name: 'Herunterladen' }).click(),
  ]);
  const file = join(await mkdtemp(join(tmpdir(), 'replays-')), download.suggestedFilename());
  await download.saveAs(file);
  const bytes = await readFile(file);
  assert.equal(bytes.subarray(0, 17).toString('latin1'), 'sternregen replay');
  assert.match(bytes.toString('latin1'), /\ngame [0-9.]+ browser\n/);

  // Watched in the page, fast, and on the desktop: the same frames.
  await page.goto(session.address + '?fast');
  await page.locator('.panel-tab[aria-controls="replays"]').click();
  await page.locator('#replays li[data-name^="single-"]').first()
    .getByRole('button', { name: 'Ansehen' }).click();
  await page.waitForURL(/replay=kept/);
  page.console.length = 0;
  assert.equal(await exitStatus(page), '0', lines(page).join('\n'));
  const pageFrames = fastFrames(lines(page));
  if (existsSync(desktop)) {
    assert.equal(fastFrames(desktopRun(file)), pageFrames);
  } else {
    t.diagnostic(`${desktop} is not built: the desktop's part is left out`);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The program reads the kept games for the page's lists, as the desktop's --scores does: a
// damaged file is named on the console and left out, never listed.
test('the page lists the kept games the program reads, without a damaged one', async () => {
  const context = await session.browser.newContext(shownAtItsSize);
  let page = await openSitePage(context, '');
  await waitForShot(page, 'the menu', menuShown);
  const good = [...(await readFile(fixture))];
  const damaged = good.slice();
  damaged[damaged.length - 40] ^= 1;
  await page.evaluate(([goodBytes, damagedBytes]) => {
    try { FS.mkdir('/state/sternregen'); } catch (error) { /* there already */ }
    FS.writeFile('/state/sternregen/match-good.replay', new Uint8Array(goodBytes));
    FS.writeFile('/state/sternregen/match-damaged.replay', new Uint8Array(damagedBytes));
    return new Promise((done) => FS.syncfs(false, done));
  }, [good, damaged]);
  await page.close();
  page = await openSitePage(context, '');
  const rows = page.locator('#replays li[data-name^="match-"]');
  await rows.first().waitFor({ state: 'attached', timeout: 15000 });
  assert.deepEqual(await rows.evaluateAll((items) => items.map((item) => item.dataset.name)),
    ['match-good.replay']);
  assert.match(await rows.first().textContent(), /^Spieler 1 gewinnt -143:-680 · /);
  assert.ok(lines(page).some((l) => /skipping the kept game .*match-damaged\.replay: damaged/.test(l)),
    lines(page).join('\n'));
  await context.close();
});

test('a replay file dropped on the page plays', async () => {
  const context = await session.browser.newContext(shownAtItsSize);
  const page = await openSitePage(context, '?fast');
  await page.locator('#replays').waitFor({ state: 'attached' });
  const bytes = [...(await readFile(fixture))];
  await page.evaluate((content) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(content)], 'match.replay'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, bytes);
  await page.waitForURL(/replay=dropped/);
  page.console.length = 0;
  assert.equal(await exitStatus(page), '0');
  assert.equal(fastFrames(lines(page)), fixtureFrames);
  await context.close();
});
