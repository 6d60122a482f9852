// Replays in the page: a replay recorded on the desktop plays in the page to the same frame
// count and end, a game played in the page is kept in the browser's storage and listed, its
// download plays on the desktop to the same end, a dropped file plays, a damaged one is
// refused. Build the page first (web/build.sh); the desktop's part needs build/test/sternregen
// (or DESKTOP_BINARY) and is skipped without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { root, useBrowser, waitForShot } from './harness.mjs';
import { menuShown, singlePlayerHud } from './screen.mjs';

const session = useBrowser();
const fixture = join(root, 'tests', 'fixtures', 'match.replay');
// What the desktop counts for the same file (tests/replay_test.cpp).
const fixtureFrames = 3003;
const desktop = process.env.DESKTOP_BINARY ?? join(root, 'build', 'test', 'sternregen');
// The canvas at its own size, so that screenshots read its pixels.
const shownAtItsSize = { viewport: { width: 1024, height: 900 } };
const fastLine = /^(\d+) frames in [0-9.]+ s: \d+ frames a second$/;

async function openPage(context, search, files = {}) {
  const page = await context.newPage();
  page.errors = [];
  page.lines = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => page.lines.push(message.text()));
  for (const [name, body] of Object.entries(files)) {
    await page.route(`**/${name}`, (route) => route.fulfill({ body }));
  }
  await page.goto(session.address + search);
  return page;
}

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
  const page = await openPage(context, '?replay=desktop.replay&fast&trace',
    { 'desktop.replay': await readFile(fixture) });
  assert.equal(await exitStatus(page), '0', page.lines.join('\n'));
  assert.equal(fastFrames(page.lines), fixtureFrames);
  // Every frame but the end picture reports where the match stands.
  assert.equal(traced(page.lines).length, fixtureFrames - 1);
  if (existsSync(desktop)) {
    assert.deepEqual(traced(page.lines), traced(desktopRun(fixture)));
  } else {
    t.diagnostic(`${desktop} is not built: the desktop's trace is left out`);
  }
  assert.ok(!page.lines.some((l) => /otherwise than it was recorded/.test(l)), page.lines.join('\n'));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a damaged replay is refused with the reason and status 1', async () => {
  const context = await session.browser.newContext(shownAtItsSize);
  const cut = (await readFile(fixture)).subarray(0, 200);
  const page = await openPage(context, '?replay=cut.replay', { 'cut.replay': cut });
  assert.equal(await exitStatus(page), '1');
  assert.ok(page.lines.some((l) => /can't play the replay .*: cut short/.test(l)), page.lines.join('\n'));
  await context.close();
});

test('a game played in the page is kept, listed, downloaded and plays again', async (t) => {
  const context = await session.browser.newContext({ ...shownAtItsSize, acceptDownloads: true });
  let page = await openPage(context, '');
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
  page = await openPage(context, '');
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
  page.lines = [];
  assert.equal(await exitStatus(page), '0', page.lines.join('\n'));
  const pageFrames = fastFrames(page.lines);
  if (existsSync(desktop)) {
    assert.equal(fastFrames(desktopRun(file)), pageFrames);
  } else {
    t.diagnostic(`${desktop} is not built: the desktop's part is left out`);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a replay file dropped on the page plays', async () => {
  const context = await session.browser.newContext(shownAtItsSize);
  const page = await openPage(context, '?fast');
  await page.locator('#replays').waitFor({ state: 'attached' });
  const bytes = [...(await readFile(fixture))];
  await page.evaluate((content) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(content)], 'match.replay'));
    document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
  }, bytes);
  await page.waitForURL(/replay=dropped/);
  page.lines = [];
  assert.equal(await exitStatus(page), '0');
  assert.equal(fastFrames(page.lines), fixtureFrames);
  await context.close();
});
