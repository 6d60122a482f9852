// The page's server: the encoding it picks, bodies that decode to the file, revisits answered
// with 304 until the file changes, other methods refused, a large file that holds up no one,
// and handlers mounted beside the files.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, utimes, writeFile } from 'node:fs/promises';
import { get, request as httpRequest } from 'node:http';
import { randomBytes } from 'node:crypto';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, createBrotliDecompress, gunzipSync } from 'node:zlib';

import { chooseEncoding, keptFileLimit, serveFolder } from '../serve.mjs';

let folder;
let server;
let address;
const text = 'sternregen '.repeat(200);

before(async () => {
  folder = await mkdtemp(join(tmpdir(), 'sternregen-serve-'));
  await writeFile(join(folder, 'page.js'), text);
  server = await serveFolder(folder, 0);
  address = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  server?.close();
  server?.closeAllConnections();
  await rm(folder, { recursive: true, force: true });
});

// A raw request, so that nothing decodes the body or keeps a cache.
function request(path, headers = {}, method = 'GET', base = address) {
  return new Promise((resolve, reject) => {
    httpRequest(`${base}${path}`, { headers, method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks),
      }));
    }).on('error', reject).end();
  });
}

test('the encoding follows what the browser accepts, brotli before gzip', () => {
  const cases = [
    [undefined, 'identity'], ['', 'identity'], ['gzip, deflate', 'gzip'],
    ['gzip, deflate, br, zstd', 'br'], ['br;q=0, gzip', 'gzip'], ['GZIP;q=0.5', 'gzip'],
    ['*', 'br'], ['*;q=0, identity', 'identity'], ['deflate', 'identity'],
  ];
  for (const [accepted, chosen] of cases) assert.equal(chooseEncoding(accepted), chosen, accepted);
});

test('every encoding decodes to the file, with its type and length', async () => {
  const decoders = { identity: (b) => b, gzip: gunzipSync, br: brotliDecompressSync };
  for (const [encoding, decode] of Object.entries(decoders)) {
    const response = await request('/page.js', { 'Accept-Encoding': encoding });
    assert.equal(response.status, 200);
    assert.equal(response.headers['content-encoding'], encoding === 'identity' ? undefined : encoding);
    assert.equal(Number(response.headers['content-length']), response.body.length);
    assert.equal(response.headers['content-type'], 'text/javascript');
    assert.equal(decode(response.body).toString(), text);
    if (encoding !== 'identity') assert.ok(response.body.length < text.length / 10, encoding);
  }
});

test('a revisit gets 304 without a body until the file changes', async () => {
  const first = await request('/page.js', { 'Accept-Encoding': 'gzip' });
  const { etag, 'last-modified': lastModified } = first.headers;
  for (const validator of [{ 'If-None-Match': etag }, { 'If-Modified-Since': lastModified }]) {
    const again = await request('/page.js', { 'Accept-Encoding': 'gzip', ...validator });
    assert.equal(again.status, 304, JSON.stringify(validator));
    assert.equal(again.body.length, 0);
  }
  // The tag of one encoding does not stand for another's body.
  const brotli = await request('/page.js', { 'Accept-Encoding': 'br', 'If-None-Match': etag });
  assert.equal(brotli.status, 200);

  await writeFile(join(folder, 'page.js'), `${text}!`);
  const later = new Date(Date.now() + 10000);
  await utimes(join(folder, 'page.js'), later, later);
  const changed = await request('/page.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
  assert.equal(changed.status, 200);
  assert.equal(gunzipSync(changed.body).toString(), `${text}!`);
  assert.notEqual(changed.headers.etag, etag);
});

test('a missing file is a 404', async () => {
  assert.equal((await request('/sternregen.data')).status, 404);
});

test('a malformed or escaping address is a 400, and the server goes on serving', async () => {
  const refused = [
    '/%E0%A4%A', '/%', '/..%2fpage.js', '/..%2f..%2f..%2fetc%2fpasswd', '/page.js%00',
    '/%2fetc%2fpasswd', '/sub%5c..%5cpage.js', '/%00',
  ];
  for (const path of refused) {
    assert.equal((await request(path)).status, 400, path);
    assert.equal((await request('/page.js')).status, 200, `after ${path}`);
  }
  // Dot segments, plain or escaped, are resolved at the folder's root and never above it.
  assert.equal((await request('/a/../page.js')).status, 200);
  assert.equal((await request('/%2e%2e/page.js')).status, 200);
  assert.equal((await request('/../../../../etc/passwd')).status, 404);
  assert.equal((await request('/.%2e/.%2E/.%2e/etc/passwd')).status, 404);
});

test('only GET and HEAD reach the files; If-None-Match: * stands for any version', async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    const refused = await request('/page.js', {}, method);
    assert.equal(refused.status, 405, method);
    assert.equal(refused.headers.allow, 'GET, HEAD');
    assert.equal(refused.body.length, 0, method);
  }
  const head = await request('/page.js', { 'Accept-Encoding': 'gzip' }, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal((await request('/page.js', { 'If-None-Match': '*' })).status, 304);
  assert.equal((await request('/missing.js', { 'If-None-Match': '*' })).status, 404);
});

test('a small file comes at once while a client holds a large one half taken', async () => {
  const size = 50 << 20;
  assert.ok(size > keptFileLimit);
  const big = randomBytes(size);
  await writeFile(join(folder, 'big.data'), big);
  await writeFile(join(folder, 'small.js'), text);
  // A client that asks for the large file, compressed, and then stops reading it.
  const inflate = createBrotliDecompress();
  const held = await new Promise((resolve, reject) => {
    get(`${address}/big.data`, { headers: { 'Accept-Encoding': 'br' } }, (response) => {
      response.once('data', (chunk) => {
        response.pause();
        inflate.write(chunk);
        resolve(response);
      });
    }).on('error', reject);
  });
  assert.equal(held.headers['content-encoding'], 'br');
  const times = [];
  for (let i = 0; i < 10; i++) {
    const start = performance.now();
    const small = await request('/small.js', { 'Accept-Encoding': 'br' });
    times.push(performance.now() - start);
    assert.equal(brotliDecompressSync(small.body).toString(), text);
  }
  times.sort((a, b) => a - b);
  assert.ok(times[5] < 50, `the small file took ${times.map(Math.round)} ms`);
  // The large one then comes whole.
  const decoded = [];
  await new Promise((resolve, reject) => {
    inflate.on('data', (chunk) => decoded.push(chunk)).on('end', resolve).on('error', reject);
    held.pipe(inflate);
    held.resume();
  });
  assert.ok(Buffer.concat(decoded).equals(big), 'the large file came otherwise');
  const identity = await request('/big.data', {}, 'HEAD');
  assert.equal(Number(identity.headers['content-length']), size);
  await rm(join(folder, 'big.data'));
});

test('a mounted route takes its path and what is below it; an upgrade goes to its own', async () => {
  const seen = [];
  const mounted = await serveFolder(folder, 0, {
    routes: {
      '/board': (incoming, response) => {
        seen.push(`${incoming.method} ${incoming.url}`);
        response.writeHead(201).end('board');
      },
    },
    upgrades: {
      '/relay': (incoming, socket) => {
        socket.end('HTTP/1.1 101 Switching Protocols\r\nUpgrade: test\r\nConnection: Upgrade\r\n\r\n');
      },
    },
  });
  const base = `http://127.0.0.1:${mounted.address().port}`;
  try {
    assert.equal((await request('/board', {}, 'POST', base)).status, 201);
    assert.equal((await request('/board/top?n=20', {}, 'GET', base)).status, 201);
    assert.equal((await request('/boardgame', {}, 'GET', base)).status, 404);
    assert.equal((await request('/page.js', {}, 'GET', base)).status, 200);
    assert.deepEqual(seen, ['POST /board', 'GET /board/top?n=20']);
    const upgrade = (path) => new Promise((resolve, reject) => {
      const socket = connect(mounted.address().port, '127.0.0.1', () => {
        socket.write(`GET ${path} HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: test\r\n\r\n`);
      });
      let answer = '';
      socket.on('data', (chunk) => { answer += chunk; }).on('end', () => resolve(answer.split('\r\n')[0]));
      socket.on('error', reject);
    });
    assert.equal(await upgrade('/relay'), 'HTTP/1.1 101 Switching Protocols');
    assert.equal(await upgrade('/elsewhere'), 'HTTP/1.1 404 Not Found');
  } finally {
    mounted.close();
  }
});
