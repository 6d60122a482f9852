// The relay of online matches: rooms of two players under a short code, each player's
// messages passed on unread to the other. Only a connection's first message, its join, is
// read; everything after it goes through as it came (text or binary).
//
// Mounted by serve.mjs at relayPath, or run alone:
//   node web/relay.mjs [--listen ADDRESS] [--port PORT]
// It listens on the loopback unless given another address.
//
// Everything a client sends is untrusted: a message over maxMessageBytes, a flood past the
// rate limit, a join that is not one, or a join for a room that is full or unknown closes that
// client's socket with a close code and a reason in German that the game can show.
import { randomInt } from 'node:crypto';
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';

export const relayPath = '/relay';

// The version of the join that this relay reads; a client of another version is refused.
export const protocolVersion = 1;

// Room codes use neither 0/O, 1/I/L, 2/Z, 5/S, 6/G nor 8/B, so that a code read aloud or
// typed from a screen is not mistaken.
export const codeAlphabet = 'ACDEFHJKMNPQRTUVWXY3479';
export const codeLength = 6;

export const defaults = {
  maxMessageBytes: 1024,
  // Per connection: a lockstep sends about 60 messages a second; twice that plus a burst
  // leaves room for a tab that catches up after a stall.
  messagesPerSecond: 120,
  burstMessages: 240,
  maxRooms: 2000,
  maxConnectionsPerAddress: 8,
  // Messages a player may send before the other one has come; the rest of a lockstep waits.
  maxWaitingMessages: 16,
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

// Close codes: 1008 and 1009 are the standard ones for a policy breach and an oversized
// message; the 4000s are the relay's own.
export const closeCodes = {
  policy: 1008,
  tooBig: 1009,
  badJoin: 4000,
  version: 4001,
  noRoom: 4002,
  roomFull: 4003,
  relayFull: 4004,
  tooManyConnections: 4005,
  peerLeft: 4010,
  expired: 4011,
  idle: 4012,
  shutdown: 4013,
};

export const reasons = {
  badJoin: 'Ungültige Anmeldung beim Server.',
  joinTimeout: 'Keine Anmeldung beim Server.',
  version: (theirs) => `Andere Protokollversion: ${theirs}, der Server spricht ${protocolVersion}.`,
  noRoom: 'Diesen Raum gibt es nicht (mehr).',
  roomFull: 'Dieser Raum ist schon voll.',
  relayFull: 'Der Server hat keinen Platz für weitere Räume.',
  tooManyConnections: 'Zu viele Verbindungen von dieser Adresse.',
  flood: 'Zu viele Nachrichten.',
  tooBig: 'Nachricht zu groß.',
  tooEarly: 'Zu viele Nachrichten vor dem Beitritt des anderen Spielers.',
  peerLeft: 'Der andere Spieler hat das Spiel verlassen.',
  expired: 'Niemand ist dem Raum beigetreten.',
  idle: 'Der Raum war zu lange still.',
  shutdown: 'Der Server wird beendet.',
};

// A new code; with an instance symbol, the code starts with it, so that a proxy in front of
// several relays can send a room's players to the one that holds it.
export function newRoomCode(instance = '') {
  let code = instance;
  while (code.length < codeLength) code += codeAlphabet[randomInt(codeAlphabet.length)];
  return code;
}

// A typed code as the relay keeps it: upper case, without spaces and dashes; null if it
// cannot be one.
export function normaliseCode(text) {
  if (typeof text !== 'string' || text.length > 32) return null;
  const code = text.toUpperCase().replace(/[\s-]/g, '');
  if (code.length !== codeLength || [...code].some((c) => !codeAlphabet.includes(c))) return null;
  return code;
}

// The join: a connection's first message, a JSON text
//   {"join": "sternregen", "version": 1, "room": "new"}      makes a room, or
//   {"join": "sternregen", "version": 1, "room": "K7QMXA"}   joins one.
// Returns {create} or {code}, or {error, reason} for anything else.
export function readJoin(data, isBinary) {
  if (isBinary || data.length > 200) return { error: 'badJoin', reason: reasons.badJoin };
  let join;
  try {
    join = JSON.parse(data.toString('utf8'));
  } catch {
    return { error: 'badJoin', reason: reasons.badJoin };
  }
  if (join === null || typeof join !== 'object' || join.join !== 'sternregen') {
    return { error: 'badJoin', reason: reasons.badJoin };
  }
  if (join.version !== protocolVersion) {
    const theirs = Number.isSafeInteger(join.version) ? join.version : '?';
    return { error: 'version', reason: reasons.version(theirs) };
  }
  if (join.room === 'new') return { create: true };
  const code = normaliseCode(join.room);
  return code === null ? { error: 'noRoom', reason: reasons.noRoom } : { code };
}

// The relay's own messages to a client, JSON texts; a player's messages are never these.
const said = {
  created: (code) => JSON.stringify({ relay: 'created', room: code }),
  paired: (role) => JSON.stringify({ relay: 'paired', role }),
};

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
  let closed = false;

  function close(client, code, reason) {
    if (client.socket.readyState > 1) return;
    client.socket.close(code, reason);
    // A peer that does not answer the close is cut off soon after.
    client.closeTimer ??= setTimeout(() => client.socket.terminate(), 2000).unref();
  }

  function leaveRoom(client) {
    const room = client.room;
    if (!room) return;
    client.room = null;
    room.players = room.players.filter((p) => p !== client);
    if (room.players.length === 0 || room.ended) {
      rooms.delete(room.code);
      return;
    }
    // The room ends with the first who leaves: the other hears why, then its socket closes.
    room.ended = true;
    rooms.delete(room.code);
    for (const other of room.players) close(other, closeCodes.peerLeft, reasons.peerLeft);
    o.log(`room ${room.code}: a player left`);
  }

  function join(client, data, isBinary) {
    const j = readJoin(data, isBinary);
    if (j.error) {
      close(client, closeCodes[j.error], j.reason);
      return;
    }
    if (j.create) {
      if (rooms.size >= o.maxRooms) {
        close(client, closeCodes.relayFull, reasons.relayFull);
        return;
      }
      let code;
      do code = newRoomCode(o.instance); while (rooms.has(code));
      const room = { code, players: [client], createdAt: o.now(), lastMessageAt: o.now(), waiting: [] };
      rooms.set(code, room);
      client.room = room;
      client.socket.send(said.created(code));
      o.log(`room ${code}: made`);
      return;
    }
    const room = rooms.get(j.code);
    if (!room) {
      close(client, closeCodes.noRoom, reasons.noRoom);
      return;
    }
    if (room.players.length >= 2) {
      close(client, closeCodes.roomFull, reasons.roomFull);
      return;
    }
    const [host] = room.players;
    room.players.push(client);
    room.lastMessageAt = o.now();
    client.room = room;
    host.socket.send(said.paired('host'));
    client.socket.send(said.paired('guest'));
    for (const { data: d, isBinary: b } of room.waiting) client.socket.send(d, { binary: b });
    room.waiting = null;
    o.log(`room ${room.code}: full`);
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
    if (!withinRate(client)) {
      close(client, closeCodes.policy, reasons.flood);
      return;
    }
    if (client.socket.readyState !== 1) return;
    if (!client.joined) {
      client.joined = true;
      join(client, data, isBinary);
      return;
    }
    const room = client.room;
    if (!room || room.ended) return;
    room.lastMessageAt = o.now();
    const other = room.players.find((p) => p !== client);
    if (other) {
      other.socket.send(data, { binary: isBinary });
    } else if (room.waiting.length < o.maxWaitingMessages) {
      room.waiting.push({ data, isBinary });
    } else {
      close(client, closeCodes.policy, reasons.tooEarly);
    }
  }

  function accept(socket, address) {
    const client = {
      socket, address, room: null, joined: false, alive: true,
      connectedAt: o.now(), pingedAt: o.now(), tokens: o.burstMessages, tokensAt: o.now(), closeTimer: null,
    };
    clients.add(client);
    const count = (perAddress.get(address) ?? 0) + 1;
    perAddress.set(address, count);
    socket.on('message', (data, isBinary) => receive(client, data, isBinary));
    socket.on('pong', () => { client.alive = true; });
    socket.on('error', () => {}); // an oversized or malformed frame: ws closes the socket itself
    socket.on('close', () => {
      clearTimeout(client.closeTimer);
      clients.delete(client);
      const left = perAddress.get(address) - 1;
      if (left === 0) perAddress.delete(address); else perAddress.set(address, left);
      leaveRoom(client);
    });
    if (count > o.maxConnectionsPerAddress) close(client, closeCodes.tooManyConnections, reasons.tooManyConnections);
    else if (closed) close(client, closeCodes.shutdown, reasons.shutdown);
  }

  // Housekeeping, once a second by itself: rooms that nobody joined or that fell silent
  // expire, joins that never come are cut off, and a link that misses a pong is dropped.
  function sweep() {
    const now = o.now();
    for (const room of rooms.values()) {
      if (room.players.length < 2 && now - room.createdAt >= o.unfilledRoomMs) {
        room.ended = true;
        rooms.delete(room.code);
        for (const p of room.players) close(p, closeCodes.expired, reasons.expired);
      } else if (room.players.length === 2 && now - room.lastMessageAt >= o.idleRoomMs) {
        room.ended = true;
        rooms.delete(room.code);
        for (const p of room.players) close(p, closeCodes.idle, reasons.idle);
      }
    }
    for (const client of clients) {
      if (!client.joined && now - client.connectedAt >= o.joinTimeoutMs) {
        close(client, closeCodes.badJoin, reasons.joinTimeout);
      }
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
      for (const client of clients) close(client, closeCodes.shutdown, reasons.shutdown);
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
  const port = Number(values['--port']);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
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
