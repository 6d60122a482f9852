// The page as a visitor meets it: which keys it takes, its end, a hidden tab, what it says
// when it cannot start, what it downloads, and a small window. Build the page first
// (web/build.sh); SITE names another folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { serveFolder, siteHandler } from '../serve.mjs';
import { hideablePage, holdUntil, openPage, root, settledLayout, site, useBrowser, waitForShot } from './harness.mjs';
import {
  canvasShot, countdown, countdownBox, menuShown, redPixels, singlePlayerHud, twoPlayerHud,
} from './screen.mjs';

// Each test serves the site, or a changed copy of it, on a port of its own.
const servers = [];
const copies = [];
const session = useBrowser({
  serveSite: false,
  afterClose: async () => {
    for (const server of servers) server.close();
    for (const folder of copies) await rm(folder, { recursive: true, force: true });
  },
});

async function serve(folder) {
  const server = await serveFolder(folder, 0);
  servers.push(server);
  return `http://127.0.0.1:${server.address().port}/`;
}

// A copy of the built site, changed by change(folder), served on a port of its own.
async function serveChangedCopy(change) {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-site-'));
  copies.push(folder);
  await cp(site, folder, { recursive: true });
  await change(folder);
  return serve(folder);
}

// A page that records, for every key press, whether something took the browser's default
// from it (read after every listener of the page has run), and its console's lines.
function openWatchedPage(address, { viewport = { width: 1024, height: 900 }, hasTouch = false, initScript } = {}) {
  const recordKeyTaken = () => {
    window.addEventListener('keydown', (event) => {
      window.lastKeyTaken = event.defaultPrevented;
    });
  };
  return openPage(session.browser, address, {
    pageOptions: { viewport, hasTouch }, initScripts: [recordKeyTaken, initScript],
  });
}

// The console's lines, each after its type ("log: ...").
const consoleLines = (page) => page.console.map((message) => `${message.type}: ${message.text}`);


const startSingle = (page) =>
  holdUntil(page, '1', 'the single-player game', singlePlayerHud);
const startMatch = (page) =>
  holdUntil(page, '2', 'the two-player game', twoPlayerHud);

async function endProgram(page) {
  await page.keyboard.down('3');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 5000 });
  await page.keyboard.up('3');
}

// Writes XX over the file's bytes at the offset inside the data file, whose index in
// sternregen.js gives the file's place.
async function damage(folder, name, offset) {
  const script = await readFile(join(folder, 'sternregen.js'), 'utf8');
  const escaped = name.replace(/[.]/g, '\\.');
  const start = Number(script.match(new RegExp(`"filename":"/data/${escaped}","start":(\\d+)`))[1]);
  const data = await readFile(join(folder, 'sternregen.data'));
  data.write('XXXX', start + offset, 'latin1');
  await writeFile(join(folder, 'sternregen.data'), data);
}

// Keys the game does not read, each pressed for real: the browser must see them untouched.
const browserKeys = ['F5', 'Control+r', 'F11', 'Control+f', 'Control+Equal', 'Tab', 'Control+w'];

async function keysTaken(page, keys) {
  const taken = {};
  for (const key of keys) {
    await page.evaluate(() => { window.lastKeyTaken = undefined; });
    await page.keyboard.press(key);
    taken[key] = await page.evaluate(() => window.lastKeyTaken);
  }
  return taken;
}

const none = (keys) => Object.fromEntries(keys.map((key) => [key, false]));

test('the page takes only the game\'s keys', async (t) => {
  const page = await openWatchedPage(await serve(site));
  await waitForShot(page, 'the menu', menuShown, 20000);

  await t.test('in the menu the game keys are taken, the browser\'s are not', async () => {
    const gameKeys = ['ArrowLeft', 'ArrowUp', 'w', 'a', 's', 'd', 'Escape'];
    assert.deepEqual(await keysTaken(page, gameKeys),
      Object.fromEntries(gameKeys.map((key) => [key, true])));
    assert.deepEqual(await keysTaken(page, browserKeys), none(browserKeys));
  });

  await t.test('during a game the browser\'s keys are not taken', async () => {
    await startSingle(page);
    assert.deepEqual(await keysTaken(page, browserKeys), none(browserKeys));
    await page.keyboard.down('Escape');
    await waitForShot(page, 'the menu', menuShown, 10000);
    await page.keyboard.up('Escape');
  });

  await t.test('after the end the browser\'s keys are not taken either', async () => {
    await endProgram(page);
    assert.deepEqual(await keysTaken(page, browserKeys), none(browserKeys));
  });
  await page.close();
});

test('after key 3 the page says the game has ended and starts it again', async (t) => {
  const page = await openWatchedPage(await serve(site), {
    initScript: () => {
      // Which of the canvases that the program reads back were made for reading back.
      window.readBacks = { fast: 0, slow: 0 };
      const getImageData = CanvasRenderingContext2D.prototype.getImageData;
      CanvasRenderingContext2D.prototype.getImageData = function (...args) {
        window.readBacks[this.getContextAttributes().willReadFrequently ? 'fast' : 'slow']++;
        return getImageData.apply(this, args);
      };
    },
  });
  await waitForShot(page, 'the menu', menuShown, 20000);
  const keyLine = () => page.locator('#keys-text').innerText();
  // Shown once the first key has let the sound play and taken its prompt away.
  await startSingle(page);
  const runningLine = await keyLine();
  assert.match(runningLine, /Pfeiltasten/);
  await page.keyboard.down('Escape');
  await waitForShot(page, 'the menu', menuShown, 10000);
  await page.keyboard.up('Escape');
  await endProgram(page);

  await t.test('the end text, the restart button and a key line to match', async () => {
    assert.match(await page.locator('#notice').innerText(), /Das Spiel ist beendet/);
    assert.ok(await page.locator('#restart').isVisible());
    assert.notEqual(await keyLine(), runningLine);
    assert.equal(await keyLine(), 'Neu starten: Enter, 1, 2 oder 3, am Pad A oder Start');
    // Only the keys the notice names start again.
    for (const key of ['ArrowLeft', 'w', 'Escape', 'm']) await page.keyboard.press(key);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'ended');
  });

  await t.test('no warning of the page\'s own making, and every read-back canvas is made for it', async () => {
    assert.deepEqual(consoleLines(page).filter((line) => !line.startsWith('log: ')), []);
    assert.deepEqual(consoleLines(page).filter((line) => /SDL_Quit/.test(line)), []);
    const { fast, slow } = await page.evaluate(() => window.readBacks);
    assert.ok(fast > 0 && slow === 0, `${fast} read-backs made for it, ${slow} not`);
  });

  await t.test('the restart button brings the menu back and key 1 starts a game', async () => {
    await page.locator('#restart').click();
    await waitForShot(page, 'the menu after the restart', menuShown, 20000);
    assert.equal(await keyLine(), runningLine);
    await startSingle(page);
  });

  await t.test('Enter after the end starts again', async () => {
    await page.keyboard.down('Escape');
    await waitForShot(page, 'the menu', menuShown, 10000);
    await page.keyboard.up('Escape');
    await endProgram(page);
    await page.keyboard.press('Enter');
    await waitForShot(page, 'the menu after Enter', menuShown, 20000);
  });
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('while the page is hidden the match stands still and goes on where it stopped', async () => {
  const page = await openWatchedPage(await serve(site), { initScript: hideablePage });
  await waitForShot(page, 'the menu', menuShown, 20000);
  await startMatch(page);
  // Hidden right after the countdown has stepped, so that most of a second is left of it.
  const first = countdown(await canvasShot(page));
  const stepped = countdown((await waitForShot(page, 'a countdown step',
    (s) => countdown(s) !== first && redPixels(s, ...countdownBox) > 10, 4000)).shot);
  await page.evaluate(() => window.setPageHidden(true));
  const hiddenShot = await canvasShot(page);
  await page.waitForTimeout(5000);
  assert.ok((await canvasShot(page)).rgb.equals(hiddenShot.rgb), 'frames were made while hidden');
  await page.evaluate(() => window.setPageHidden(false));

  const seen = [];
  for (const end = Date.now() + 600; Date.now() < end;) {
    const value = countdown(await canvasShot(page));
    if (seen.at(-1) !== value) seen.push(value);
  }
  assert.equal(seen[0], stepped, 'the countdown moved on while the page was hidden');
  assert.ok(seen.length <= 2, `the countdown stepped ${seen.length - 1} times on return`);
  await page.close();
});


test('a page hidden during the font wait starts once shown, and the start wait blocks it briefly', async (t) => {
  // At the font wait's start and at its end, just before the 300 ms wait.
  for (const moment of ['start', 'end']) {
    await t.test(`hidden at the ${moment} of the font wait`, async () => {
      const page = await openWatchedPage(await serve(site), {
        initScript: `(${hideablePage})();
          window.longTasks = [];
          // The 300 ms wait begins right after the credits' last line.
          const log = console.log;
          console.log = function (...args) {
            if (String(args[0]).includes('Quellmar')) window.waitFrom = performance.now();
            return log.apply(this, args);
          };
          new PerformanceObserver((list) => window.longTasks.push(...list.getEntries()
            .map((e) => [e.startTime, e.duration]))).observe({ type: 'longtask' });
          const load = FontFace.prototype.load;
          FontFace.prototype.load = function () {
            if ('${moment}' === 'start') window.setPageHidden(true);
            return load.call(this).then((face) => {
              if ('${moment}' === 'end') window.setPageHidden(true);
              window.creditsAt = performance.now();
              return face;
            });
          };`,
      });
      await page.waitForFunction(() => window.creditsAt !== undefined, null, { timeout: 20000 });
      await page.waitForTimeout(1000);
      assert.notEqual(await page.evaluate(() => document.body.dataset.state), 'running');
      await page.evaluate(() => window.setPageHidden(false));
      await waitForShot(page, 'the menu once shown', menuShown, 5000);
      // What of each long task falls within the wait, from the credits until it ends 300 ms of
      // shown time later (less a turn); the work before the credits and after the wait is not
      // the wait's.
      const blocking = await page.evaluate(() => window.longTasks.filter(([start, length]) =>
        Math.min(start + length, window.shownAt + 290) - Math.max(start, window.waitFrom) > 50));
      assert.ok(await page.evaluate(() => window.waitFrom !== undefined), 'no credits');
      assert.deepEqual(blocking, [], 'the start wait held the page for more than 50 ms');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('nothing on the page moves while it loads and the game starts', async () => {
  // A desktop's window, a tablet's and a phone's, the last two with their touch controls.
  for (const [width, height, hasTouch] of [[1350, 940, false], [1024, 768, true], [412, 823, true]]) {
    const page = await openWatchedPage(await serve(site), {
      viewport: { width, height },
      hasTouch,
      initScript: () => {
        window.shifts = [];
        new PerformanceObserver((list) => {
          for (const shift of list.getEntries()) {
            window.shifts.push(shift.sources.map((source) => source.node?.id || source.node?.nodeName));
          }
        }).observe({ type: 'layout-shift', buffered: true });
      },
    });
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 20000 });
    await settledLayout(page);
    await settledLayout(page);
    assert.deepEqual(await page.evaluate(() => window.shifts), [], `${width} × ${height}`);
    // The page's first line of keys is the one page_keys.js keeps for the game.
    const [first, kept] = await page.evaluate(async () => {
      const html = new DOMParser().parseFromString(await (await fetch('./')).text(), 'text/html');
      return [html.getElementById('keys-text').textContent, pageKeys.lines.running];
    });
    assert.equal(first, kept);
    await page.close();
  }
});

test('F and the button switch full screen, and the keys stay with the game', async () => {
  const page = await openWatchedPage(await serve(site));
  await waitForShot(page, 'the menu', menuShown, 20000);
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.tagName ?? null);
  const becomes = (tagName) => page.waitForFunction(
    (name) => (document.fullscreenElement?.tagName ?? null) === name, tagName, { timeout: 5000 });

  await page.keyboard.press('f');
  await becomes('HTML');
  assert.equal(await page.evaluate(() => window.lastKeyTaken), true, 'F went on to the browser');
  await page.keyboard.press('f');
  await becomes(null);
  // Ctrl+F is the browser's.
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => window.lastKeyTaken), false, 'Ctrl+F was taken');
  assert.equal(await fullScreen(), null);

  await page.locator('#fullscreen').click();
  await becomes('HTML');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await startSingle(page);
  await page.locator('#fullscreen').click();
  await becomes(null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the screen is kept awake while the program runs and shows', async () => {
  // The lock as the browser gives it: let go when the page is hidden.
  const fakeWakeLock = () => {
    window.locks = [];
    Object.defineProperty(navigator, 'wakeLock', {
      value: {
        request: async (type) => {
          const lock = new EventTarget();
          Object.assign(lock, { type, released: false });
          lock.release = async () => {
            if (lock.released) return;
            lock.released = true;
            lock.dispatchEvent(new Event('release'));
          };
          window.locks.push(lock);
          return lock;
        },
      },
    });
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) for (const lock of window.locks) lock.release();
    });
  };
  const page = await openWatchedPage(await serve(site), {
    initScript: `(${hideablePage})(); (${fakeWakeLock})();`,
  });
  const locks = () => page.evaluate(() => window.locks.map((lock) => `${lock.type} ${lock.released ? 'let go' : 'held'}`));
  const until = (expected) => page.waitForFunction((wanted) => JSON.stringify(window.locks.map(
    (lock) => `${lock.type} ${lock.released ? 'let go' : 'held'}`)) === wanted,
  JSON.stringify(expected), { timeout: 5000 }).catch(async () => assert.deepEqual(await locks(), expected));

  await waitForShot(page, 'the menu', menuShown, 20000);
  await until(['screen held']);
  await page.evaluate(() => window.setPageHidden(true));
  await until(['screen let go']);
  await page.evaluate(() => window.setPageHidden(false));
  await until(['screen let go', 'screen held']);
  await endProgram(page);
  await until(['screen let go', 'screen let go']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a damaged sound is named once and the game plays on', async (t) => {
  // The page carries the sounds as they are in data/.
  const explosion = await readFile(join(root, 'data', 'sounds', 'explosion.wav'));
  const cases = [
    {
      what: 'its header damaged, which the game itself finds',
      address: () => serveChangedCopy((folder) => damage(folder, 'sounds/explosion.wav', 0)),
      line: 'error: sternregen: playing without sound: data/sounds/explosion.wav: not a RIFF/WAVE file',
    },
    {
      // Its header sound, its samples what the browser cannot decode: the copy handed to the
      // browser's audio is swapped for bytes that are no sound.
      what: 'the browser unable to decode it',
      address: () => serve(site),
      initScript: `(() => {
        const size = ${explosion.length};
        const broken = new Set();
        const create = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
          const url = create(blob);
          if (blob.size === size) broken.add(url);
          return url;
        };
        const source = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, 'src');
        Object.defineProperty(HTMLMediaElement.prototype, 'src', {
          get() { return source.get.call(this); },
          set(url) { source.set.call(this, broken.has(url) ? 'data:audio/wav;base64,AAAA' : url); },
        });
      })();`,
      line: 'error: sternregen: playing without sound: data/sounds/explosion.wav: the browser cannot decode this sound',
    },
  ];
  for (const { what, address, initScript, line } of cases) {
    await t.test(what, async () => {
      const page = await openWatchedPage(await address(), { initScript });
      await waitForShot(page, 'the menu', menuShown, 20000);
      await startSingle(page);
      assert.deepEqual(consoleLines(page).filter((text) => /explosion\.wav/.test(text)), [line]);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('after one visit the page is kept: installable, offline, and replaced by a new build', async (t) => {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-site-'));
  copies.push(folder);
  await cp(site, folder, { recursive: true });
  const address = await serve(folder);
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(address);
  await waitForShot(page, 'the menu', menuShown, 20000);
  const workerReady = async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Ready as soon as it activates; in use once it has.
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated',
      null, { timeout: 10000 });
    return 'activated';
  };

  await t.test('the manifest parses with an icon of 256 px, and the worker is active', async () => {
    const cdp = await context.newCDPSession(page);
    const { errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'fullscreen');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '256x256'));
    assert.equal(await workerReady(), 'activated');
  });

  await t.test('offline, a reload starts the game', async () => {
    await context.setOffline(true);
    await page.reload();
    await waitForShot(page, 'the menu offline', menuShown, 20000);
    await context.setOffline(false);
  });

  await t.test('a new build replaces every kept file at the next visit', async () => {
    const caches = () => page.evaluate(() => caches.keys());
    const [before] = await caches();
    // A new build: its page.css, and its worker with that file's hash under a new version.
    const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
    const oldCss = await readFile(join(folder, 'page.css'), 'utf8');
    await writeFile(join(folder, 'page.css'), `${oldCss}/* new */`);
    const worker = (await readFile(join(folder, 'sw.js'), 'utf8'))
      .replace(sha256(oldCss), sha256(`${oldCss}/* new */`));
    await writeFile(join(folder, 'sw.js'), worker.replace(/sternregen-[0-9a-f]+/, 'sternregen-0000000000000new'));
    await page.reload();
    await waitForShot(page, 'the menu', menuShown, 20000);
    for (const end = Date.now() + 10000; (await caches()).join() !== 'sternregen-0000000000000new';) {
      assert.ok(Date.now() < end, `the caches are ${await caches()}, before ${before}`);
      await page.waitForTimeout(100);
    }
    await page.reload();
    await waitForShot(page, 'the menu of the new build', menuShown, 20000);
    const css = await page.evaluate(async () => (await fetch('page.css')).text());
    assert.match(css, /\/\* new \*\/$/);
  });
  assert.deepEqual(page.errors, []);
  await context.close();
});

// The next build of the site in a copy: page.css and a byte of the font's licence inside the
// data file changed (the same size, so that only the hashes tell them apart), and sw.js listing
// their new hashes under a new version.
async function nextBuild() {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-next-'));
  copies.push(folder);
  await cp(site, folder, { recursive: true });
  const sha256 = async (name) => createHash('sha256').update(await readFile(join(folder, name))).digest('hex');
  let worker = await readFile(join(folder, 'sw.js'), 'utf8');
  const swap = async (name, change) => {
    const before = await sha256(name);
    await change();
    worker = worker.replace(before, await sha256(name));
  };
  await swap('page.css', async () => {
    await writeFile(join(folder, 'page.css'), `${await readFile(join(folder, 'page.css'), 'utf8')}/* next */`);
  });
  await swap('sternregen.data', async () => {
    const script = await readFile(join(folder, 'sternregen.js'), 'utf8');
    const start = Number(script.match(/"filename":"\/data\/Oskalun-LICENSE\.txt","start":(\d+)/)[1]);
    const data = await readFile(join(folder, 'sternregen.data'));
    data[start + 10] ^= 1;
    await writeFile(join(folder, 'sternregen.data'), data);
  });
  worker = worker.replace(/sternregen-[0-9a-f]+/, 'sternregen-000000000000next');
  await writeFile(join(folder, 'sw.js'), worker);
  return folder;
}

test('a deploy while the worker installs: the next visits run one build whole', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-site-'));
  copies.push(folder);
  await cp(site, folder, { recursive: true });
  const next = await nextBuild();
  // The worker's own request for page.css (the page asked for it first) finds the next build
  // deployed, after the worker has taken some files of the first.
  let cssRequests = 0;
  const files = siteHandler(folder);
  const server = createServer(async (request, response) => {
    if (request.url === '/page.css' && ++cssRequests === 2) await cp(next, folder, { recursive: true });
    files(request, response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  servers.push(server);
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  const page = await openPage(context, `http://127.0.0.1:${server.address().port}/`);
  await waitForShot(page, 'the menu', menuShown, 20000);
  // The first build's worker finds a file of the next one and keeps nothing.
  for (const end = Date.now() + 10000; cssRequests < 2; await page.waitForTimeout(50)) {
    assert.ok(Date.now() < end, 'the worker did not ask for page.css');
  }
  await page.waitForFunction(() => navigator.serviceWorker.getRegistration()
    .then((r) => !r || (!r.installing && !r.waiting)), null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => caches.keys()), []);
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);

  // The next visit installs the next build's worker, which keeps that build whole.
  await page.reload();
  await waitForShot(page, 'the menu of the next build', menuShown, 20000);
  await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated',
    null, { timeout: 10000 });
  const kept = await page.evaluate(async () => {
    const [name] = await caches.keys();
    const cache = await caches.open(name);
    const hex = (digest) => [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    const hashes = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      hashes[new URL(request.url).pathname.slice(1) || './'] = hex(await crypto.subtle.digest('SHA-256', body));
    }
    return { names: await caches.keys(), hashes };
  });
  assert.deepEqual(kept.names, ['sternregen-000000000000next']);
  const worker = await readFile(join(next, 'sw.js'), 'utf8');
  const listed = Object.fromEntries([...worker.matchAll(/\{ url: '([^']+)', sha256: '([0-9a-f]{64})' \}/g)]
    .map(([, url, hash]) => [url, hash]));
  assert.deepEqual(kept.hashes, listed);

  // Offline it runs that build.
  await context.setOffline(true);
  await page.reload();
  await waitForShot(page, 'the menu offline', menuShown, 20000);
  assert.match(await page.evaluate(async () => (await fetch('page.css')).text()), /\/\* next \*\/$/);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a slow line the page shows how far the download has come', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  // 800 kbit/s: the page takes some two seconds to come.
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 100000, uploadThroughput: 100000 });
  await page.goto(await serve(site), { waitUntil: 'commit' });
  const shown = [];
  while ((await page.evaluate(() => document.body?.dataset.state)) !== 'running') {
    shown.push(await page.evaluate(() => {
      const bar = document.getElementById('notice-progress');
      return bar && !bar.hidden && bar.hasAttribute('value') ? bar.value : null;
    }));
    await page.waitForTimeout(50);
  }
  const fractions = shown.filter((value) => value !== null);
  assert.ok(fractions.some((value) => value > 0.1 && value < 0.9), JSON.stringify(shown));
  assert.deepEqual(fractions, [...fractions].sort((a, b) => a - b), 'the bar went back');
  await context.close();
});

test('a page that cannot start says why on the page', async (t) => {
  const cases = [
    {
      what: 'sternregen.data missing',
      address: () => serveChangedCopy((folder) => rm(join(folder, 'sternregen.data'))),
      message: /Dateien des Spiels konnten nicht geladen werden/,
      reason: /^sternregen\.data: 404/,
    },
    {
      what: 'sternregen.data cut short',
      address: () => serveChangedCopy(async (folder) => {
        const data = await readFile(join(folder, 'sternregen.data'));
        await writeFile(join(folder, 'sternregen.data'), data.subarray(0, data.length - 1000));
      }),
      message: /beschädigt/,
      reason: /sternregen\.data: \d+ Bytes statt \d+/,
    },
    {
      what: 'sternregen.wasm missing',
      address: () => serveChangedCopy((folder) => rm(join(folder, 'sternregen.wasm'))),
      message: /Dateien des Spiels konnten nicht geladen werden/,
      reason: /^sternregen\.wasm: 404/,
    },
    {
      what: 'a browser without WebAssembly',
      address: () => serve(site),
      initScript: () => { delete window.WebAssembly; },
      message: /kann das Spiel nicht ausführen/,
      reason: /WebAssembly/,
    },
    {
      what: 'opened from file://',
      address: async () => pathToFileURL(join(site, 'index.html')).href,
      message: /als Datei geöffnet/,
      reason: /file:\/\//,
    },
    {
      // The image's header is damaged inside the data file, whose index gives its place.
      what: 'a damaged Ship.bmp, when a game starts',
      address: () => serveChangedCopy(async (folder) => {
        const script = await readFile(join(folder, 'sternregen.js'), 'utf8');
        const start = Number(script.match(/"filename":"\/data\/Ship\.bmp","start":(\d+)/)[1]);
        const data = await readFile(join(folder, 'sternregen.data'));
        data.write('XX', start, 'latin1');
        await writeFile(join(folder, 'sternregen.data'), data);
      }),
      play: async (page) => {
        await waitForShot(page, 'the menu', menuShown, 20000);
        await page.keyboard.down('1');
      },
      message: /musste abbrechen/,
      reason: /^Can't load image: \s*data\/Ship\.bmp: the browser cannot decode this image$/,
    },
    {
      what: 'a damaged font',
      address: () => serveChangedCopy(async (folder) => damage(folder, 'Oskalun.ttf', 0)),
      message: /musste abbrechen/,
      reason: /^Can't load font: \s*data\/Oskalun\.ttf: not a font the browser can read$/,
    },
  ];
  for (const { what, address, initScript, play, message, reason } of cases) {
    await t.test(what, async () => {
      const page = await openWatchedPage(await address(), { initScript });
      await play?.(page);
      await page.waitForFunction(() => document.body.dataset.state === 'failed', null,
        { timeout: 20000 });
      assert.match(await page.locator('#notice-title').innerText(), message);
      assert.match(await page.locator('#notice-reason').innerText(), reason);
      assert.ok(await page.locator('#restart').isVisible(), 'no restart button');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

test('the page downloads little, and nothing again on a second visit', async (t) => {
  const address = await serve(site);
  // What the server answered, by path, first answer first: the browser's own account hides
  // revalidations.
  let answers = {};
  servers.at(-1).on('request', (request, response) => {
    response.on('finish', () => { (answers[request.url] ??= []).push(response.statusCode); });
  });
  const page = await session.browser.newPage({ viewport: { width: 1024, height: 900 } });
  await page.goto(address);
  await waitForShot(page, 'the menu', menuShown, 20000);
  // The worker keeps the files: what it asks for again the browser's cache answers with 304s.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const files = Object.keys(answers);
  assert.deepEqual(files.map((path) => answers[path][0]), files.map(() => 200), JSON.stringify(answers));
  assert.ok(files.includes('/sw.js') && files.includes('/sternregen.webmanifest'), files.join());

  await t.test('at most 600 KB as files and 300 KB as sent', async () => {
    let raw = 0;
    let sent = 0;
    for (const path of files) {
      const plain = await fetch(new URL(path, address));
      raw += (await plain.arrayBuffer()).byteLength;
      const packed = await fetch(new URL(path, address), { headers: { 'Accept-Encoding': 'br' } });
      assert.equal(packed.headers.get('content-encoding'), 'br', path);
      sent += Number(packed.headers.get('content-length'));
    }
    assert.ok(raw <= 600 * 1024, `${raw} bytes`);
    assert.ok(sent <= 300 * 1024, `${sent} bytes compressed`);
  });

  await t.test('a second visit is answered from the kept files, with no body sent', async () => {
    answers = {};
    await page.goto(address);
    await waitForShot(page, 'the menu on the second visit', menuShown, 20000);
    assert.ok(Object.values(answers).flat().every((status) => status === 304), JSON.stringify(answers));
  });
  await page.close();
});

test('in a window 390 px wide the line of keys wraps and the picture is smooth', async () => {
  const page = await openWatchedPage(await serve(site), { viewport: { width: 390, height: 844 } });
  await page.waitForFunction(() => document.body.dataset.state === 'running', null,
    { timeout: 20000 });
  const layout = () => page.evaluate(() => {
    const keys = document.getElementById('keys');
    const box = keys.getBoundingClientRect();
    return {
      left: box.left, right: box.right, top: box.top, bottom: box.bottom,
      cut: keys.scrollWidth > keys.clientWidth,
      smooth: document.getElementById('screen').classList.contains('smooth'),
    };
  });
  const small = await layout();
  assert.ok(small.left >= 0 && small.right <= 390 && small.top >= 0 && small.bottom <= 844,
    JSON.stringify(small));
  assert.equal(small.cut, false);
  assert.equal(small.smooth, true);
  // At 1:1 the pixels stay sharp.
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.waitForFunction(() => !document.getElementById('screen').classList.contains('smooth'));
  await page.close();
});
