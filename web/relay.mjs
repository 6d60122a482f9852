// The relay of online matches: rooms of two players under a short code, each player's game
// messages passed on unread to the other. It reads only the join messages (text frames) of
// docs/online-protocol.md; game messages (binary frames) go through byte for byte. Watchers of
// a room get both players' game messages, each after a byte naming its sender; for those who
// come late the relay keeps the hellos and the current match, reading nothing of a game
// message but its type byte.
//
// Mounted by serve.mjs at relayPath, or run alone:
//   node web/relay.mjs [--listen ADDRESS] [--port PORT] [--instance SYMBOL]
// It listens on the loopback unless given another address.
//
// Everything a client sends is untrusted: a message over maxMessageBytes, a flood past the
// rate limit, a join that is not one, or a join for a room that is full or unknown is refused
// with its reason (before the pairing) and closes that client's socket.
import { randomInt } from 'node:crypto';
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';

export const relayPath = '/relay';

// Without 0, 1, I, L and O, so that a code read aloud or typed from a screen is not mistaken.
export const codeAlphabet = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
export const codeLength = 6;
const codePattern = new RegExp(`^[${codeAlphabet}]{4,16}$`);

export const defaults = {
  maxMessageBytes: 1024,
  maxJoinBytes: 128,
  // Per connection, as a bucket: a player sends about 62 messages a second in a match;
  // burstMessages at once and messagesPerSecond on average leave room for a page that
  // catches up after a stall.
  messagesPerSecond: 120,
  burstMessages: 200,
  maxRooms: 2000,
  maxConnectionsPerAddress: 8,
  // Codes for rooms that are not there, per address: a bucket of this many, refilled over a
  // minute, so that nobody finds someone else's room by guessing its code.
  wrongCodesPerMinute: 20,
  joinTimeoutMs: 10_000,
  unfilledRoomMs: 15 * 60_000,
  idleRoomMs: 120_000,
  maxWatchersPerRoom: 8,
  // Watchers' joins per address: a bucket of this many, refilled over a minute. A watcher who
  // comes late costs the relay its backlog (up to maxKeptMessages), so that an address that
  // joins and leaves again and again does not keep a core busy.
  watchJoinsPerMinute: 30,
  // What a room keeps of its current match for watchers who come later: about 4 minutes of
  // play at 124 messages a second. A match's messages are at most 20 bytes with the sender's
  // byte (an input), so the byte bound (24 a message, with the length the relay keeps with
  // each) is reached first only by a room that sends what no game sends.
  maxKeptMessages: 32_768,
  maxKeptBytes: 32_768 * 24,
  // A watcher with more than this not yet sent to it (the kernel's share not counted) is
  // dropped: it would only fall further behind.
  maxWatcherUnsentBytes: 1024 * 1024,
  // Messages handed to a watcher's socket at once; the next ones wait until these are
  // written, so that a watcher's catching up neither stalls the other rooms nor piles up in
  // the socket's queue.
  watcherBatch: 256,
  pingIntervalMs: 5_000,
  sweepIntervalMs: 1_000,
  // One symbol of codeAlphabet that begins every code of this process (none by default).
  instance: '',
  now: () => performance.now(),
  // With false, nothing runs by itself: the caller drives sweep() (tests with their own clock).
  autoSweep: true,
  log: () => {},
};

// The types of the game messages the relay tells apart, by their first byte alone.
const helloType = 1;
const startType = 4;

// WebSocket's close codes: a breach of the protocol, an oversized message, and the rest.
export const closeCodes = { normal: 1000, goingAway: 1001, breach: 1008, tooBig: 1009 };

// A new code; with an instance symbol, the code starts with it, so that a proxy in front of
// several relays can send a room's players to the one that holds it.
export function newRoomCode(instance = '') {
  let code = instance;
  while (code.length < codeLength) code += codeAlphabet[randomInt(codeAlphabet.length)];
  return code;
}

// A join, the first message of a connection: "join V host" makes a room, "join V guest CODE"
// enters one, "join V watch CODE" watches one. Gives {version, host}, {version, code} or
// {version, code, watch}, or {refused} with the reason.
export function readJoin(data, isBinary, maxBytes = defaults.maxJoinBytes) {
  if (isBinary || data.length > maxBytes) return { refused: 'malformed' };
  const words = data.toString('latin1').split(' ');
  if (words[0] !== 'join' || !/^[0-9]{1,9}$/.test(words[1] ?? '')) return { refused: 'malformed' };
  const version = Number(words[1]);
  if (words.length === 3 && words[2] === 'host') return { version, host: true };
  if (words.length === 4 && (words[2] === 'guest' || words[2] === 'watch') && codePattern.test(words[3].toUpperCase())) {
    return words[2] === 'watch' ? { version, code: words[3].toUpperCase(), watch: true } : { version, code: words[3].toUpperCase() };
  }
  return { refused: 'malformed' };
}

export function createRelay(options = {}) {
  const o = { ...defaults, ...options };
  if (o.instance !== '' && (o.instance.length !== 1 || !codeAlphabet.includes(o.instance))) {
    throw new Error(`relay: the instance must be one of ${codeAlphabet}`);
  }
  const server = new WebSocketServer({
    noServer: true,
    maxPayload: o.maxMessageBytes,
    perMessageDeflate: false,
    clientTracking: false,
  });
  const rooms = new Map();
  const clients = new Set();
  const perAddress = new Map();
  // Per address, buckets refilled over a minute: address -> { tokens, at }.
  const wrongCodes = { buckets: new Map(), perMinute: o.wrongCodesPerMinute };
  const watchJoins = { buckets: new Map(), perMinute: o.watchJoinsPerMinute };
  let closed = false;

  function refilled(kind, bucket, now) {
    return Math.min(kind.perMinute, bucket.tokens + ((now - bucket.at) * kind.perMinute) / 60_000);
  }

  // The address's bucket of that kind, refilled to now.
  function bucketOf(kind, address) {
    const now = o.now();
    const bucket = kind.buckets.get(address) ?? { tokens: kind.perMinute, at: now };
    bucket.tokens = refilled(kind, bucket, now);
    bucket.at = now;
    kind.buckets.set(address, bucket);
    return bucket;
  }

  function close(client, code, said) {
    if (client.socket.readyState > 1) return;
    if (said) client.socket.send(said);
    client.socket.close(code);
    // A peer that does not answer the close is cut off soon after.
    client.closeTimer ??= setTimeout(() => client.socket.terminate(), 2000).unref();
  }

  // Before the pairing a refusal says why; after it, and for a watcher once it watches, a
  // breach just closes.
  function refuse(client, reason, code = closeCodes.breach) {
    o.log(`${client.address}${client.room ? ` in room ${client.room.code}` : ''}: refused ${reason}`);
    close(client, code, client.room?.paired || client.watcher ? undefined : `refused ${reason}`);
  }

  // The room ends with the first player who leaves; whoever is still in it hears so, then
  // closes. A watcher gets what it still has to come first, unless the relay stops.
  function endRoom(room, why, code = closeCodes.normal) {
    if (room.ended) return;
    room.ended = true;
    rooms.delete(room.code);
    for (const p of room.players) {
      p.room = null;
      close(p, code, 'left');
    }
    for (const w of room.watchers) {
      w.room = null;
      w.watcher.ending = code;
      if (code === closeCodes.goingAway) close(w, code, 'left');
      else pump(w);
    }
    room.watchers = [];
    o.log(`room ${room.code}: ${why}`);
  }

  // A watcher leaving, or dropped, takes nothing from the room.
  function leaveRoom(client) {
    const room = client.room;
    if (!room) return;
    client.room = null;
    if (client.watcher) {
      room.watchers = room.watchers.filter((w) => w !== client);
      client.watcher.pending = [];
      return;
    }
    room.players = room.players.filter((p) => p !== client);
    endRoom(room, 'a player left');
  }

  // A room's log of its current match: each message as [u16 length][sender byte][message],
  // in one buffer that grows up to maxKeptBytes, so that a kept input costs its bytes and no
  // object of its own.
  const newLog = () => ({ data: null, length: 0, count: 0 });

  // Keeps a message at the end of the room's log and gives its offset there; past a bound the
  // room keeps nothing more of this match (-1), and watchers are too late until its next start.
  function keep(room, sender, message) {
    const log = room.log;
    if (!log) return -1;
    const size = 3 + message.length;
    if (log.count >= o.maxKeptMessages || log.length + size > o.maxKeptBytes) {
      room.log = null;
      o.log(`room ${room.code}: keeps no more of this match`);
      return -1;
    }
    if (!log.data || log.length + size > log.data.length) {
      const grown = Buffer.allocUnsafe(Math.min(o.maxKeptBytes, Math.max(4096, 2 * (log.data?.length ?? 0), log.length + size)));
      log.data?.copy(grown, 0, 0, log.length);
      log.data = grown;
    }
    log.data.writeUInt16LE(message.length + 1, log.length);
    log.data[log.length + 2] = sender;
    message.copy(log.data, log.length + 3);
    const at = log.length;
    log.length += size;
    log.count += 1;
    return at;
  }

  const framed = (sender, message) => Buffer.concat([Buffer.of(sender), message]);

  // A player's game message, for the room's watchers now and later. Each player's first, when
  // it is a hello, is kept apart (every watcher needs both); a start from the room's maker
  // begins a new match, and the log starts again with it.
  function watch(room, client, sender, message) {
    let at = -1;
    let whole = null;
    if (!client.spoke && message[0] === helloType) {
      whole = framed(sender, message);
      room.hellos.push(whole);
    } else {
      if (sender === 0 && message[0] === startType) room.log = newLog();
      at = keep(room, sender, message);
    }
    client.spoke = true;
    if (room.watchers.length === 0) return;
    if (at < 0) whole ??= framed(sender, message);
    for (const w of room.watchers) {
      const state = w.watcher;
      if (at < 0) {
        state.pending.push(whole);
      } else {
        // A reader of the log reads up to its end, this message too.
        const last = state.head < state.pending.length ? state.pending[state.pending.length - 1] : null;
        if (last?.log !== room.log) state.pending.push({ log: room.log, offset: at });
      }
      state.unsent += message.length + 1;
      if (state.unsent + w.socket.bufferedAmount > o.maxWatcherUnsentBytes) {
        o.log(`${w.address} in room ${room.code}: a watcher fell behind`);
        leaveRoom(w);
        close(w, closeCodes.normal, 'behind');
      } else {
        pump(w);
      }
    }
  }

  // Hands a watcher's socket its next messages, at most watcherBatch; the rest follow once
  // these are written and other work has had its turn.
  function pump(w) {
    const state = w.watcher;
    if (state.flushing || w.socket.readyState !== 1) return;
    const batch = [];
    while (batch.length < o.watcherBatch && state.head < state.pending.length) {
      const item = state.pending[state.head];
      if (Buffer.isBuffer(item)) {
        batch.push(item);
        state.pending[state.head++] = undefined;
      } else if (item.offset < item.log.length) {
        const size = item.log.data.readUInt16LE(item.offset);
        batch.push(item.log.data.subarray(item.offset + 2, item.offset + 2 + size));
        item.offset += 2 + size;
      } else {
        state.head += 1;
      }
    }
    if (state.head === state.pending.length) {
      state.pending = [];
      state.head = 0;
    }
    if (batch.length === 0) {
      if (state.ending) close(w, state.ending, 'left');
      return;
    }
    state.flushing = true;
    for (const message of batch) state.unsent -= message.length;
    const last = batch.pop();
    for (const message of batch) w.socket.send(message, { binary: true });
    w.socket.send(last, { binary: true }, (error) => {
      state.flushing = false;
      if (!error && (state.pending.length > 0 || state.ending)) setImmediate(pump, w);
    });
  }

  function join(client, data, isBinary) {
    const j = readJoin(data, isBinary, o.maxJoinBytes);
    if (j.refused) {
      refuse(client, j.refused);
      return;
    }
    if (j.host) {
      if (rooms.size >= o.maxRooms) {
        refuse(client, 'too-many-rooms', closeCodes.normal);
        return;
      }
      let code;
      do code = newRoomCode(o.instance); while (rooms.has(code));
      const room = {
        code, version: j.version, players: [client], paired: false, ended: false, createdAt: o.now(), lastMessageAt: o.now(),
        watchers: [], hellos: [], log: newLog(),
      };
      rooms.set(code, room);
      client.room = room;
      client.socket.send(`room ${code}`);
      o.log(`room ${code}: made`);
      return;
    }
    const guesses = bucketOf(wrongCodes, client.address);
    const room = rooms.get(j.code);
    if (guesses.tokens < 1 || (j.watch && bucketOf(watchJoins, client.address).tokens < 1)) {
      refuse(client, 'flood');
    } else if (!room) {
      guesses.tokens -= 1;
      refuse(client, 'no-room', closeCodes.normal);
    } else if (j.watch ? room.watchers.length >= o.maxWatchersPerRoom : room.players.length >= 2) {
      refuse(client, 'full', closeCodes.normal);
    } else if (room.version !== j.version) {
      refuse(client, 'version', closeCodes.normal);
    } else if (j.watch) {
      if (!room.log) {
        refuse(client, 'too-late', closeCodes.normal);
        return;
      }
      // What it missed: the hellos and the current match so far (all since the pairing before
      // the first start), then each message as it comes.
      bucketOf(watchJoins, client.address).tokens -= 1;
      const log = room.log;
      const pending = log.count > 0 ? [...room.hellos, { log, offset: 0 }] : [...room.hellos];
      const unsent = room.hellos.reduce((sum, h) => sum + h.length, 0) + log.length - 2 * log.count;
      client.watcher = { pending, head: 0, unsent, flushing: false, ending: 0 };
      client.room = room;
      room.watchers.push(client);
      client.socket.send('watching');
      o.log(`room ${room.code}: a watcher came`);
      pump(client);
    } else {
      room.players.push(client);
      room.paired = true;
      room.lastMessageAt = o.now();
      client.room = room;
      for (const p of room.players) p.socket.send('paired');
      o.log(`room ${room.code}: paired`);
    }
  }

  // A token bucket per connection: burstMessages at once, messagesPerSecond on average.
  function withinRate(client) {
    const now = o.now();
    client.tokens = Math.min(o.burstMessages, client.tokens + ((now - client.tokensAt) * o.messagesPerSecond) / 1000);
    client.tokensAt = now;
    if (client.tokens < 1) return false;
    client.tokens -= 1;
    return true;
  }

  function receive(client, data, isBinary) {
    if (client.socket.readyState !== 1) return;
    if (!withinRate(client)) {
      refuse(client, 'flood');
      return;
    }
    if (!client.joined) {
      client.joined = true;
      join(client, data, isBinary);
      return;
    }
    const room = client.room;
    // A text after the join, a game message before the pairing, or anything from a watcher
    // breaks the protocol.
    if (!room || !room.paired || !isBinary || client.watcher) {
      refuse(client, 'malformed');
      return;
    }
    room.lastMessageAt = o.now();
    const sender = room.players[0] === client ? 0 : 1;
    room.players[1 - sender].socket.send(data, { binary: true });
    watch(room, client, sender, data);
  }

  function accept(socket, address) {
    const client = {
      socket, address, room: null, joined: false, alive: true, closeTimer: null, watcher: null, spoke: false,
      connectedAt: o.now(), pingedAt: o.now(), tokens: o.burstMessages, tokensAt: o.now(),
    };
    clients.add(client);
    const count = (perAddress.get(address) ?? 0) + 1;
    perAddress.set(address, count);
    socket.on('message', (data, isBinary) => receive(client, data, isBinary));
    socket.on('pong', () => { client.alive = true; });
    socket.on('error', () => {}); // an oversized or broken frame: ws closes the socket itself
    socket.on('close', () => {
      clearTimeout(client.closeTimer);
      clients.delete(client);
      const left = perAddress.get(address) - 1;
      if (left === 0) perAddress.delete(address); else perAddress.set(address, left);
      leaveRoom(client);
    });
    if (count > o.maxConnectionsPerAddress) refuse(client, 'too-many-connections', closeCodes.normal);
    else if (closed) close(client, closeCodes.goingAway);
  }

  // Housekeeping, once a second by itself: rooms that nobody joined or that fell silent
  // expire, joins that never come are cut off, and a link that misses a pong is dropped.
  function sweep() {
    const now = o.now();
    // A bucket that has filled up again is the same as none.
    for (const kind of [wrongCodes, watchJoins]) {
      for (const [address, bucket] of kind.buckets) {
        if (refilled(kind, bucket, now) >= kind.perMinute) kind.buckets.delete(address);
      }
    }
    for (const room of rooms.values()) {
      if (!room.paired && now - room.createdAt >= o.unfilledRoomMs) endRoom(room, 'nobody came');
      else if (room.paired && now - room.lastMessageAt >= o.idleRoomMs) endRoom(room, 'silent too long');
    }
    for (const client of clients) {
      if (!client.joined && now - client.connectedAt >= o.joinTimeoutMs) refuse(client, 'malformed');
      if (now - client.pingedAt < o.pingIntervalMs) continue;
      if (!client.alive) {
        client.socket.terminate();
        continue;
      }
      client.alive = false;
      client.pingedAt = now;
      client.socket.ping();
    }
  }

  const timer = o.autoSweep ? setInterval(sweep, o.sweepIntervalMs).unref() : null;

  return {
    // For an HTTP server's 'upgrade' event whose path is relayPath.
    handleUpgrade(request, socket, head) {
      server.handleUpgrade(request, socket, head, (ws) => accept(ws, request.socket.remoteAddress ?? '?'));
    },
    sweep,
    get rooms() { return rooms.size; },
    get connections() { return clients.size; },
    close() {
      closed = true;
      clearInterval(timer);
      for (const room of [...rooms.values()]) endRoom(room, 'the relay stops', closeCodes.goingAway);
      for (const client of clients) close(client, closeCodes.goingAway);
    },
  };
}

// Hands the upgrades of server whose path is relayPath to relay; others are refused.
export function mountRelay(httpServer, relay) {
  httpServer.on('upgrade', (request, socket, head) => {
    if (new URL(request.url, 'http://x').pathname === relayPath) {
      relay.handleUpgrade(request, socket, head);
    } else {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n');
    }
  });
}

// The relay alone on its own HTTP server, which answers nothing but the upgrade.
export function serveRelay({ port = 0, host = '127.0.0.1', ...options } = {}) {
  const relay = createRelay(options);
  const httpServer = createServer((request, response) => {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('sternregen relay\n');
  });
  mountRelay(httpServer, relay);
  httpServer.on('close', () => relay.close());
  return new Promise((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(port, host, () => resolve({ httpServer, relay }));
  });
}

const usage = `Usage: node web/relay.mjs [--listen ADDRESS] [--port PORT] [--instance SYMBOL]
The relay of sternregen's online matches, at ws://ADDRESS:PORT${relayPath}.
  --listen ADDRESS  the address to listen on (127.0.0.1; 0.0.0.0 for every address)
  --port PORT       the port to listen on (8001; 0 picks a free one)
  --instance SYMBOL every room code of this relay starts with SYMBOL, one of ${codeAlphabet}
                    (for a proxy in front of several relays)
`;

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  if (args.includes('--help')) {
    process.stdout.write(usage);
    process.exit(0);
  }
  const values = { '--listen': '127.0.0.1', '--port': '8001', '--instance': '' };
  for (let i = 0; i < args.length; i += 2) {
    if (!(args[i] in values) || i + 1 >= args.length) {
      process.stderr.write(`relay: unknown or incomplete option: ${args[i]}\n${usage}`);
      process.exit(2);
    }
    values[args[i]] = args[i + 1];
  }
  // An empty address would have the relay listen on every one.
  if (values['--listen'] === '') {
    process.stderr.write(`relay: --listen needs an address\n`);
    process.exit(2);
  }
  const port = Number(values['--port']);
  if (!/^\d+$/.test(values['--port']) || port > 65535) {
    process.stderr.write(`relay: not a port: ${values['--port']}\n`);
    process.exit(2);
  }
  const instance = values['--instance'].toUpperCase();
  if (instance !== '' && (instance.length !== 1 || !codeAlphabet.includes(instance))) {
    process.stderr.write(`relay: the instance must be one symbol of ${codeAlphabet}\n`);
    process.exit(2);
  }
  const { httpServer } = await serveRelay({
    host: values['--listen'], port, instance, log: (line) => console.error(`relay: ${line}`),
  });
  const { address, port: bound } = httpServer.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`sternregen relay: ws://${shown}:${bound}${relayPath}`);
}
