// A small static server for the built page, with the relay of online matches at /relay.
// node web/serve.mjs FOLDER [PORT] [--listen ADDRESS]; the browser test imports serveFolder.
// It listens on 127.0.0.1 unless given another address (for play across machines).
//
// Responses are compressed (brotli where the browser accepts it, else gzip) and carry an ETag
// and Last-Modified, so that a revisit is answered with 304 and no body; the browser asks
// again each time (no-cache), so a rebuilt page is never served stale.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { createRelay, mountRelay } from './relay.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

const encoders = {
  br: (body) => brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }),
  gzip: (body) => gzipSync(body, { level: 9 }),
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

// The file's body in each encoding, made once per version of the file.
const cache = new Map();

async function encodedFile(file, encoding) {
  const { mtimeMs, size } = await stat(file);
  const version = `${Math.floor(mtimeMs)}-${size}`;
  let entry = cache.get(file);
  if (entry?.version !== version) {
    entry = { version, mtime: new Date(Math.floor(mtimeMs / 1000) * 1000), bodies: {} };
    entry.bodies.identity = await readFile(file);
    cache.set(file, entry);
  }
  entry.bodies[encoding] ??= encoders[encoding](entry.bodies.identity);
  // One tag per encoding: the bodies differ.
  return { body: entry.bodies[encoding], tag: `"${version}-${encoding}"`, mtime: entry.mtime };
}

function notModified(request, tag, mtime) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) return tags.split(',').some((t) => t.trim().replace(/^W\//, '') === tag);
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

// Resolves to the listening server once it accepts connections; port 0 picks a free port.
// relayOptions go to the relay (tests shorten its limits).
export function serveFolder(folder, port, host = '127.0.0.1', relayOptions = {}) {
  const server = createServer((request, response) => {
    // Whatever goes wrong with one request, the server goes on serving the others.
    answer(folder, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  const relay = createRelay(relayOptions);
  mountRelay(server, relay);
  server.on('close', () => relay.close());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

async function answer(folder, request, response) {
  const file = fileFor(folder, request.url);
  if (file === null) {
    response.writeHead(400).end();
    return;
  }
  const encoding = chooseEncoding(request.headers['accept-encoding']);
  let found;
  try {
    found = await encodedFile(file, encoding);
  } catch {
    response.writeHead(404).end();
    return;
  }
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: found.tag,
    'Last-Modified': found.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
  };
  if (notModified(request, found.tag, found.mtime)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
  headers['Content-Length'] = found.body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : found.body);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--listen');
  const host = at >= 0 ? args.splice(at, 2)[1] : '127.0.0.1';
  const [folder, port = '8000'] = args;
  const server = await serveFolder(folder, Number(port), host);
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
