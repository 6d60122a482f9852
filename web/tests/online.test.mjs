// The page's side of an online match: the panel makes a room on the page's own server and
// shows the link, the link joins the room, and what the relay says reaches the player in
// German. Build the page first (web/build.sh).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { useBrowser } from './harness.mjs';

const session = useBrowser();

async function openPage(context, search) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(session.address + search);
  return page;
}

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
    for (const page of [host, guest]) {
      await page.waitForFunction(() => Module.online.state === 'paired');
      assert.match(await panelText(page), /Der andere Spieler ist da/);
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

test('a link to a room that is not there, or that is no room, says so', async () => {
  const context = await session.browser.newContext();
  try {
    const cases = [
      ['?room=2222', /Diesen Raum gibt es nicht \(mehr\)\./],
      ['?room=k0', /„k0“ ist kein Raum\./],
    ];
    for (const [search, said] of cases) {
      const page = await openPage(context, search);
      await page.locator('#online button', { hasText: 'Neuen Raum öffnen' }).waitFor();
      assert.match(await panelText(page), said, search);
      assert.equal(await page.evaluate(() => document.body.dataset.panel), 'online');
    }
  } finally {
    await context.close();
  }
});

// A relay of the test's own (Playwright stands in for the page's WebSocket): what the page
// sends, and what it tells the player of each answer.
test('each answer of the relay before the pairing is told in German, and garbage closes the link', async () => {
  const cases = [
    ['?room=new', ['refused too-many-rooms'], /keinen Platz für weitere Räume/],
    ['?room=new', ['room K7MQ2X', 'left'], /Der Raum ist abgelaufen: niemand ist beigetreten\./],
    ['?room=new', ['room K7'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=k7mq2x', ['refused version'], /eine andere Version des Spiels/],
    ['?room=K7MQ2X', ['refused no-room'], /Diesen Raum gibt es nicht \(mehr\)\./],
    ['?room=K7MQ2X', ['refused full'], /In diesem Raum spielen schon zwei\./],
    ['?room=K7MQ2X', ['refused malformed'], /die Anmeldung nicht verstanden/],
    ['?room=K7MQ2X', ['refused too-many-connections'], /Zu viele Verbindungen/],
    ['?room=K7MQ2X', ['refused flood'], /Zu viele Nachrichten/],
    ['?room=K7MQ2X', ['refused because'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=K7MQ2X', ['room K7MQ2X'], /Der Server hat etwas Unerwartetes geschickt\./],
    ['?room=K7MQ2X', [Buffer.from([1, 2])], /vor dem anderen Spieler etwas geschickt/],
    ['?room=K7MQ2X', ['close'], /Keine Verbindung zum Server\./],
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
      const expected = search === '?room=new' ? ['/relay', 'join 1 host'] : ['/relay?room=K7MQ2X', 'join 1 guest K7MQ2X'];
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
