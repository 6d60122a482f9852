// What the built page costs a visitor: each file's size as served (raw, gzip, brotli), and the
// time from navigation to the menu's first frame in headless Chromium, on a cold cache
// unthrottled and at the given line speeds, and on a second visit.
// node web/measure.mjs [FOLDER] [Mbit/s ...]    (defaults: build/web, 5 and 1.6)
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

import { serveFolder } from './serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const [folder = join(root, 'build', 'web'), ...speeds] = process.argv.slice(2);
const lineSpeeds = speeds.length ? speeds.map(Number) : [5, 1.6];
const latencyMs = 20;

const server = await serveFolder(folder, 0);
const address = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
});

// Milliseconds from navigation until the three red menu entries are on the canvas.
async function firstMenuFrame(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const entries = [300, 350, 400];
    const red = (y) => {
      const { data } = canvas.getContext('2d').getImageData(400, y, 300, 30);
      let count = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] > 190 && data[i + 1] < 77) count++;
      return count;
    };
    const look = () => {
      if (entries.every((y) => red(y) > 100)) resolve(performance.now());
      else requestAnimationFrame(look);
    };
    look();
  }));
}

async function visit(page) {
  const files = new Set();
  page.on('response', (response) => {
    if (response.url().startsWith(address)) files.add(new URL(response.url()).pathname);
  });
  await page.goto(address);
  const ms = await firstMenuFrame(page);
  return { ms, files };
}

async function sizes() {
  const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
  const { files } = await visit(page);
  await page.close();
  const rows = [];
  for (const path of files) {
    const row = { path };
    for (const encoding of ['identity', 'gzip', 'br']) {
      const response = await fetch(new URL(path, address), { headers: { 'Accept-Encoding': encoding } });
      const sentEncoding = response.headers.get('content-encoding') ?? 'identity';
      const body = await response.arrayBuffer();
      row[encoding] = sentEncoding === 'identity' ? body.byteLength : Number(response.headers.get('content-length'));
    }
    rows.push(row);
  }
  return rows;
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const rows = await sizes();
for (const row of rows) console.log(`${row.path.padEnd(20)} ${kb(row.identity).padStart(10)} ${kb(row.gzip).padStart(10)} gzip ${kb(row.br).padStart(10)} br`);
const total = (key) => rows.reduce((sum, row) => sum + row[key], 0);
console.log(`${'whole page'.padEnd(20)} ${kb(total('identity')).padStart(10)} ${kb(total('gzip')).padStart(10)} gzip ${kb(total('br')).padStart(10)} br`);

for (const mbit of [0, ...lineSpeeds]) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await context.newPage();
  if (mbit) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    const bytesPerSecond = (mbit * 1e6) / 8;
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: latencyMs, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
    });
  }
  const cold = await visit(page);
  const warm = await visit(page);
  const line = mbit ? `${mbit} Mbit/s, ${latencyMs} ms` : 'unthrottled';
  console.log(`first menu frame, ${line}: ${cold.ms.toFixed(0)} ms cold, ${warm.ms.toFixed(0)} ms on a second visit`);
  await context.close();
}

await browser.close();
server.close();
