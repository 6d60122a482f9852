// The board's child processes: a run past its processor time is stopped and called too
// costly, a run sees no network and a bounded memory, and the queue holds only so many.
// Stand-ins for the verifier do what a hostile replay might make one do.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Verifier } from '../board_verify.mjs';
import { scratchFolder } from './support.mjs';

const folder = scratchFolder('verifier');
after(() => rmSync(folder, { recursive: true, force: true }));

function standIn(name, body) {
  const path = join(folder, name);
  writeFileSync(path, `#!/bin/sh\n[ "$1" = --version ] && echo 'sternregen-verify 1.0.0' && exit 0\n${body}\n`,
    { mode: 0o755 });
  return new Verifier({
    program: path, assets: folder, workers: 1, waiting: 1, longFrameMs: 50,
    cpuSeconds: () => 1, log: () => {},
  });
}

test('a run past its processor time is stopped and called too costly', async () => {
  const verifier = standIn('spin', 'while :; do :; done');
  assert.equal(verifier.version, '1.0.0');
  const started = Date.now();
  assert.deepEqual(await verifier.run(verifier.reserve(), Buffer.from('x'), 0), { tooCostly: true });
  assert.ok(Date.now() - started < 5000);
});

test('a run sees no network but its own loopback, and a bounded memory', async (t) => {
  const verifier = standIn('look',
    'echo "{\\"verified\\":false,\\"refusal\\":\\"$(tail -n +3 /proc/net/dev | cut -d: -f1)\\",' +
    '\\"reason\\":\\"$(ulimit -v) $(pwd)\\"}"; exit 1');
  if (!verifier.isolation) {
    t.skip('this kernel lets this user make no network namespace');
    return;
  }
  const { verdict } = await verifier.run(verifier.reserve(), Buffer.from('x'), 0);
  assert.equal(verdict.refusal.trim(), 'lo');
  assert.equal(verdict.reason, `${512 * 1024} ${folder}`);
});

test('a verifier that answers no line of JSON is a failure of the board', async () => {
  const verifier = standIn('mute', 'cat >/dev/null; exit 0');
  const outcome = await verifier.run(verifier.reserve(), Buffer.alloc(100000), 0);
  assert.match(outcome.failed, /^the verifier ended with 0/);
});

test('the queue holds so many runs and waits, and a place given back is free again', () => {
  const verifier = standIn('idle', 'exit 0');
  const running = verifier.reserve();
  const waiting = verifier.reserve();
  assert.ok(running.started);
  assert.ok(!waiting.started);
  assert.equal(verifier.reserve(), null);
  verifier.cancel(waiting);
  const next = verifier.reserve();
  assert.ok(next);
  verifier.cancel(running);
  assert.ok(next.started);
});
