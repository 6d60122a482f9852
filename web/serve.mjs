// A small static server for the built page, with the relay of online matches at /relay
// (web/relay.mjs), bound to 127.0.0.1 unless given another address (for play across machines).
// node web/serve.mjs FOLDER [PORT] [--listen ADDRESS] [--board [BOARD OPTIONS]]; the tests
// import serveFolder. With --board, the board of best scores (web/board.mjs, with its options,
// which come last) answers under /board.
//
// Responses are compressed (brotli where the browser accepts it, else gzip) and carry an ETag
// and Last-Modified, so that a revisit is answered with 304 and no body; the browser asks
// again each time (no-cache), so a rebuilt page is never served stale. No answer holds up
// another: a file is read and compressed off the main thread, a small one once per version of
// it, a large one as it streams out, at the pace its client takes it. Only GET and HEAD reach
// the files; other methods get 405.
//
// A page is sent with a Content-Security-Policy: its scripts come only from the site, or are
// the few inline ones the page itself holds, each named by its hash; nothing from elsewhere
// runs, frames it or is embedded in it. What the page shows from elsewhere (the board's names,
// a replay's texts) goes in as text, and this is the second line behind that.
//
// More can be mounted beside the files (siteHandler's routes, serveFolder's upgrades): a path
// and everything under it goes to its own handler, and never to the files.
import { createHash } from 'node:crypto';
import { createReadStream } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { extname, join, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import {
  brotliCompress, constants, createBrotliCompress, createGzip, gzip,
} from 'node:zlib';

import { createRelay, relayPath } from './relay.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Up to this size a file's compressed bodies are made once, at the best ratio, and kept; the
// page's own files are all far smaller. A larger file is compressed as it is sent, faster and
// a little larger, and never held in memory whole.
export const keptFileLimit = 1 << 20;

const encoders = {
  br: promisify(brotliCompress),
  gzip: promisify(gzip),
};
const bestSettings = {
  br: (size) => ({
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: size },
  }),
  gzip: () => ({ level: 9 }),
};
const streamers = {
  br: () => createBrotliCompress({ params: { [constants.BROTLI_PARAM_QUALITY]: 5 } }),
  gzip: () => createGzip({ level: 6 }),
};

// The encoding to send for an Accept-Encoding header: brotli first, then gzip, else none.
export function chooseEncoding(acceptEncoding = '') {
  const accepted = new Map();
  for (const part of acceptEncoding.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = parameters.map((p) => p.trim().match(/^q=([\d.]+)$/)).find(Boolean);
    accepted.set(name, q ? Number(q[1]) : 1);
  }
  const wildcard = accepted.get('*') ?? 0;
  return ['br', 'gzip'].find((name) => (accepted.get(name) ?? wildcard) > 0) ?? 'identity';
}

// What is known of each file: its version, and for a small one its bodies in each encoding
// (promises, so that requests that come while one is made wait for the same).
const files = new Map();

async function fileEntry(file) {
  const { mtimeMs, size } = await stat(file);
  const version = `${Math.floor(mtimeMs)}-${size}`;
  let entry = files.get(file);
  if (entry?.version !== version) {
    entry = {
      version, size, mtime: new Date(Math.floor(mtimeMs / 1000) * 1000), kept: size <= keptFileLimit,
      bodies: {},
    };
    files.set(file, entry);
  }
  return entry;
}

function keptBody(file, entry, encoding) {
  if (!entry.bodies[encoding]) {
    const made = encoding === 'identity'
      ? readFile(file)
      : keptBody(file, entry, 'identity').then((body) => encoders[encoding](body, bestSettings[encoding](body.length)));
    // A failure is not kept: the next request tries again.
    made.catch(() => { if (entry.bodies[encoding] === made) delete entry.bodies[encoding]; });
    entry.bodies[encoding] = made;
  }
  return entry.bodies[encoding];
}

function notModified(request, tag, mtime) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.split(',').some((t) => t.trim() === '*' || t.trim().replace(/^W\//, '') === tag);
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && mtime.getTime() <= since;
}

// The file inside the folder that a request's path names; null for a path that cannot be
// decoded, or that would leave the folder, or that hides a separator or NUL in its escapes.
// Each segment is decoded on its own, so that an encoded slash cannot join two of them.
export function fileFor(folder, requestUrl) {
  let segments;
  try {
    segments = new URL(requestUrl, 'http://x').pathname.split('/').slice(1).map(decodeURIComponent);
  } catch {
    return null;
  }
  if (segments.some((s) => s === '..' || s === '.' || /[\\/\0]/.test(s))) return null;
  const path = segments.join(sep);
  return join(folder, segments.at(-1) === '' ? `${path}index.html` : path);
}

// The mounted path that a request's path falls under: the path itself or anything below it.
function mountFor(mounts, requestUrl) {
  let path;
  try {
    path = new URL(requestUrl, 'http://x').pathname;
  } catch {
    return undefined;
  }
  return Object.keys(mounts).find((prefix) => path === prefix || path.startsWith(`${prefix}/`));
}

// The server's request handler: each of routes ({ '/path': handler(request, response) }) takes
// its path and everything below it, whatever the method; the files of the folder take the rest.
export function siteHandler(folder, routes = {}) {
  return (request, response) => {
    const mount = mountFor(routes, request.url);
    const answered = mount === undefined ? answer(folder, request, response)
      : Promise.resolve().then(() => routes[mount](request, response));
    // Whatever goes wrong with one request, the server goes on serving the others.
    answered.catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  };
}

// Resolves to the listening server once it accepts connections; port 0 picks a free port.
// routes go to siteHandler; upgrades ({ '/path': handler(request, socket, head) }) take the
// protocol upgrades (a WebSocket) asked for at their paths, and any other is refused.
export function serveFolder(folder, port, { routes = {}, upgrades = {}, host = '127.0.0.1' } = {}) {
  const server = createServer(siteHandler(folder, routes));
  server.on('upgrade', (request, socket, head) => {
    const mount = mountFor(upgrades, request.url);
    if (mount === undefined) {
      socket.end('HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n');
      return;
    }
    upgrades[mount](request, socket, head);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function sourceHash(text) {
  return `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

const entities = { '&quot;': '"', '&#39;': "'", '&lt;': '<', '&gt;': '>', '&amp;': '&' };

// The policy for a page: its inline scripts and the handlers in its attributes (onerror=)
// allowed by their hashes, everything else only from the page's own origin. The program is
// WebAssembly, which the browser compiles only with 'wasm-unsafe-eval'. A replay may be named
// by any address (?replay=URL), so fetches may go anywhere; what they bring is data. Styles
// may be inline: the touch controls write theirs, sized to the screen, into a style element,
// and a style can run nothing.
export function contentSecurityPolicy(html) {
  const scripts = [];
  for (const [, body] of html.matchAll(/<script>([\s\S]*?)<\/script>/g)) scripts.push(sourceHash(body));
  const handlers = [];
  for (const [, code] of html.matchAll(/\son[a-z]+="([^"]*)"/g)) {
    handlers.push(sourceHash(code.replace(/&(quot|#39|lt|gt|amp);/g, (e) => entities[e])));
  }
  return [
    "default-src 'self'",
    ['script-src', "'self'", "'wasm-unsafe-eval'", ...(handlers.length ? ["'unsafe-hashes'"] : []),
      ...scripts, ...handlers].join(' '),
    "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data: blob:",
    "media-src 'self' data: blob:",
    'connect-src *',
    "worker-src 'self'",
    "manifest-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
}

async function answer(folder, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const file = fileFor(folder, request.url);
  if (file === null) {
    response.writeHead(400).end();
    return;
  }
  const encoding = chooseEncoding(request.headers['accept-encoding']);
  let entry;
  let body;
  try {
    entry = await fileEntry(file);
    if (entry.kept) body = await keptBody(file, entry, encoding);
  } catch {
    response.writeHead(404).end();
    return;
  }
  // One tag per encoding: the bodies differ.
  const tag = `"${entry.version}-${encoding}"`;
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: tag,
    'Last-Modified': entry.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
  };
  if (extname(file) === '.html' && entry.kept) {
    entry.policy ??= keptBody(file, entry, 'identity').then((html) => contentSecurityPolicy(html.toString('utf8')));
    headers['Content-Security-Policy'] = await entry.policy;
  }
  if (notModified(request, tag, entry.mtime)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
  // A streamed compressed body's length is known only at its end.
  if (body || encoding === 'identity') headers['Content-Length'] = body ? body.length : entry.size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD') {
    response.end();
  } else if (body) {
    response.end(body);
  } else {
    const stages = [createReadStream(file)];
    if (encoding !== 'identity') stages.push(streamers[encoding]());
    pipeline(...stages, response, () => {});
  }
}

// The page's files with the relay beside them, and any other routes, as `node web/serve.mjs`
// serves them.
export async function serveSite(folder, port, host = '127.0.0.1', relayOptions = {}, routes = {}) {
  const relay = createRelay(relayOptions);
  const server = await serveFolder(folder, port, {
    host, routes, upgrades: { [relayPath]: (request, socket, head) => relay.handleUpgrade(request, socket, head) },
  });
  server.on('close', () => relay.close());
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const argv = process.argv.slice(2);
  const boardAt = argv.indexOf('--board');
  const args = boardAt < 0 ? argv : argv.slice(0, boardAt);
  const at = args.indexOf('--listen');
  const host = at >= 0 ? args.splice(at, 2)[1] : '127.0.0.1';
  const [folder, port = '8000'] = args;
  // A missing address would have the server listen on every one.
  if (!host || host.startsWith('-') || !folder || !/^\d+$/.test(port)) {
    process.stderr.write('Usage: node web/serve.mjs FOLDER [PORT] [--listen ADDRESS] [--board [BOARD OPTIONS]]\n');
    process.exit(2);
  }
  const routes = {};
  if (boardAt >= 0) {
    const { boardOfCommandLine } = await import('./board.mjs');
    const { board } = await boardOfCommandLine(argv.slice(boardAt + 1));
    routes[board.prefix] = board.handle;
  }
  const server = await serveSite(folder, Number(port), host, { log: (line) => console.error(`relay: ${line}`) }, routes);
  const { address, port: bound } = server.address();
  // On every address: the machine's own, which another machine can reach.
  const wildcard = address === '0.0.0.0' || address === '::';
  const addresses = wildcard
    ? Object.values(networkInterfaces()).flat().filter((a) => !a.internal && a.family === 'IPv4').map((a) => a.address)
    : [address];
  for (const a of addresses.length ? addresses : ['127.0.0.1']) {
    console.log(`sternregen: http://${a.includes(':') ? `[${a}]` : a}:${bound}/`);
  }
}
