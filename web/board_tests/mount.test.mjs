// The board as it is started: mounted by the page's server under /board beside the files, and
// alone; each says where it listens, and a verifier that is not there stops it at once.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { assets, scratchFolder, verifier } from './support.mjs';

const folder = scratchFolder('mount');
writeFileSync(join(folder, 'index.html'), '<p>Sternregen</p>');
const children = [];
after(() => {
  for (const child of children) child.kill();
  rmSync(folder, { recursive: true, force: true });
});

// Starts the script and resolves to the address it prints, or to its end when it ends first.
function start(script, args) {
  const child = spawn(process.execPath, [join(assets, 'web', script), ...args],
    { cwd: assets, stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  return new Promise((resolve) => {
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const address = out.match(/http:\/\/127\.0\.0\.1:\d+/);
      if (address) resolve({ address: address[0] });
    });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('close', (status) => resolve({ status, err }));
  });
}

const board = ['--verifier', verifier, '--state', join(folder, 'state')];

test('web/serve.mjs --board serves the board under /board beside the files', async () => {
  const { address } = await start('serve.mjs', [folder, '0', '--board', ...board]);
  assert.ok(address);
  const seed = await fetch(`${address}/board/seeds`, { method: 'POST' });
  assert.equal(seed.status, 201);
  assert.match((await seed.json()).id, /^[0-9a-f]{32}$/);
  assert.equal(await (await fetch(`${address}/`)).text(), '<p>Sternregen</p>');
  assert.deepEqual(await (await fetch(`${address}/board/top`)).json(), { total: 0, entries: [] });
});

test('web/board.mjs runs it alone, on the port it is given', async () => {
  const { address } = await start('board.mjs', ['--port', '0', ...board]);
  assert.ok(address);
  assert.equal((await fetch(`${address}/board/top`)).status, 200);
  assert.equal((await fetch(`${address}/`)).status, 404);
});

test('a verifier that is not there ends the board at its start, with the reason', async () => {
  const ended = await start('board.mjs', ['--port', '0', '--verifier', join(folder, 'none')]);
  assert.equal(ended.status, 1);
  assert.match(ended.err, /^sternregen board: can't run the verifier .*none/);
});
