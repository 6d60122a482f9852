// The page's side of an online match: the panel makes a room on the page's own server and
// shows the links, the link joins the room, two pages play one match through the relay while
// others watch it, and what the relay says reaches the player in German. Build the page first
// (web/build.sh).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { WebSocketServer } from 'ws';

import { serveFolder } from '../serve.mjs';
import { hideablePage, holdUntil, openPage as openSitePage, root, site, useBrowser, waitForShot } from './harness.mjs';
import { canvasShot, loadImage, menuShown, redPixels, spriteColumns, twoPlayerHud } from './screen.mjs';

const session = useBrowser();

const desktop = process.env.DESKTOP_BINARY ?? join(root, 'build', 'test', 'sternregen');

const openPage = (context, search) => openSitePage(context, session.address + search);

const panelText = (page) => page.locator('#online').innerText();

test('"Raum öffnen" makes a room and shows its link; the link joins it', async () => {
  const context = await session.browser.newContext();
  try {
    const host = await openPage(context, '');
    await host.locator('.panel-tab[aria-controls="online"]').click();
    await host.locator('#online button', { hasText: 'Raum öffnen' }).click();
    await host.waitForURL(/\?room=new$/);
    const link = await host.locator('#online-link').inputValue();
    assert.match(link, new RegExp(`^${session.address}\\?room=[2-9A-HJKMNP-Z]{6}$`));
    assert.match(await panelText(host), /Warte auf den anderen Spieler/);
    assert.match(await panelText(host), /sternregen --join http/);

    const guest = await openPage(context, link.slice(session.address.length));
    for (const [page, ship] of [[host, 1], [guest, 2]]) {
      await page.waitForFunction(() => Module.online.state === 'paired');
      assert.match(await panelText(page), new RegExp(`Der andere Spieler ist da\\. Du steuerst Schiff ${ship} `));
    }

    // A third player is told that the room is full.
    const third = await openPage(context, link.slice(session.address.length));
    await third.waitForFunction(() => Module.online.state === 'closed');
    assert.match(await panelText(third), /In diesem Raum spielen schon zwei\./);

    // The guest leaves: the host is told.
    await guest.close();
    await host.waitForFunction(() => Module.online.state === 'closed');
    assert.match(await panelText(host), /Der andere Spieler hat das Spiel verlassen\./);
    assert.deepEqual(host.errors, []);
  } finally {
    await context.close();
  }
});

test('a link to a room that is not there, or that is no room, says so, and the game at one keyboard starts', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  try {
    const cases = [
      ['?room=2222', /Diesen Raum gibt es nicht \(mehr\)\./],
      ['?room=k0', /„k0“ ist kein Raum\./],
      ['?watch=2222', /Diesen Raum gibt es nicht \(mehr\)\./],
      ['?watch=k0', /„k0“ ist kein Raum\./],
    ];
    for (const [search, said] of cases) {
      const page = await openPage(context, search);
      await page.locator('#online button', { hasText: 'Neuen Raum öffnen' }).waitFor();
      assert.match(await panelText(page), said, search);
      assert.equal(await page.evaluate(() => document.body.dataset.panel), 'online');
      await page.evaluate(() => panels.close());
      await waitForShot(page, 'the menu', menuShown, 20000);
    }
    // Loaded afresh, the page no longer asks for the room.
    for (const key of ['room', 'watch']) {
      const page = await openPage(context, `?${key}=2222&maxfps=30`);
      await page.waitForFunction(() => Module.online && Module.online.state === 'closed');
      assert.equal(await page.evaluate(() => location.search), '?maxfps=30', key);
    }
  } finally {
    await context.close();
  }
});

// A relay of the test's own (Playwright stands in for the page's WebSocket): what the page
// sends, and what it tells the player of each answer.
test('each answer of the relay before the pairing, and each one a watcher hears, is told in German, and garbage closes the link', async () => {
  const cases = [
    ['?room=new', ['refused too-many-rooms'], /keinen Platz für weitere Räume/],
    ['?room=new', ['room K7MQ2X', 'left'], /Der Raum ist abgelaufen: niemand ist beigetreten\./],
    ['?room=new', ['room K7'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=k7mq2x', ['refused version'], /eine andere Version des Spiels/],
    ['?room=K7MQ2X', ['refused no-room'], /Diesen Raum gibt es nicht \(mehr\)\./],
    ['?room=K7MQ2X', ['refused full'], /In diesem Raum spielen schon zwei\./],
    ['?room=K7MQ2X', ['refused malformed'], /die Anmeldung nicht verstanden/],
    ['?room=K7MQ2X', ['refused too-many-connections'], /Zu viele Verbindungen/],
    ['?room=K7MQ2X', ['refused flood'], /Zu viele Anmeldungen oder Nachrichten/],
    ['?room=K7MQ2X', ['refused because'], /Der Server hat etwas Unerwartetes geschickt\./],
    // What a relay says only to a watcher is garbage to a player.
    ['?room=K7MQ2X', ['refused too-late'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=K7MQ2X', ['watching'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=K7MQ2X', ['room K7MQ2X'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=K7MQ2X', [Buffer.from([1, 2])], /vor dem anderen Spieler etwas geschickt/],
    ['?room=K7MQ2X', ['close'], /Keine Verbindung zum Server\./],
    // A watcher's answers: its refusals, and the end of its watching.
    ['?watch=k7mq2x', ['refused too-late'], /läuft schon zu lange, um ihm noch zuzuschauen\. Sein nächstes Spiel/],
    ['?watch=K7MQ2X', ['refused full'], /Diesem Raum sehen schon so viele zu, wie er zulässt\./],
    ['?watch=K7MQ2X', ['refused no-room'], /Diesen Raum gibt es nicht \(mehr\)\./],
    ['?watch=K7MQ2X', ['refused version'], /Die Spieler in diesem Raum haben eine andere Version des Spiels\./],
    ['?watch=K7MQ2X', ['refused flood'], /Zu viele Anmeldungen oder Nachrichten/],
    ['?watch=K7MQ2X', ['watching', 'left'], /Der Raum ist geschlossen; es gibt nichts mehr zu sehen\./],
    ['?watch=K7MQ2X', ['watching', 'behind'], /kam mit dem Spiel nicht mehr mit: der Server hat das Zuschauen beendet\./],
    ['?watch=K7MQ2X', ['watching', 'close'], /Die Verbindung zum Server ist abgebrochen\./],
    ['?watch=K7MQ2X', ['close'], /Keine Verbindung zum Server\./],
    ['?watch=K7MQ2X', ['left'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?watch=K7MQ2X', ['paired'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?watch=K7MQ2X', ['watching', 'watching'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?watch=K7MQ2X', ['watching', 'refused full'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?watch=K7MQ2X', [Buffer.from([0, 2])], /Der Server hat vor dem Zuschauen etwas geschickt\./],
  ];
  const context = await session.browser.newContext();
  try {
    for (const [search, answers, told] of cases) {
      const page = await context.newPage();
      const joins = [];
      const closes = [];
      await page.routeWebSocket(/\/relay/, (ws) => {
        // With a handler of its own, the page's close is completed here.
        ws.onClose((code) => { closes.push(code); ws.close(); });
        ws.onMessage((message) => {
          joins.push([ws.url().replace(/^.*\/relay/, '/relay'), message]);
          for (const answer of answers) {
            if (answer === 'close') ws.close({ code: 1000 }); else ws.send(answer);
          }
        });
      });
      await page.goto(session.address + search);
      await page.waitForFunction(() => Module.online && Module.online.state === 'closed');
      const what = `${search} ${answers}`;
      assert.match(await panelText(page), told, what);
      // The next match can be watched from its start: the same link again.
      const again = page.locator('#online button', { hasText: 'Noch einmal versuchen' });
      assert.equal(await again.count(), answers[0] === 'refused too-late' && search.startsWith('?watch=') ? 1 : 0, what);
      const expected = search === '?room=new' ? ['/relay', 'join 1 host']
        : search.startsWith('?watch=') ? ['/relay?room=K7MQ2X', 'join 1 watch K7MQ2X']
          : ['/relay?room=K7MQ2X', 'join 1 guest K7MQ2X'];
      assert.deepEqual(joins, [expected], what);
      if (told.source.includes('Unerwartetes') || told.source.includes('vor dem')) {
        for (const end = Date.now() + 5000; !closes.length && Date.now() < end;) await page.waitForTimeout(20);
        assert.ok(closes.length > 0, what);
      }
      await page.close();
    }
  } finally {
    await context.close();
  }
});

// A meeting the program refuses ends the page with its line, as the desktop's on standard error;
// its end, reached after the program waited for the page's link, is the runtime's, not an error
// left uncaught.
test('a player or a watcher whose game cannot meet the other\'s ends with the reason on the page', async () => {
  // Protocol version 9, the rest zero.
  const hello = Buffer.alloc(46);
  hello[0] = 1;
  hello[1] = 9;
  const cases = [
    ['?room=K7MQ2X', 'paired', hello],
    ['?watch=K7MQ2X', 'watching', Buffer.concat([Buffer.of(0), hello])],
  ];
  const context = await session.browser.newContext();
  try {
    for (const [search, answer, message] of cases) {
      const page = await openSitePage(context, 'about:blank');
      await page.routeWebSocket(/\/relay/, (ws) => {
        ws.onMessage((join) => {
          // The player's own hello is not answered.
          if (typeof join !== 'string') return;
          ws.send(answer);
          // Once the program has started and waits for it.
          setTimeout(() => ws.send(message), 1500);
        });
      });
      await page.goto(session.address + search);
      await page.waitForFunction(() => document.body.dataset.state === 'failed', null, { timeout: 20000 });
      assert.match(await page.locator('#notice').innerText(), /protocol 9/, search);
      // An error left uncaught by the program's end reaches the test a moment after it.
      await page.waitForTimeout(500);
      assert.deepEqual(page.errors, [], search);
      await page.close();
    }
  } finally {
    await context.close();
  }
});

// The game messages wait in the page until the program takes them: a watcher may be sent the
// whole of a long match at once (the relay keeps up to 32,768 messages of one), a player only
// what a stalled program leaves. Past that, the link closes rather than fill the page's memory.
// A relay of the test's own on a server of its own sends them, quicker than Playwright would.
test('the page holds a watcher\'s backlog of a long match, a player\'s shorter one; past that the link closes', async () => {
  const cases = [
    ['?watch=K7MQ2X', 'watching', 40000, /Diese Seite kam mit dem Spiel nicht mehr mit: zu viele Nachrichten warten\./],
    ['?room=K7MQ2X', 'paired', 4096, /Das Spiel nimmt die Nachrichten des anderen Spielers nicht an\./],
  ];
  const relay = new WebSocketServer({ noServer: true });
  let send = () => {};
  relay.on('connection', (ws) => ws.once('message', () => send(ws)));
  const server = await serveFolder(site, 0, {
    upgrades: { '/relay': (request, socket, head) => relay.handleUpgrade(request, socket, head, (ws) => relay.emit('connection', ws)) },
  });
  const address = `http://127.0.0.1:${server.address().port}/`;
  const context = await session.browser.newContext();
  try {
    for (const [search, answer, held, told] of cases) {
      const page = await context.newPage();
      // Without its program the page takes none of them.
      await page.route(/sternregen\.wasm$/, () => {});
      const message = Buffer.from([0, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]);
      let socket;
      send = (ws) => {
        socket = ws;
        ws.send(answer);
        for (let i = 0; i < held; i++) ws.send(message);
      };
      await page.goto(address + search);
      await page.waitForFunction((n) => Module.online?.received.length === n, held, { timeout: 60000 });
      assert.equal(await page.evaluate(() => Module.online.state), answer, search);
      socket.send(message);
      await page.waitForFunction(() => Module.online.state === 'closed');
      assert.match(await panelText(page), told, search);
      await page.close();
    }
  } finally {
    await context.close();
    relay.close();
    server.close();
  }
});

// The program ends while it waits on the link, woken by the page's WebSocket: it ends as a
// program does, with its status, and not as an error of the page.
test('a meeting that the other player leaves before it begins ends the program with status 1, and no error of the page', async () => {
  const context = await session.browser.newContext();
  try {
    let relay;
    await context.routeWebSocket(/\/relay/, (ws) => {
      relay = ws;
      // The join, answered; the program's hello that follows, not.
      ws.onMessage((message) => {
        if (message === 'join 1 host') { ws.send('room K7MQ2X'); ws.send('paired'); }
      });
    });
    const host = await openPage(context, '?room=new');
    // Paired, and the program waits for the other player's hello.
    await host.waitForFunction(() => Module.online.state === 'paired' && Module.online.wake !== null);
    relay.send('left');
    await host.waitForFunction(() => document.body.dataset.exitStatus !== undefined);
    assert.equal(await host.evaluate(() => document.body.dataset.exitStatus), '1');
    assert.deepEqual(host.errors, []);
  } finally {
    await context.close();
  }
});


// "Pause" over the middle of the picture.
const pauseShown = (shot) => twoPlayerHud(shot) && redPixels(shot, 450, 350, 200, 40) > 50;

// A replay's result and its streams (everything from the first stream on: the header's date
// and build may differ between two machines).
function matchOf(text) {
  const at = text.indexOf('\nstream ');
  assert.ok(at > 0, text.slice(0, 200));
  // The last line is the check of every byte before it, the header's too.
  const check = /check [0-9a-f]{16}\n$/.exec(text);
  assert.ok(check, text.slice(-40));
  return { result: /\nresult ([^\n]*)/.exec(text)?.[1], streams: text.slice(at, check.index) };
}

// The one match the page kept.
async function keptMatch(page) {
  return matchOf(await page.evaluate(() => {
    const folder = '/state/sternregen';
    const names = FS.readdir(folder).filter((n) => /^match.*\.replay$/.test(n));
    if (names.length !== 1) return `kept: ${names.join(', ')}`;
    let bytes = '';
    FS.readFile(`${folder}/${names[0]}`).forEach((b) => { bytes += String.fromCharCode(b); });
    return bytes;
  }));
}

test('two pages play one match through the relay: each steers its ship, a pause and a hidden page hold both, Escape ends both', async () => {
  const sprites = { Ship: await loadImage(join(root, 'data', 'Ship.bmp')), Ship2: await loadImage(join(root, 'data', 'Ship2.bmp')) };
  // The canvas at its own size, so that screenshots read its pixels.
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  await context.addInitScript(hideablePage);
  try {
    const host = await openPage(context, '?room=new');
    const link = await host.locator('#online-link').inputValue();
    const guest = await openPage(context, link.slice(session.address.length));
    const pages = [host, guest];
    for (const page of pages) {
      await page.evaluate(() => panels.close());
      await waitForShot(page, 'the match', twoPlayerHud, 20000);
    }
    assert.equal(await guest.evaluate(() => location.search), '', 'the link stays in the address');

    // The host steers ship 1 with the arrows, the guest ship 2 with A, S, D, W, apart.
    await host.keyboard.down('ArrowLeft');
    await guest.keyboard.down('d');
    await host.waitForTimeout(600);
    await host.keyboard.up('ArrowLeft');
    await guest.keyboard.up('d');
    // P on one side pauses both in the same frame: the same picture on both. (Keys are held
    // until they show: a page's frames wait for the other page's, and a tap shorter than the
    // wait would fall between two frames.)
    await holdUntil(host, 'p', 'the pause', pauseShown);
    const paused = [];
    for (const page of pages) paused.push((await waitForShot(page, 'the pause', pauseShown, 5000)).shot);
    assert.ok(paused[0].rgb.equals(paused[1].rgb), 'the two pages paused in different frames');
    const [ship1] = spriteColumns(paused[0], sprites.Ship, 700);
    const [ship2] = spriteColumns(paused[0], sprites.Ship2, 700);
    assert.ok(ship1 < 430 && ship2 > 630, `ship 1 at ${ship1}, ship 2 at ${ship2}`);

    // P on the other side resumes. Then the guest's page is hidden for longer than the 3 s
    // that silence would be allowed: it said so, so the host waits; shown again, both stand
    // paused by the lost focus, in the same frame.
    await holdUntil(guest, 'p', 'the match going on', (shot) => !pauseShown(shot));
    await waitForShot(host, 'the match going on', (shot) => !pauseShown(shot), 5000);
    await guest.evaluate(() => window.setPageHidden(true));
    await host.waitForTimeout(4000);
    // The host's picture stands with the notice that it waits (below the middle).
    assert.ok(redPixels(await canvasShot(host), 250, 444, 524, 30) > 100, 'no notice that the host waits');
    await guest.evaluate(() => window.setPageHidden(false));
    const shots = [];
    for (const page of pages) shots.push((await waitForShot(page, 'the pause of the lost focus', pauseShown, 5000)).shot);
    assert.ok(shots[0].rgb.equals(shots[1].rgb), 'after the hidden page the two stand in different frames');

    // Escape on one side ends the match on both; both keep the same match.
    await holdUntil(guest, 'p', 'the match going on', (shot) => !pauseShown(shot));
    const afterMatch = (shot) => !twoPlayerHud(shot);
    await holdUntil(guest, 'Escape', 'the screen after the match', afterMatch, 10000);
    await waitForShot(host, 'the screen after the match', afterMatch, 10000);
    for (const page of pages) {
      await page.keyboard.down('3');
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      await page.keyboard.up('3');
    }
    const [hostMatch, guestMatch] = await Promise.all(pages.map(keptMatch));
    assert.equal(hostMatch.result, guestMatch.result);
    assert.ok(hostMatch.streams === guestMatch.streams, 'the two pages kept different matches');
    for (const page of pages) assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// An init script: window.socketSends counts what the page sends over its WebSockets.
function countSends() {
  window.socketSends = 0;
  const send = WebSocket.prototype.send;
  WebSocket.prototype.send = function (data) {
    window.socketSends += 1;
    return send.call(this, data);
  };
}

test('pages watch two pages\' match by the link to watch, one from before it began and hidden meanwhile, one that came late, and keep the match the players kept', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  await context.addInitScript(hideablePage);
  try {
    const host = await openPage(context, '?room=new');
    const link = await host.locator('#online-link').inputValue();
    const watchLink = await host.locator('#online-watch-link').inputValue();
    const code = /room=([2-9A-Z]+)$/.exec(link)[1];
    assert.equal(watchLink, `${session.address}?watch=${code}`);
    assert.match(await panelText(host), new RegExp(`sternregen --watch ${watchLink.replace(/[?.]/g, '\\$&')}`));

    const early = await openSitePage(context, watchLink, { initScripts: [countSends] });
    await early.waitForFunction(() => Module.online.state === 'watching');
    assert.match(await panelText(early), new RegExp(`Du schaust dem Spiel in Raum ${code} zu\\.`));
    const guest = await openPage(context, link.slice(session.address.length));
    const players = [host, guest];
    for (const page of [...players, early]) {
      await page.evaluate(() => panels.close());
      await waitForShot(page, 'the match', twoPlayerHud, 20000);
    }
    // The players never wait for a watcher: one that is hidden says nothing, and shown again
    // it catches up with what came meanwhile.
    await early.evaluate(() => window.setPageHidden(true));
    await host.keyboard.down('ArrowLeft');
    await guest.keyboard.down('d');
    await host.waitForTimeout(1500);
    await host.keyboard.up('ArrowLeft');
    await guest.keyboard.up('d');
    // One that comes late is sent the match from its start, and plays it until it is there.
    const late = await openPage(context, watchLink.slice(session.address.length));
    await late.evaluate(() => panels.close());
    await waitForShot(late, 'the match', twoPlayerHud, 20000);
    await early.evaluate(() => window.setPageHidden(false));
    await host.waitForTimeout(1000);

    const watchers = [early, late];
    const afterMatch = (shot) => !twoPlayerHud(shot);
    await holdUntil(guest, 'Escape', 'the screen after the match', afterMatch, 10000);
    for (const page of [host, ...watchers]) await waitForShot(page, 'the screen after the match', afterMatch, 20000);
    for (const page of players) {
      await page.keyboard.down('3');
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      await page.keyboard.up('3');
    }
    // Once the players have gone, the watchers' pages end as well.
    for (const page of watchers) await page.waitForFunction(() => document.body.dataset.state === 'ended');
    const [hostMatch, ...others] = await Promise.all([host, guest, ...watchers].map(keptMatch));
    for (const [i, match] of others.entries()) {
      assert.equal(match.result, hostMatch.result, `page ${i + 1}`);
      assert.ok(match.streams === hostMatch.streams, `page ${i + 1} kept another match than the host`);
    }
    assert.equal(await early.evaluate(() => window.socketSends), 1, 'the watcher sent more than its join');
    for (const page of [...players, ...watchers]) assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a host page hidden while it waits for the other player says so once the match starts, and is waited for', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  await context.addInitScript(hideablePage);
  try {
    const host = await openPage(context, '?room=new');
    const link = await host.locator('#online-link').inputValue();
    await host.evaluate(() => { panels.close(); window.setPageHidden(true); });
    const guest = await openPage(context, link.slice(session.address.length));
    await guest.evaluate(() => panels.close());
    // The host's match stands before its first frame; the guest waits for longer than the
    // silence it would allow a page that said nothing.
    await guest.waitForTimeout(4500);
    assert.equal(await guest.evaluate(() => Module.online.state), 'paired');
    await host.evaluate(() => window.setPageHidden(false));
    for (const page of [host, guest]) await waitForShot(page, 'the match', twoPlayerHud, 10000);
    assert.deepEqual(host.errors, []);
  } finally {
    await context.close();
  }
});

test('a desktop joins the page\'s room by its link, and both keep the same match', {
  skip: !existsSync(desktop) && `${desktop} is not built`,
}, async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  const state = await mkdtemp(join(tmpdir(), 'sternregen-online-'));
  let player;
  try {
    const page = await openPage(context, '?room=new');
    const link = await page.locator('#online-link').inputValue();
    player = spawn(desktop, ['--join', link], {
      cwd: root, stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', XDG_STATE_HOME: state },
    });
    let said = '';
    player.stderr.on('data', (data) => { said += data; });
    const ended = new Promise((resolve) => player.on('exit', resolve));
    await page.evaluate(() => panels.close());
    await waitForShot(page, 'the match', twoPlayerHud, 20000);
    await page.keyboard.down('ArrowLeft');
    await page.waitForTimeout(500);
    await page.keyboard.up('ArrowLeft');
    // The page's Escape ends the match on both sides; 3 on the page then ends the meeting.
    await holdUntil(page, 'Escape', 'the screen after the match', (shot) => !twoPlayerHud(shot), 10000);
    // Escape and 3 do the same there: 3 counts once a frame has seen neither held.
    await page.waitForTimeout(200);
    await page.keyboard.down('3');
    await page.waitForFunction(() => document.body.dataset.state === 'ended');
    await page.keyboard.up('3');
    for (const end = Date.now() + 5000; !/went back/.test(said) && Date.now() < end;) await page.waitForTimeout(50);
    assert.match(said, /the other player left the match in frame \d+/);
    assert.match(said, /the other player went back/);
    // The desktop waits on its screen after the match for a key; it is ended as a window is.
    player.kill('SIGTERM');
    await ended;
    const folder = join(state, 'sternregen');
    const [name] = (await readdir(folder)).filter((n) => n.startsWith('match'));
    const desktopMatch = matchOf((await readFile(join(folder, name))).toString('latin1'));
    const pageMatch = await keptMatch(page);
    assert.equal(desktopMatch.result, pageMatch.result);
    assert.ok(desktopMatch.streams === pageMatch.streams, 'the desktop and the page kept different matches');
    assert.deepEqual(page.errors, []);
  } finally {
    player?.kill('SIGKILL');
    await context.close();
    await rm(state, { recursive: true, force: true });
  }
});

test('a desktop watches two pages\' match by the page\'s link to watch, and keeps the match they kept', {
  skip: !existsSync(desktop) && `${desktop} is not built`,
}, async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 900 } });
  const state = await mkdtemp(join(tmpdir(), 'sternregen-online-'));
  let watcher;
  try {
    const host = await openPage(context, '?room=new');
    const link = await host.locator('#online-link').inputValue();
    const watchLink = await host.locator('#online-watch-link').inputValue();
    watcher = spawn(desktop, ['--watch', watchLink], {
      cwd: root, stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', XDG_STATE_HOME: state },
    });
    let said = '';
    watcher.stderr.on('data', (data) => { said += data; });
    const ended = new Promise((resolve) => watcher.on('exit', resolve));
    const guest = await openPage(context, link.slice(session.address.length));
    const players = [host, guest];
    for (const page of players) {
      await page.evaluate(() => panels.close());
      await waitForShot(page, 'the match', twoPlayerHud, 20000);
    }
    await host.keyboard.down('ArrowLeft');
    await host.waitForTimeout(500);
    await host.keyboard.up('ArrowLeft');
    const afterMatch = (shot) => !twoPlayerHud(shot);
    await holdUntil(guest, 'Escape', 'the screen after the match', afterMatch, 10000);
    // A key held before that screen counts only once let go: 3 waits for it on both.
    await waitForShot(host, 'the screen after the match', afterMatch, 10000);
    for (const page of players) {
      await page.keyboard.down('3');
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      await page.keyboard.up('3');
    }
    // Once the players have gone, the watching is over: the desktop ends by itself.
    assert.equal(await ended, 0, said);
    const folder = join(state, 'sternregen');
    const [name] = (await readdir(folder)).filter((n) => n.startsWith('match'));
    const watched = matchOf((await readFile(join(folder, name))).toString('latin1'));
    const played = await keptMatch(host);
    assert.equal(watched.result, played.result);
    assert.ok(watched.streams === played.streams, 'the desktop kept another match than the pages');
  } finally {
    watcher?.kill('SIGKILL');
    await context.close();
    await rm(state, { recursive: true, force: true });
  }
});
