// The relay of online matches: rooms of two players under a short code, each player's game
// messages passed on unread to the other. It reads only the join messages (text frames) of
// docs/online-protocol.md; game messages (binary frames) go through byte for byte.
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
  pingIntervalMs: 5_000,
  sweepIntervalMs: 1_000,
  // One symbol of codeAlphabet that begins every code of this process (none by default).
  instance: '',
  now: () => performance.now(),
  // With false, nothing runs by itself: the caller drives sweep() (tests with their own clock).
  autoSweep: true,
  log: () => {},
};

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
// enters one. Gives {version, host} or {version, code}, or {refused} with the reason.
export function readJoin(data, isBinary, maxBytes = defaults.maxJoinBytes) {
  if (isBinary || data.length > maxBytes) return { refused: 'malformed' };
  const words = data.toString('latin1').split(' ');
  if (words[0] !== 'join' || !/^[0-9]{1,9}$/.test(words[1] ?? '')) return { refused: 'malformed' };
  const version = Number(words[1]);
  if (words.length === 3 && words[2] === 'host') return { version, host: true };
  if (words.length === 4 && words[2] === 'guest' && codePattern.test(words[3].toUpperCase())) {
    return { version, code: words[3].toUpperCase() };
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
  const wrongCodes = new Map(); // address -> { tokens, at }
  let closed = false;

  // The address's bucket of wrong codes, refilled to now.
  function wrongCodeBucket(address) {
    const now = o.now();
    const bucket = wrongCodes.get(address) ?? { tokens: o.wrongCodesPerMinute, at: now };
    bucket.tokens = Math.min(o.wrongCodesPerMinute, bucket.tokens + ((now - bucket.at) * o.wrongCodesPerMinute) / 60_000);
    bucket.at = now;
    wrongCodes.set(address, bucket);
    return bucket;
  }

  function close(client, code, said) {
    if (client.socket.readyState > 1) return;
    if (said) client.socket.send(said);
    client.socket.close(code);
    // A peer that does not answer the close is cut off soon after.
    client.closeTimer ??= setTimeout(() => client.socket.terminate(), 2000).unref();
  }

  // Before the pairing a refusal says why; after it, a breach just closes.
  function refuse(client, reason, code = closeCodes.breach) {
    o.log(`${client.address}${client.room ? ` in room ${client.room.code}` : ''}: refused ${reason}`);
    close(client, code, client.room?.paired ? undefined : `refused ${reason}`);
  }

  // The room ends with the first who leaves; whoever is still in it hears so, then closes.
  function endRoom(room, why, code = closeCodes.normal) {
    if (room.ended) return;
    room.ended = true;
    rooms.delete(room.code);
    for (const p of room.players) {
      p.room = null;
      close(p, code, 'left');
    }
    o.log(`room ${room.code}: ${why}`);
  }

  function leaveRoom(client) {
    const room = client.room;
    if (!room) return;
    room.players = room.players.filter((p) => p !== client);
    client.room = null;
    endRoom(room, 'a player left');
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
      const room = { code, version: j.version, players: [client], paired: false, ended: false, createdAt: o.now(), lastMessageAt: o.now() };
      rooms.set(code, room);
      client.room = room;
      client.socket.send(`room ${code}`);
      o.log(`room ${code}: made`);
      return;
    }
    const guesses = wrongCodeBucket(client.address);
    const room = rooms.get(j.code);
    if (guesses.tokens < 1) {
      refuse(client, 'flood');
    } else if (!room) {
      guesses.tokens -= 1;
      refuse(client, 'no-room', closeCodes.normal);
    } else if (room.players.length >= 2) {
      refuse(client, 'full', closeCodes.normal);
    } else if (room.version !== j.version) {
      refuse(client, 'version', closeCodes.normal);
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
    // A text after the join, or a game message before the pairing, breaks the protocol.
    if (!room || !room.paired || !isBinary) {
      refuse(client, 'malformed');
      return;
    }
    room.lastMessageAt = o.now();
    const other = room.players[0] === client ? room.players[1] : room.players[0];
    other.socket.send(data, { binary: true });
  }

  function accept(socket, address) {
    const client = {
      socket, address, room: null, joined: false, alive: true, closeTimer: null,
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
    for (const [address, bucket] of wrongCodes) {
      if (bucket.tokens + ((now - bucket.at) * o.wrongCodesPerMinute) / 60_000 >= o.wrongCodesPerMinute) wrongCodes.delete(address);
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
