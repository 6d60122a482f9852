// How fair the page's server is while one client takes a large file: it serves a folder with a
// 50 MB file of random bytes (which compresses to nothing smaller) and a 2 KB one, in a child
// process, asks for the large one compressed and 50 ms later for the small one, and prints how
// long each took and the server's largest resident memory.
// node web/measure_serve.mjs [SERVER_MODULE] (web/serve.mjs, or another version of it)
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const module = pathToFileURL(resolve(process.argv[2] ?? fileURLToPath(new URL('serve.mjs', import.meta.url))));
const folder = await mkdtemp(join(tmpdir(), 'sternregen-fair-'));
await writeFile(join(folder, 'large.data'), randomBytes(50 << 20));
await writeFile(join(folder, 'small.js'), 'x'.repeat(2000));
const server = spawn(process.execPath, ['--input-type=module', '-e', `
  const { serveFolder } = await import(${JSON.stringify(module.href)});
  const server = await serveFolder(${JSON.stringify(folder)}, 0);
  console.log(server.address().port);
  let peak = 0;
  setInterval(() => { peak = Math.max(peak, process.memoryUsage().rss); }, 20).unref();
  process.on('SIGTERM', () => { console.log(Math.round(peak / 2 ** 20)); process.exit(0); });`]);
const lines = [];
server.stdout.setEncoding('utf8').on('data', (text) => lines.push(...text.trim().split('\n')));
const line = async () => {
  while (!lines.length) await new Promise((done) => setTimeout(done, 10));
  return lines.shift();
};
const port = Number(await line());
const timed = (path) => new Promise((done, fail) => {
  const start = performance.now();
  get({ port, host: '127.0.0.1', path, headers: { 'Accept-Encoding': 'br' } }, (response) => {
    response.resume().on('end', () => done(performance.now() - start));
  }).on('error', fail);
});
const large = timed('/large.data');
await new Promise((done) => setTimeout(done, 50));
const small = await timed('/small.js');
const largeMs = await large;
server.kill('SIGTERM');
const peakMb = await line();
console.log(`small file: ${small.toFixed(1)} ms; the 50 MB file: ${(largeMs / 1000).toFixed(1)} s; ` +
  `the server's largest resident memory: ${peakMb} MB`);
await rm(folder, { recursive: true, force: true });
