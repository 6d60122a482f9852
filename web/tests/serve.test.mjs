// The page's server: the encoding it picks, bodies that decode to the file, and revisits
// answered with 304 until the file changes.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, utimes, writeFile } from 'node:fs/promises';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { chooseEncoding, serveFolder } from '../serve.mjs';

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
  await rm(folder, { recursive: true, force: true });
});

// A raw request, so that nothing decodes the body or keeps a cache.
function request(path, headers = {}) {
  return new Promise((resolve, reject) => {
    get(`${address}${path}`, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks),
      }));
    }).on('error', reject);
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
