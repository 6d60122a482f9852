// The relay of online matches over real sockets on the loopback, with its clock in the
// test's hand: nothing here waits for a timer of the relay.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebSocket } from 'ws';

import { serveSite } from '../serve.mjs';

import { closeCodes, codeAlphabet, codeLength, newRoomCode, readJoin, relayPath, serveRelay } from '../relay.mjs';

const clock = { t: 0 };
const limits = {
  maxRooms: 4, maxConnectionsPerAddress: 6, messagesPerSecond: 10, burstMessages: 20,
  unfilledRoomMs: 60_000, idleRoomMs: 30_000, pingIntervalMs: 5_000, joinTimeoutMs: 10_000,
  wrongCodesPerMinute: 3,
};
let httpServer;
let relay;
let url;
const opened = [];

before(async () => {
  ({ httpServer, relay } = await serveRelay({ port: 0, autoSweep: false, now: () => clock.t, ...limits }));
  url = `ws://127.0.0.1:${httpServer.address().port}${relayPath}`;
});

after(() => httpServer.close());

// Each test starts with an empty relay, so that one test's sockets never count in the next.
beforeEach(async () => {
  await Promise.all(opened.splice(0).map((ws) => new Promise((resolve) => {
    if (ws.readyState === WebSocket.CLOSED) resolve();
    else { ws.once('close', resolve); ws.terminate(); }
  })));
  await until(() => relay.connections === 0 && relay.rooms === 0);
  // A minute on, every address may guess again.
  clock.t += 60_000;
});

async function until(condition) {
  while (!condition()) await new Promise((resolve) => setImmediate(resolve));
}

// A client whose messages and close wait in one queue, read in order with next().
async function connect(options = {}) {
  const ws = new WebSocket(url, options);
  opened.push(ws);
  const queue = [];
  const waiting = [];
  const push = (item) => (waiting.length ? waiting.shift()(item) : queue.push(item));
  ws.on('message', (data, isBinary) => push({ data: isBinary ? data : data.toString(), isBinary }));
  ws.on('close', (code) => push({ closed: code }));
  ws.on('error', () => {});
  ws.next = () => (queue.length ? Promise.resolve(queue.shift()) : new Promise((resolve) => waiting.push(resolve)));
  // Every message up to the close, then the close.
  ws.untilClosed = async () => {
    for (;;) {
      const item = await ws.next();
      if ('closed' in item) return item;
    }
  };
  await new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
  return ws;
}

async function makeRoom(version = 1) {
  const host = await connect();
  host.send(`join ${version} host`);
  const said = (await host.next()).data;
  assert.match(said, new RegExp(`^room [${codeAlphabet}]{${codeLength}}$`));
  return { host, code: said.slice(5) };
}

async function pair() {
  const { host, code } = await makeRoom();
  const guest = await connect();
  guest.send(`join 1 guest ${code}`);
  assert.deepEqual(await host.next(), { data: 'paired', isBinary: false });
  assert.deepEqual(await guest.next(), { data: 'paired', isBinary: false });
  return { host, guest, code };
}

// What a refused client hears: the reason, then the close.
async function refusal(ws) {
  const said = await ws.next();
  return [said.data, (await ws.untilClosed()).closed];
}

test('room codes avoid look-alike symbols, and an instance marks its own', () => {
  for (const c of '01ILO') assert.ok(!codeAlphabet.includes(c), c);
  assert.match(newRoomCode(), new RegExp(`^[${codeAlphabet}]{${codeLength}}$`));
  // A relay that is one of several begins its codes with its own symbol.
  assert.match(newRoomCode('K'), new RegExp(`^K[${codeAlphabet}]{${codeLength - 1}}$`));
});

test('a join is read, and anything else is malformed', () => {
  const cases = [
    ['join 1 host', false, { version: 1, host: true }],
    ['join 12 guest K7MQ2X', false, { version: 12, code: 'K7MQ2X' }],
    ['join 1 guest k7mq2x', false, { version: 1, code: 'K7MQ2X' }],
    ['join 1 guest K7MQ2XK7MQ2XK7MQ', false, { version: 1, code: 'K7MQ2XK7MQ2XK7MQ' }],
    ['join 1 host', true, { refused: 'malformed' }],
    ['join 1 host ', false, { refused: 'malformed' }],
    ['join  1 host', false, { refused: 'malformed' }],
    ['join x host', false, { refused: 'malformed' }],
    ['join -1 host', false, { refused: 'malformed' }],
    ['join 1 guest', false, { refused: 'malformed' }],
    ['join 1 guest K7M', false, { refused: 'malformed' }],
    ['join 1 guest K7MQ2XK7MQ2XK7MQ2', false, { refused: 'malformed' }],
    ['join 1 guest K0MQ2X', false, { refused: 'malformed' }],
    ['join 1 spectator', false, { refused: 'malformed' }],
    ['hello', false, { refused: 'malformed' }],
    ['', false, { refused: 'malformed' }],
    [`join 1 guest ${'A'.repeat(200)}`, false, { refused: 'malformed' }],
  ];
  for (const [text, isBinary, read] of cases) assert.deepEqual(readJoin(Buffer.from(text), isBinary), read, text);
});

test('two players meet in a room, and each gets the other\'s game messages byte for byte', async () => {
  const { host, guest } = await pair();
  host.send(Buffer.from([1, 2, 3]));
  host.send(Buffer.alloc(1024, 5)); // the largest message
  guest.send(Buffer.from([9]));
  assert.deepEqual(await guest.next(), { data: Buffer.from([1, 2, 3]), isBinary: true });
  assert.deepEqual(await guest.next(), { data: Buffer.alloc(1024, 5), isBinary: true });
  assert.deepEqual(await host.next(), { data: Buffer.from([9]), isBinary: true });
});

test('a third joiner, an unknown room, another version and a full relay are refused with a reason', async () => {
  const { code } = await pair();
  const { code: newer } = await makeRoom(2);
  const refusals = [
    [`join 1 guest ${code}`, 'refused full', closeCodes.normal],
    [`join 1 guest ${code.toLowerCase()}`, 'refused full', closeCodes.normal],
    ['join 1 guest 2222', 'refused no-room', closeCodes.normal],
    [`join 1 guest ${newer}`, 'refused version', closeCodes.normal],
    ['join 1 visitor', 'refused malformed', closeCodes.breach],
  ];
  for (const [text, said, closed] of refusals) {
    const third = await connect();
    third.send(text);
    assert.deepEqual(await refusal(third), [said, closed], text);
  }
  // Two more rooms fill the relay; the next is refused.
  for (let i = 2; i < limits.maxRooms; i++) await makeRoom();
  const late = await connect();
  late.send('join 1 host');
  assert.deepEqual(await refusal(late), ['refused too-many-rooms', closeCodes.normal]);
});

test('a game message before the pairing and a text after the join break the protocol', async () => {
  const { host } = await makeRoom();
  host.send(Buffer.from([1]));
  assert.deepEqual(await refusal(host), ['refused malformed', closeCodes.breach]);
  // After the pairing a breach closes without a word, and the other player hears that it left.
  const { host: talker, guest } = await pair();
  talker.send('join 1 host');
  assert.deepEqual(await talker.untilClosed(), { closed: closeCodes.breach });
  assert.deepEqual(await refusal(guest), ['left', closeCodes.normal]);
});

test('an address that guesses codes is stopped, and may try again a while later', async () => {
  const { code } = await makeRoom();
  const guess = async (room) => {
    const guest = await connect();
    guest.send(`join 1 guest ${room}`);
    return (await guest.next()).data;
  };
  for (let i = 0; i < limits.wrongCodesPerMinute; i++) assert.equal(await guess('2222'), 'refused no-room');
  // Out of guesses: not even the right code gets in now.
  assert.equal(await guess('2222'), 'refused flood');
  assert.equal(await guess(code), 'refused flood');
  // One guess comes back in a third of a minute.
  clock.t += 60_000 / limits.wrongCodesPerMinute;
  assert.equal(await guess(code), 'paired');
});

test('connections past the limit of one address are refused', async () => {
  const all = [];
  for (let i = 0; i < limits.maxConnectionsPerAddress; i++) all.push(await connect());
  const extra = await connect();
  assert.deepEqual(await refusal(extra), ['refused too-many-connections', closeCodes.normal]);
  // A place that frees up can be taken again.
  all[0].close();
  await until(() => relay.connections === limits.maxConnectionsPerAddress - 1);
  const again = await connect();
  again.send('join 1 host');
  assert.match((await again.next()).data, /^room /);
});

test('an oversized message closes the socket, and the other player is told', async () => {
  const { host, guest } = await pair();
  host.send(Buffer.alloc(1025));
  assert.equal((await host.untilClosed()).closed, closeCodes.tooBig);
  assert.deepEqual(await refusal(guest), ['left', closeCodes.normal]);
  // An oversized join too.
  const big = await connect();
  big.send(`join 1 guest ${'A'.repeat(1100)}`);
  assert.equal((await big.untilClosed()).closed, closeCodes.tooBig);
});

test('a flood closes the socket; a steady sender within the rate is let through', async () => {
  const { host, guest } = await pair();
  // The bucket holds 20 messages and fills at 10 a second of the relay's clock.
  for (let second = 1; second <= 3; second++) {
    clock.t += 1000;
    for (let i = 0; i < 10; i++) host.send(Buffer.from([second, i]));
    for (let i = 0; i < 10; i++) assert.deepEqual((await guest.next()).data, Buffer.from([second, i]));
  }
  for (let i = 0; i < 25; i++) host.send(Buffer.from([i]));
  assert.equal((await host.untilClosed()).closed, closeCodes.breach);
  assert.equal((await guest.untilClosed()).closed, closeCodes.normal);
});

test('a room nobody joins expires, and so does a room that falls silent', async () => {
  const { host } = await makeRoom();
  clock.t += limits.unfilledRoomMs - 1;
  relay.sweep();
  const { host: silentHost, guest } = await pair();
  clock.t += 1;
  relay.sweep();
  assert.deepEqual(await refusal(host), ['left', closeCodes.normal]);
  assert.equal(relay.rooms, 1);

  // A message keeps a full room alive; silence for the idle time ends it for both.
  clock.t += limits.idleRoomMs - 1;
  guest.send(Buffer.from([1]));
  assert.deepEqual((await silentHost.next()).data, Buffer.from([1]));
  clock.t += limits.idleRoomMs - 1;
  relay.sweep();
  assert.equal(relay.rooms, 1);
  clock.t += 1;
  relay.sweep();
  for (const ws of [silentHost, guest]) assert.deepEqual(await refusal(ws), ['left', closeCodes.normal]);
});

test('a connection that never joins is cut off', async () => {
  const idle = await connect();
  clock.t += limits.joinTimeoutMs;
  relay.sweep();
  assert.deepEqual(await refusal(idle), ['refused malformed', closeCodes.breach]);
});

test('a link that answers no ping is dropped, and the other player is told', async () => {
  const { host, code } = await makeRoom();
  const guest = await connect({ autoPong: false });
  guest.send(`join 1 guest ${code}`);
  await host.next();
  await guest.next();
  const pinged = new Promise((resolve) => host.once('ping', resolve));
  clock.t += limits.pingIntervalMs;
  relay.sweep();
  await pinged;
  // The host's pong goes before this message on its link, so the relay has it when the
  // message arrives at the guest.
  host.send(Buffer.from([2]));
  assert.deepEqual((await guest.next()).data, Buffer.from([2]));
  clock.t += limits.pingIntervalMs;
  relay.sweep();
  assert.equal((await guest.untilClosed()).closed, 1006);
  assert.deepEqual(await refusal(host), ['left', closeCodes.normal]);
});

test('a player who leaves is reported to the other, and the room is gone', async () => {
  for (const leaver of ['host', 'guest']) {
    const players = await pair();
    const stayer = leaver === 'host' ? players.guest : players.host;
    players[leaver].close(1000);
    assert.deepEqual(await refusal(stayer), ['left', closeCodes.normal], leaver);
    await until(() => relay.rooms === 0);
    const late = await connect();
    late.send(`join 1 guest ${players.code}`);
    assert.deepEqual(await refusal(late), ['refused no-room', closeCodes.normal], leaver);
  }
});

test('the page\'s server carries the relay at its path, and refuses an upgrade elsewhere', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-relay-'));
  const server = await serveSite(folder, 0);
  try {
    const base = `ws://127.0.0.1:${server.address().port}`;
    const host = new WebSocket(`${base}${relayPath}`);
    await new Promise((resolve) => host.once('open', resolve));
    host.send('join 1 host');
    const [said] = await once(host, 'message');
    assert.match(said.toString(), /^room /);
    host.terminate();
    const elsewhere = new WebSocket(`${base}/index.html`);
    const [, response] = await once(elsewhere, 'unexpected-response');
    assert.equal(response.statusCode, 404);
  } finally {
    server.close();
    await rm(folder, { recursive: true, force: true });
  }
});

test('the relay runs alone, on the loopback unless told otherwise, and refuses options it cannot use', async () => {
  const script = fileURLToPath(new URL('../relay.mjs', import.meta.url));
  const alone = spawn(process.execPath, [script, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const [line] = await once(alone.stdout, 'data');
    const address = /^sternregen relay: (ws:\/\/127\.0\.0\.1:\d+\/relay)\n$/.exec(line.toString());
    assert.ok(address, line.toString());
    const host = new WebSocket(address[1]);
    await once(host, 'open');
    host.send('join 1 host');
    const [said] = await once(host, 'message');
    assert.match(said.toString(), /^room /);
    host.terminate();
  } finally {
    alone.kill();
  }
  for (const args of [['--listen', ''], ['--port', 'x'], ['--port', '70000'], ['--instance', '0'], ['--bogus']]) {
    const run = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8' });
    assert.equal(run.status, 2, args.join(' '));
    assert.match(run.stderr, /^relay: /, args.join(' '));
  }
});
