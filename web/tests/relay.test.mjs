// The relay of online matches over real sockets on the loopback, with its clock in the
// test's hand: nothing here waits for a timer of the relay.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { WebSocket } from 'ws';

import { serveFolder } from '../serve.mjs';

import {
  closeCodes, codeAlphabet, codeLength, newRoomCode, normaliseCode, protocolVersion, readJoin,
  reasons, relayPath, serveRelay,
} from '../relay.mjs';

const clock = { t: 0 };
const limits = {
  maxRooms: 4, maxConnectionsPerAddress: 6, messagesPerSecond: 10, burstMessages: 20,
  unfilledRoomMs: 60_000, idleRoomMs: 30_000, pingIntervalMs: 5_000, joinTimeoutMs: 10_000,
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
  ws.on('close', (code, reason) => push({ closed: code, reason: reason.toString() }));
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

const joinText = (room, version = protocolVersion) => JSON.stringify({ join: 'sternregen', version, room });

async function makeRoom() {
  const host = await connect();
  host.send(joinText('new'));
  const created = JSON.parse((await host.next()).data);
  assert.equal(created.relay, 'created');
  return { host, code: created.room };
}

async function pair() {
  const { host, code } = await makeRoom();
  const guest = await connect();
  guest.send(joinText(code));
  assert.deepEqual(JSON.parse((await host.next()).data), { relay: 'paired', role: 'host' });
  assert.deepEqual(JSON.parse((await guest.next()).data), { relay: 'paired', role: 'guest' });
  return { host, guest, code };
}

test('room codes avoid look-alike symbols and are read back whatever their case', () => {
  for (const c of '0O1IL2Z5S6G8B') assert.ok(!codeAlphabet.includes(c), c);
  const code = newRoomCode();
  assert.equal(code.length, codeLength);
  assert.equal(normaliseCode(code.toLowerCase()), code);
  assert.equal(normaliseCode(` ${code.slice(0, 3)}-${code.slice(3)} `), code);
  // A relay that is one of several marks its codes with its own symbol.
  assert.match(newRoomCode('K'), new RegExp(`^K[${codeAlphabet}]{${codeLength - 1}}$`));
  for (const bad of ['', 'AAAAA', 'AAAAAAA', 'AAAAA0', 'AAAAAO', 42, null]) assert.equal(normaliseCode(bad), null, bad);
});

test('a join that is not one is refused with its reason', () => {
  const cases = [
    ['not json', false, 'badJoin'],
    [JSON.stringify({ join: 'other', version: protocolVersion, room: 'new' }), false, 'badJoin'],
    [JSON.stringify([1, 2]), false, 'badJoin'],
    ['null', false, 'badJoin'],
    [joinText('new'), true, 'badJoin'],
    [joinText('new', protocolVersion + 1), false, 'version'],
    [joinText('new', 'x'), false, 'version'],
    [joinText('AAAAA0'), false, 'noRoom'],
    [joinText({ code: 'x' }), false, 'noRoom'],
  ];
  for (const [text, isBinary, error] of cases) {
    assert.equal(readJoin(Buffer.from(text), isBinary).error, error, text);
  }
  assert.match(readJoin(Buffer.from(joinText('new', 7))).reason, new RegExp(`7.*${protocolVersion}`));
  assert.deepEqual(readJoin(Buffer.from(joinText('new'))), { create: true });
});

test('two players meet in a room and each gets the other\'s messages as they were sent', async () => {
  const { host, guest } = await pair();
  host.send(Buffer.from([1, 2, 3]));
  host.send('text stays text');
  guest.send(Buffer.from([9]));
  assert.deepEqual(await guest.next(), { data: Buffer.from([1, 2, 3]), isBinary: true });
  assert.deepEqual(await guest.next(), { data: 'text stays text', isBinary: false });
  assert.deepEqual(await host.next(), { data: Buffer.from([9]), isBinary: true });
});

test('what the host sends before the guest comes reaches the guest after the pairing', async () => {
  const { host, code } = await makeRoom();
  host.send(Buffer.from([7]));
  const guest = await connect();
  guest.send(joinText(code.toLowerCase()));
  assert.equal(JSON.parse((await guest.next()).data).role, 'guest');
  assert.deepEqual(await guest.next(), { data: Buffer.from([7]), isBinary: true });
});

test('a third joiner, an unknown room, another version and a full relay are refused with a reason', async () => {
  const { code } = await pair();
  const refusals = [
    [joinText(code), closeCodes.roomFull, reasons.roomFull],
    [joinText('AAAAAA'), closeCodes.noRoom, reasons.noRoom],
    [joinText(code, protocolVersion + 1), closeCodes.version, reasons.version(protocolVersion + 1)],
  ];
  for (const [text, code_, reason] of refusals) {
    const third = await connect();
    third.send(text);
    assert.deepEqual(await third.untilClosed(), { closed: code_, reason }, text);
  }
  // Three more rooms fill the relay; the next is refused.
  for (let i = 0; i < limits.maxRooms - 1; i++) await makeRoom();
  const late = await connect();
  late.send(joinText('new'));
  assert.deepEqual(await late.untilClosed(), { closed: closeCodes.relayFull, reason: reasons.relayFull });
});

test('connections past the limit of one address are refused', async () => {
  const all = [];
  for (let i = 0; i < limits.maxConnectionsPerAddress; i++) all.push(await connect());
  const extra = await connect();
  assert.deepEqual(await extra.next(), { closed: closeCodes.tooManyConnections, reason: reasons.tooManyConnections });
  // A place that frees up can be taken again.
  all[0].close();
  await until(() => relay.connections === limits.maxConnectionsPerAddress - 1);
  const again = await connect();
  again.send(joinText('new'));
  assert.equal(JSON.parse((await again.next()).data).relay, 'created');
});

test('an oversized message closes the socket, and the other player is told', async () => {
  const { host, guest } = await pair();
  host.send(Buffer.alloc(1024)); // just within the limit
  assert.equal((await guest.next()).data.length, 1024);
  host.send(Buffer.alloc(1025));
  assert.equal((await host.untilClosed()).closed, closeCodes.tooBig);
  assert.deepEqual(await guest.next(), { closed: closeCodes.peerLeft, reason: reasons.peerLeft });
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
  const end = await host.untilClosed();
  assert.deepEqual(end, { closed: closeCodes.policy, reason: reasons.flood });
  assert.equal((await guest.untilClosed()).closed, closeCodes.peerLeft);
});

test('a room nobody joins expires, and so does a room that falls silent', async () => {
  const { host } = await makeRoom();
  clock.t += limits.unfilledRoomMs - 1;
  relay.sweep();
  const { host: silentHost, guest } = await pair();
  clock.t += 1;
  relay.sweep();
  assert.deepEqual(await host.untilClosed(), { closed: closeCodes.expired, reason: reasons.expired });
  assert.equal(relay.rooms, 1);

  // A message keeps a full room alive; silence for the idle time ends it for both.
  clock.t += limits.idleRoomMs - 1;
  guest.send('still here');
  assert.equal((await silentHost.next()).data, 'still here');
  clock.t += limits.idleRoomMs - 1;
  relay.sweep();
  assert.equal(relay.rooms, 1);
  clock.t += 1;
  relay.sweep();
  for (const ws of [silentHost, guest]) {
    assert.deepEqual(await ws.untilClosed(), { closed: closeCodes.idle, reason: reasons.idle });
  }
});

test('a connection that never joins is cut off', async () => {
  const idle = await connect();
  clock.t += limits.joinTimeoutMs;
  relay.sweep();
  assert.deepEqual(await idle.next(), { closed: closeCodes.badJoin, reason: reasons.joinTimeout });
});

test('a link that answers no ping is dropped, and the other player is told', async () => {
  const { host, code } = await makeRoom();
  const guest = await connect({ autoPong: false });
  guest.send(joinText(code));
  await host.next();
  await guest.next();
  const pinged = new Promise((resolve) => host.once('ping', resolve));
  clock.t += limits.pingIntervalMs;
  relay.sweep();
  await pinged;
  // The host's pong goes before this message on its link, so the relay has it when the
  // message arrives at the guest.
  host.send('after the pong');
  assert.equal((await guest.next()).data, 'after the pong');
  clock.t += limits.pingIntervalMs;
  relay.sweep();
  assert.equal((await guest.untilClosed()).closed, 1006);
  assert.deepEqual(await host.next(), { closed: closeCodes.peerLeft, reason: reasons.peerLeft });
});

test('a player who leaves is reported to the other, and the room is gone', async () => {
  for (const leaver of ['host', 'guest']) {
    const players = await pair();
    const stayer = leaver === 'host' ? players.guest : players.host;
    players[leaver].close(1000);
    assert.deepEqual(await stayer.untilClosed(), { closed: closeCodes.peerLeft, reason: reasons.peerLeft });
    await until(() => relay.rooms === 0);
    const late = await connect();
    late.send(joinText(players.code));
    assert.equal((await late.untilClosed()).closed, closeCodes.noRoom, leaver);
  }
});

test('the page\'s server carries the relay at its path, and refuses an upgrade elsewhere', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'sternregen-relay-'));
  const server = await serveFolder(folder, 0);
  try {
    const base = `ws://127.0.0.1:${server.address().port}`;
    const host = new WebSocket(`${base}${relayPath}`);
    await new Promise((resolve) => host.once('open', resolve));
    host.send(joinText('new'));
    const [created] = await once(host, 'message');
    assert.equal(JSON.parse(created).relay, 'created');
    host.terminate();
    const elsewhere = new WebSocket(`${base}/index.html`);
    const [, response] = await once(elsewhere, 'unexpected-response');
    assert.equal(response.statusCode, 404);
  } finally {
    server.close();
    await rm(folder, { recursive: true, force: true });
  }
});
