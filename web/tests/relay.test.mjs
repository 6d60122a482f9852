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
  wrongCodesPerMinute: 3, maxWatchersPerRoom: 3, maxKeptMessages: 10, watchJoinsPerMinute: 5,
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
async function connect(options = {}, address = url) {
  const ws = new WebSocket(address, options);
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

// A watcher of the room, told that it watches.
async function watch(code, address = url) {
  const watcher = await connect({}, address);
  watcher.send(`join 1 watch ${code}`);
  assert.deepEqual(await watcher.next(), { data: 'watching', isBinary: false });
  return watcher;
}

// Game messages as the relay sees them: only the first byte, the type, means anything to it.
const hello = (role) => Buffer.from([1, role, 0xaa]);
const ping = Buffer.from([2, 9, 9, 9, 9]);
const pong = Buffer.from([3, 9, 9, 9, 9]);
const start = (match) => Buffer.from([4, match, 0, 0, 0]);
const input = (frame) => Buffer.from([5, frame, 0]);
const rematch = (match) => Buffer.from([7, match, 0, 0, 0]);

// Each message from one player to the other, taken by the other before the next is sent, so
// that the relay has them in this order. Gives them as a watcher gets them, after the
// sender's byte.
async function play(players, script) {
  const sent = [];
  for (const [from, message] of script) {
    const sender = from === players.host ? 0 : 1;
    from.send(message);
    assert.deepEqual((await (sender === 0 ? players.guest : players.host).next()).data, message);
    sent.push(Buffer.concat([Buffer.of(sender), message]));
  }
  return sent;
}

// What a watcher gets up to the last of the expected messages, so that one missing or one too
// many shows as a difference rather than a wait.
async function seen(watcher, expected) {
  const got = [];
  for (;;) {
    const item = await watcher.next();
    got.push(item.isBinary ? item.data : item);
    if ('closed' in item || (item.isBinary && item.data.equals(expected.at(-1)))) return got;
  }
}

// What a refused client hears: the reason, then the close.
async function refusal(ws) {
  const said = await ws.next();
  // A client let in stays: waiting for its close would hang the test.
  if (said.isBinary !== false || !/^(refused|left)/.test(said.data)) return [said.data, 'still open'];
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
    ['join 1 watch k7mq2x', false, { version: 1, code: 'K7MQ2X', watch: true }],
    ['join 1 watch', false, { refused: 'malformed' }],
    ['join 1 watch K0MQ2X', false, { refused: 'malformed' }],
    ['join 1 watch K7MQ2X x', false, { refused: 'malformed' }],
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
  const guess = async (room, as = 'guest') => {
    const guest = await connect();
    guest.send(`join 1 ${as} ${room}`);
    return (await guest.next()).data;
  };
  // A watcher's wrong code counts as a guest's.
  for (let i = 0; i < limits.wrongCodesPerMinute; i++) assert.equal(await guess('2222', i % 2 ? 'watch' : 'guest'), 'refused no-room');
  // Out of guesses: not even the right code gets in now.
  assert.equal(await guess('2222'), 'refused flood');
  assert.equal(await guess(code), 'refused flood');
  assert.equal(await guess(code, 'watch'), 'refused flood');
  // One guess comes back in a third of a minute.
  clock.t += 60_000 / limits.wrongCodesPerMinute;
  assert.equal(await guess(code), 'paired');
});

test('an address that comes to watch again and again is stopped, and may watch again a while later', async () => {
  const { code } = await makeRoom();
  const watch = async () => {
    const watcher = await connect();
    watcher.send(`join 1 watch ${code}`);
    const answer = (await watcher.next()).data;
    watcher.close();
    return answer;
  };
  for (let i = 0; i < limits.watchJoinsPerMinute; i++) assert.equal(await watch(), 'watching');
  assert.equal(await watch(), 'refused flood');
  // Players are not held up by it.
  const guest = await connect();
  guest.send(`join 1 guest ${code}`);
  assert.equal((await guest.next()).data, 'paired');
  clock.t += 60_000 / limits.watchJoinsPerMinute;
  assert.equal(await watch(), 'watching');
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

test('watchers before the pairing, before the first start and in a match get the hellos and the match from its start, each with its sender, in order', async () => {
  const { host, code } = await makeRoom();
  const early = await watch(code);
  const guest = await connect();
  guest.send(`join 1 guest ${code}`);
  await host.next();
  await guest.next();
  const players = { host, guest };
  const meeting = await play(players, [[host, hello(0)], [guest, hello(1)], [host, ping], [guest, pong]]);
  const beforeStart = await watch(code);
  const match = await play(players, [[host, start(1)], [host, input(2)], [guest, input(2)], [guest, input(3)]]);
  const inMatch = await watch(code);
  const live = await play(players, [[host, input(3)], [guest, input(4)]]);
  const all = [...meeting, ...match, ...live];
  assert.deepEqual(await seen(early, all), all);
  // Before the first start the relay keeps everything since the pairing.
  assert.deepEqual(await seen(beforeStart, all), all);
  const fromStart = [meeting[0], meeting[1], ...match, ...live];
  assert.deepEqual(await seen(inMatch, fromStart), fromStart);
});

test('a watcher who comes after a rematch gets the new match only, and only the room\'s maker starts one', async () => {
  const players = await pair();
  const { host, guest } = players;
  const hellos = await play(players, [[host, hello(0)], [guest, hello(1)]]);
  await play(players, [[host, start(1)], [host, input(2)], [guest, input(2)], [host, rematch(1)], [guest, rematch(1)]]);
  // The guest's message of the start's type is kept, as any other of its messages.
  const second = await play(players, [[host, start(2)], [host, input(2)], [guest, start(9)], [guest, input(2)]]);
  const late = await watch(players.code);
  const live = await play(players, [[host, input(3)]]);
  const expected = [...hellos, ...second, ...live];
  assert.deepEqual(await seen(late, expected), expected);
});

test('past what the relay keeps, later watchers are too late until the next start, and one already there misses nothing', async () => {
  const players = await pair();
  const { host, guest, code } = players;
  const all = await play(players, [[host, hello(0)], [guest, hello(1)], [host, start(1)]]);
  const early = await watch(code);
  // The start and maxKeptMessages inputs: one more than the relay keeps.
  for (let frame = 1; frame <= limits.maxKeptMessages; frame++) all.push(...await play(players, [[frame % 2 ? host : guest, input(frame)]]));
  const late = await connect();
  late.send(`join 1 watch ${code}`);
  assert.deepEqual(await refusal(late), ['refused too-late', closeCodes.normal]);
  clock.t += 2000; // the players' buckets fill again
  const next = await play(players, [[host, rematch(1)], [guest, rematch(1)], [host, start(2)]]);
  all.push(...next);
  const again = await watch(code);
  const newMatch = [all[0], all[1], next[2]];
  assert.deepEqual(await seen(again, newMatch), newMatch);
  assert.deepEqual(await seen(early, all), all);
});

test('a watcher is refused as a guest would be, and past the room\'s watchers it is full', async () => {
  const { host: other, code: newer } = await makeRoom(2);
  for (const [text, said] of [[`join 1 watch ${newer}`, 'refused version'], ['join 1 watch 2222', 'refused no-room']]) {
    const watcher = await connect();
    watcher.send(text);
    assert.deepEqual(await refusal(watcher), [said, closeCodes.normal], text);
  }
  other.close();
  await until(() => relay.rooms === 0);
  const { code } = await pair();
  for (let i = 0; i < limits.maxWatchersPerRoom; i++) await watch(code);
  const extra = await connect();
  extra.send(`join 1 watch ${code}`);
  assert.deepEqual(await refusal(extra), ['refused full', closeCodes.normal]);
});

test('a watcher that leaves or sends anything does not end the room, and the room\'s end reaches every watcher with left', async () => {
  const players = await pair();
  const { host, guest, code } = players;
  // Whatever a watcher sends, text or binary, closes it without a word.
  for (const message of ['join 1 host', Buffer.from([5, 1, 0])]) {
    const talker = await watch(code);
    talker.send(message);
    assert.deepEqual(await talker.untilClosed(), { closed: closeCodes.breach });
  }
  const leaver = await watch(code);
  leaver.close(1000);
  await until(() => relay.connections === 3);
  const stayer = await watch(code);
  const sent = await play(players, [[host, hello(0)], [guest, hello(1)]]);
  assert.equal(relay.rooms, 1);
  guest.close(1000);
  assert.deepEqual(await refusal(host), ['left', closeCodes.normal]);
  assert.deepEqual(await seen(stayer, sent), sent);
  assert.deepEqual(await refusal(stayer), ['left', closeCodes.normal]);
});

test('a watcher that reads nothing while the match goes on is told it fell behind, and closed', async () => {
  let fellBehind = false;
  const own = await serveRelay({
    port: 0, messagesPerSecond: 1e9, burstMessages: 1e9, maxWatcherUnsentBytes: 64 * 1024,
    log: (line) => { fellBehind ||= line.includes('fell behind'); },
  });
  try {
    const address = `ws://127.0.0.1:${own.httpServer.address().port}${relayPath}`;
    const host = await connect({}, address);
    host.send('join 1 host');
    const code = (await host.next()).data.slice(5);
    const watcher = await watch(code, address);
    const guest = await connect({}, address);
    guest.send(`join 1 guest ${code}`);
    await host.next();
    await guest.next();
    watcher.pause();
    // Until the kernel's buffers between relay and watcher are full, and then some.
    const message = Buffer.alloc(1024, 5);
    for (let round = 0; !fellBehind; round++) {
      assert.ok(round < 2000, 'the watcher was never behind');
      for (let i = 0; i < 64; i++) host.send(message);
      for (let i = 0; i < 64; i++) await guest.next();
    }
    watcher.resume();
    let last;
    let item = await watcher.next();
    for (; !('closed' in item); item = await watcher.next()) last = item;
    assert.deepEqual([last, item.closed], [{ data: 'behind', isBinary: false }, closeCodes.normal]);
    // The players play on.
    host.send(Buffer.from([5]));
    assert.deepEqual((await guest.next()).data, Buffer.from([5]));
  } finally {
    own.httpServer.close();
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
