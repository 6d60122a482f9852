// The board of best scores: issues seeds, takes the replays of games played with them, plays
// each again with the game's own rules (sternregen-verify) and ranks what that run gives.
// docs/board-api.md is its interface. web/serve.mjs mounts it beside the page; alone:
//
//   node web/board.mjs [--port N] [--host H] [--state DIR] [--postgres URL] [--verifier PATH]
//                      [--assets DIR] [--trust-proxy]
import { randomBytes, randomInt } from 'node:crypto';
import { createServer } from 'node:http';
import { availableParallelism, homedir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { openStore } from './board_store.mjs';
import { Verifier } from './board_verify.mjs';

export const maxBodyBytes = 256 * 1024;
const root = fileURLToPath(new URL('..', import.meta.url));

// What the player is told, in the words the game speaks.
const refusals = {
  'rate-limited': [429, 'Zu viele Anfragen von dieser Adresse. Bitte etwas warten.'],
  'too-large': [413, 'Die Datei ist zu groß: höchstens 256 KB.'],
  'bad-name': [400, 'Der Name muss 1 bis 16 druckbare Zeichen haben.'],
  'no-seed': [400, 'Das Spiel wurde nicht gegen die Bestenliste gespielt.'],
  'bad-count': [400, 'Die Zahl der Einträge muss zwischen 1 und 100 liegen.'],
  'not-a-replay': [422, 'Das ist keine Wiederholung eines Spiels.'],
  'unsupported-format': [422, 'Dieses Format einer Wiederholung kann die Bestenliste nicht prüfen.'],
  'other-version': [422, 'Das Spiel stammt von einer anderen Version von Sternregen.'],
  'not-single': [422, 'Nur Spiele für einen Spieler kommen auf die Bestenliste.'],
  busy: [429, 'Die Bestenliste ist gerade ausgelastet. Bitte gleich noch einmal versuchen.'],
  'unknown-seed': [403, 'Diesen Startwert hat die Bestenliste nicht ausgegeben.'],
  'seed-used': [409, 'Mit diesem Startwert wurde schon ein Spiel eingereicht.'],
  'too-late': [422, 'Das Spiel kam zu lange nach seinem Start an.'],
  'too-soon': [422, 'Das Spiel kam früher an, als es gedauert hat.'],
  damaged: [422, 'Die Wiederholung ist beschädigt.'],
  'other-sprites': [422, 'Das Spiel wurde mit anderen Bildern gespielt.'],
  'does-not-reproduce': [422, 'Das Spiel ließ sich nicht so nachspielen, wie es aufgezeichnet wurde.'],
  'too-costly': [422, 'Das Nachspielen brauchte mehr, als die Länge des Spiels erlaubt.'],
  'seed-mismatch': [403, 'Das Spiel begann nicht mit dem Startwert der Bestenliste.'],
  'clock-backwards': [422, 'Die Uhr des Spiels lief rückwärts.'],
  'clock-too-slow': [422, 'Zu viele Bilder des Spiels dauerten länger als auf jedem Bildschirm.'],
  duplicate: [409, 'Dieses Spiel ist schon auf der Bestenliste.'],
  'not-found': [404, 'Nicht gefunden.'],
  'method-not-allowed': [405, 'Diese Anfrage nimmt die Bestenliste hier nicht an.'],
  internal: [500, 'Die Bestenliste hat einen Fehler. Bitte später noch einmal versuchen.'],
};

// The verifier's words for a refusal, and the board's.
const verifierRefusals = {
  damaged: 'damaged',
  version: 'other-version',
  sprites: 'other-sprites',
  reproduce: 'does-not-reproduce',
};

// The board's rules on a game's clock (docs/board-api.md): a frame longer than any display's
// is a stall, and stalls may take only so much of the time in play.
export const clockRules = {
  longFrameMs: 50,
  longFramesAllowedMs: (playMs) => 2000 + 0.05 * playMs,
};

// The time from a seed's issue to its game's arrival, against the game's length: the two
// clocks may differ a little, and loading, the end pause and the upload take a while.
export const arrivalRules = {
  tooSoon: (elapsedMs, lengthMs) => elapsedMs < lengthMs * 0.99 - 1000,
  tooLate: (elapsedMs, lengthMs) => elapsedMs > lengthMs + 60000,
};

const seedLifeMs = 25 * 60 * 60 * 1000;
const maxSeed = 2 ** 30 - 1;

// Per address and kind of request: so many at once, refilled at so many a minute.
export const defaultRates = {
  seeds: { burst: 30, perMinute: 30 },
  games: { burst: 10, perMinute: 10 },
  reads: { burst: 120, perMinute: 120 },
};

export function validName(name) {
  if (typeof name !== 'string') return false;
  const characters = [...name];
  return characters.length >= 1 && characters.length <= 16 &&
    characters.every((c) => c !== '\uFFFD' && /^[\p{L}\p{M}\p{N}\p{P}\p{S} ]$/u.test(c)) &&
    !name.startsWith(' ') && !name.endsWith(' ');
}

// The header lines before the first stream, as docs/replay-format.md lays them out: what the
// board needs before it spends a seed or a run on the file. The game's own reader, in the
// verifier, reads the whole file afterwards.
export function replayHeader(bytes) {
  const text = bytes.subarray(0, 2048).toString('latin1');
  const lines = text.split('\n');
  if (lines[0] !== 'sternregen replay') return null;
  const fields = {};
  for (const line of lines.slice(1)) {
    if (line.startsWith('stream ')) break;
    const space = line.indexOf(' ');
    if (space > 0 && !(line.slice(0, space) in fields)) {
      fields[line.slice(0, space)] = line.slice(space + 1);
    }
  }
  const format = /^\d{1,7}$/.test(fields.format ?? '') ? Number(fields.format) : NaN;
  const [version] = (fields.game ?? '').split(' ');
  const lengthMs = /^\d{1,10}$/.test(fields.length ?? '') ? Number(fields.length) : NaN;
  if (Number.isNaN(format)) return null;
  return { format, version, mode: fields.mode, lengthMs };
}

class RateLimits {
  constructor(rates, now) {
    this.rates = rates;
    this.now = now;
    this.buckets = new Map();
  }

  // Seconds to wait, or 0 when the request may go on.
  take(kind, address) {
    const { burst, perMinute } = this.rates[kind];
    const key = `${kind} ${address}`;
    const now = this.now();
    let bucket = this.buckets.get(key);
    if (!bucket) {
      // Buckets that have filled up again are forgotten, so the map stays small.
      if (this.buckets.size > 100000) this.forgetFull(now);
      bucket = { tokens: burst, at: now };
      this.buckets.set(key, bucket);
    }
    bucket.tokens = Math.min(burst, bucket.tokens + ((now - bucket.at) * perMinute) / 60000);
    bucket.at = now;
    if (bucket.tokens >= 1) {
      bucket.tokens -= 1;
      return 0;
    }
    return Math.ceil(((1 - bucket.tokens) * 60) / perMinute);
  }

  forgetFull(now) {
    for (const [key, bucket] of this.buckets) {
      const { burst, perMinute } = this.rates[key.slice(0, key.indexOf(' '))];
      if (bucket.tokens + ((now - bucket.at) * perMinute) / 60000 >= burst) this.buckets.delete(key);
    }
  }
}

class Refusal {
  constructor(code, retryAfter) {
    this.code = code;
    this.retryAfter = retryAfter;
  }
}

function sendJson(response, status, body, headers = {}) {
  const text = JSON.stringify(body);
  response.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...headers,
  });
  response.end(text);
}

function sendRefusal(response, refusal) {
  const [status, reason] = refusals[refusal.code];
  const headers = {};
  if (refusal.retryAfter) headers['Retry-After'] = String(refusal.retryAfter);
  if (refusal.allow) headers.Allow = refusal.allow;
  sendJson(response, status, { error: refusal.code, reason }, headers);
}

// The body, or a refusal once it grows over the bound; a body announced as larger is refused
// before it is read.
function readBody(request) {
  return new Promise((resolve, reject) => {
    if (Number(request.headers['content-length'] ?? 0) > maxBodyBytes) {
      reject(new Refusal('too-large'));
      return;
    }
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
      size += chunk.length;
      if (size > maxBodyBytes) {
        reject(new Refusal('too-large'));
        request.pause();
        return;
      }
      chunks.push(chunk);
    });
    request.on('end', () => resolve(Buffer.concat(chunks)));
    request.on('error', reject);
    // A client gone before its body's end gets no answer; nothing more is waited for.
    request.on('close', () => {
      if (!request.complete) reject(new Refusal('internal'));
    });
  });
}

function isoSecond(ms) {
  return new Date(ms).toISOString().replace(/\.\d{3}Z$/, 'Z');
}

// Builds the board. Options: stateFolder (SQLite's file goes there) or postgres (a connection
// string); verifier (sternregen-verify's path); assets (the folder that holds data/); prefix
// (where it is mounted, /board); trustProxy; rates; workers and waiting (the verifier's
// queue); for the tests, now (the clock), chooseSeed and cpuSeconds (the limit for a length).
export async function createBoard(options = {}) {
  const now = options.now ?? Date.now;
  const prefix = options.prefix ?? '/board';
  const log = options.log ?? console.error;
  const verifier = new Verifier({
    program: options.verifier,
    assets: options.assets ?? root,
    workers: options.workers ?? availableParallelism(),
    waiting: options.waiting ?? 32,
    longFrameMs: clockRules.longFrameMs,
    cpuSeconds: options.cpuSeconds,
    log,
  });
  const store = await openStore({ stateFolder: options.stateFolder, postgres: options.postgres });
  const chooseSeed = options.chooseSeed ?? (() => randomInt(1, maxSeed + 1));
  const limits = new RateLimits({ ...defaultRates, ...options.rates }, now);

  function address(request) {
    const forwarded = options.trustProxy && request.headers['x-forwarded-for'];
    return forwarded ? forwarded.split(',').at(-1).trim() : request.socket.remoteAddress;
  }

  function limit(kind, request) {
    const wait = limits.take(kind, address(request));
    if (wait) throw new Refusal('rate-limited', wait);
  }

  function described(entry) {
    return { ...entry, replay: `${prefix}/replays/${entry.id}` };
  }

  async function issueSeed(request, response) {
    limit('seeds', request);
    const id = randomBytes(16).toString('hex');
    const seed = chooseSeed();
    await store.forgetSeedsIssuedBefore(now() - seedLifeMs);
    await store.addSeed(id, seed, now());
    sendJson(response, 201, { id, seed });
  }

  // What the verifier's run says about the game, as a refusal, or null when it may be ranked.
  function judged(outcome, seed) {
    if (outcome.tooCostly) return 'too-costly';
    const { verdict } = outcome;
    if (!verdict.verified) return verifierRefusals[verdict.refusal] ?? 'damaged';
    if (verdict.mode !== 'single') return 'not-single';
    if (verdict.firstReading !== seed) return 'seed-mismatch';
    if (verdict.backwardSteps > 0) return 'clock-backwards';
    if (verdict.longFrameMs > clockRules.longFramesAllowedMs(verdict.playMs)) {
      return 'clock-too-slow';
    }
    return null;
  }

  async function submitGame(request, response, query) {
    const arrivedMs = now();
    limit('games', request);
    const bytes = await readBody(request);
    const name = query.get('name');
    if (!validName(name)) throw new Refusal('bad-name');
    const seedId = query.get('seed') ?? '';
    if (!/^[0-9a-f]{32}$/.test(seedId)) throw new Refusal('no-seed');
    const header = replayHeader(bytes);
    if (!header || Number.isNaN(header.lengthMs)) throw new Refusal('not-a-replay');
    if (header.format !== 1) throw new Refusal('unsupported-format');
    if (header.version !== verifier.version) throw new Refusal('other-version');
    if (header.mode !== 'single') throw new Refusal('not-single');
    const slot = verifier.reserve();
    if (!slot) throw new Refusal('busy', 5);
    let ran = false;
    try {
      const seed = await store.takeSeed(seedId, arrivedMs);
      if (seed.state === 'unknown') throw new Refusal('unknown-seed');
      if (seed.state === 'used') throw new Refusal('seed-used');
      const elapsedMs = arrivedMs - seed.issuedMs;
      if (arrivalRules.tooLate(elapsedMs, header.lengthMs)) throw new Refusal('too-late');
      if (arrivalRules.tooSoon(elapsedMs, header.lengthMs)) throw new Refusal('too-soon');
      ran = true;
      const outcome = await verifier.run(slot, bytes, header.lengthMs);
      if (outcome.failed) {
        log(`board: ${outcome.failed}`);
        throw new Refusal('internal');
      }
      const refusal = judged(outcome, seed.seed);
      if (refusal) throw new Refusal(refusal);
      const { verdict } = outcome;
      const entry = {
        name, score: verdict.score, lengthMs: verdict.lengthMs, frames: verdict.frames,
        date: isoSecond(now()), digest: verdict.digest, seedId, replay: bytes,
      };
      const id = await store.addEntry(entry);
      if (id === null) throw new Refusal('duplicate');
      const ranked = await store.entry(id);
      const { place, total } = await store.place(ranked);
      sendJson(response, 201, { ...described(ranked), place, total });
    } finally {
      if (!ran) verifier.cancel(slot);
    }
  }

  async function top(request, response, query) {
    limit('reads', request);
    const n = query.has('n') ? query.get('n') : '20';
    if (!/^\d{1,3}$/.test(n) || Number(n) < 1 || Number(n) > 100) throw new Refusal('bad-count');
    const [entries, total] = [await store.top(Number(n)), await store.total()];
    sendJson(response, 200, { total, entries: entries.map(described) });
  }

  async function replay(request, response, id) {
    limit('reads', request);
    const bytes = /^\d{1,15}$/.test(id) ? await store.replay(Number(id)) : null;
    if (!bytes) throw new Refusal('not-found');
    response.writeHead(200, {
      'Content-Type': 'application/octet-stream',
      'Content-Length': bytes.length,
      'Content-Disposition': `attachment; filename="board-${id}.replay"`,
      'Cache-Control': 'public, max-age=31536000, immutable',
    });
    response.end(request.method === 'HEAD' ? undefined : bytes);
  }

  // Each path with its methods.
  function route(path) {
    if (path === '/seeds') return { POST: issueSeed };
    if (path === '/games') return { POST: submitGame };
    if (path === '/top') return { GET: top, HEAD: top };
    const match = path.match(/^\/replays\/([^/]+)$/);
    if (match) {
      const answer = (request, response) => replay(request, response, match[1]);
      return { GET: answer, HEAD: answer };
    }
    return null;
  }

  // Answers a request whose path is under the prefix; resolves once it is answered.
  function handle(request, response) {
    const url = new URL(request.url, 'http://board');
    const methods = route(url.pathname.slice(prefix.length));
    const answer = async () => {
      if (!methods) throw new Refusal('not-found');
      const method = methods[request.method];
      if (!method) {
        const refusal = new Refusal('method-not-allowed');
        refusal.allow = Object.keys(methods).join(', ');
        throw refusal;
      }
      await method(request, response, url.searchParams);
    };
    return answer().catch((error) => {
      if (!(error instanceof Refusal)) {
        log(`board: ${error?.stack ?? error}`);
        error = new Refusal('internal');
      }
      if (response.headersSent) {
        response.destroy();
        return;
      }
      // A body that is not read to its end is not waited for: the connection closes.
      if (!request.complete) response.setHeader('Connection', 'close');
      sendRefusal(response, error);
    });
  }

  return { prefix, handle, verifierVersion: verifier.version, close: () => store.close() };
}

// The board's options on a command line: --port N, --host H, --state DIR, --postgres URL,
// --verifier PATH, --assets DIR, --trust-proxy.
export function parseBoardArguments(argv) {
  const options = {};
  const names = {
    '--port': 'port', '--host': 'host', '--state': 'stateFolder', '--postgres': 'postgres',
    '--verifier': 'verifier', '--assets': 'assets',
  };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--trust-proxy') {
      options.trustProxy = true;
    } else if (names[argv[i]] && i + 1 < argv.length) {
      options[names[argv[i]]] = argv[++i];
    } else {
      throw new Error(`what is ${argv[i]}?`);
    }
  }
  return options;
}

// The options for a board that the command line and the environment give: the state folder
// is $XDG_STATE_HOME/sternregen-board (~/.local/state/sternregen-board), the connection string
// may come from STERNREGEN_BOARD_POSTGRES (so that no password shows in the process list), the
// verifier is the one build/board holds.
export function boardOptions(options) {
  const stateHome = process.env.XDG_STATE_HOME || join(homedir(), '.local', 'state');
  return {
    ...options,
    stateFolder: options.stateFolder ?? join(stateHome, 'sternregen-board'),
    postgres: options.postgres ?? process.env.STERNREGEN_BOARD_POSTGRES,
    verifier: options.verifier ?? join(root, 'build', 'board', 'sternregen-verify'),
  };
}

// The board of a command line, or the reason there is none, on standard error, and status 1.
export async function boardOfCommandLine(argv) {
  try {
    const options = boardOptions(parseBoardArguments(argv));
    return { options, board: await createBoard(options) };
  } catch (error) {
    console.error(`sternregen board: ${error.message}`);
    process.exit(1);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { options, board } = await boardOfCommandLine(process.argv.slice(2));
  const server = createServer((request, response) => {
    const { pathname } = new URL(request.url, 'http://board');
    if (pathname === board.prefix || pathname.startsWith(`${board.prefix}/`)) {
      board.handle(request, response);
    } else {
      sendRefusal(response, new Refusal('not-found'));
    }
  });
  const host = options.host ?? '127.0.0.1';
  server.listen(Number(options.port ?? 8001), host, () => {
    console.log(`sternregen board: http://${host}:${server.address().port}${board.prefix}`);
  });
}
