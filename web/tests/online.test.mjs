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
