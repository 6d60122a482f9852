// The board of best scores over its HTTP interface (docs/board-api.md), with the real
// verifier, on SQLite or (BOARD_STORE=postgres) on a PostgreSQL server the test starts: a
// game played against a seed is ranked by its re-run, and every way of cheating the board
// knows is refused with its reason.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  clockStreamAt, playedGame, scratchFolder, startBoard, startPostgres, verifier, withCheck,
  withHeaderLine,
} from './support.mjs';

const onPostgres = process.env.BOARD_STORE === 'postgres';
let postgres;

before(() => {
  if (onPostgres) postgres = startPostgres();
});
after(() => postgres?.stop());

function lengthOf(bytes) {
  return Number(bytes.toString('latin1').match(/\nlength (\d+)\n/)?.[1] ?? 0);
}

describe(`the board on ${onPostgres ? 'PostgreSQL' : 'SQLite'}`, () => {
  let board;
  const seed = 5000;
  const game = playedGame(seed, 9);
  let ranked;

  before(async () => {
    board = await startBoard(postgres);
  });
  after(() => board.stop());

  // Issues a seed, lets the game's length and a little more pass, and sends the bytes.
  async function play(bytes, { seedValue = seed, afterMs, ...rest } = {}) {
    const { id } = await board.seed(seedValue);
    board.clock += afterMs ?? lengthOf(bytes) + 2000;
    return board.submit(bytes, { seed: id, ...rest });
  }

  test('a game played against a seed is ranked with its re-run, and can be watched', async () => {
    const issued = await board.seed(seed);
    assert.equal(issued.status, 201);
    assert.match(issued.id, /^[0-9a-f]{32}$/);
    assert.equal(issued.seed, seed);
    board.clock += lengthOf(game) + 2000;
    const name = '<b>Zoë</b> ★';
    const answer = await board.submit(game, { seed: issued.id, name });
    assert.equal(answer.status, 201, JSON.stringify(answer.body));
    ranked = answer.body;
    assert.equal(ranked.place, 1);
    assert.equal(ranked.total, 1);
    assert.equal(ranked.name, name);
    assert.equal(ranked.score, Number(game.toString('latin1').match(/\nresult (\d+) /)[1]));
    assert.equal(ranked.lengthMs, lengthOf(game));
    assert.ok(ranked.frames > 500);
    assert.equal(ranked.date, new Date(board.clock).toISOString().replace(/\.\d+Z$/, 'Z'));
    assert.equal(ranked.replay, `/board/replays/${ranked.id}`);

    const { total, ...entry } = ranked;
    assert.deepEqual(await (await fetch(`${board.url}/top`)).json(), { total, entries: [entry] });
    const file = await fetch(new URL(ranked.replay, board.url));
    assert.equal(file.status, 200);
    assert.equal(file.headers.get('content-type'), 'application/octet-stream');
    assert.deepEqual(Buffer.from(await file.arrayBuffer()), game);
  });

  test('the higher score ranks first, and at one score the earlier entry', async () => {
    const better = await play(playedGame(7000, 15), { seedValue: 7000, name: 'Bea' });
    assert.equal(better.status, 201, JSON.stringify(better.body));
    assert.ok(better.body.score > ranked.score);
    assert.equal(better.body.place, 1);
    // The same score as the first game: a later entry, so below it.
    const same = await play(playedGame(5001, 9), { seedValue: 5001, name: 'Cem' });
    assert.equal(same.status, 201, JSON.stringify(same.body));
    assert.equal(same.body.score, ranked.score);
    assert.equal(same.body.place, 3);
    const top = await (await fetch(`${board.url}/top?n=2`)).json();
    assert.equal(top.total, 3);
    assert.deepEqual(top.entries.map((e) => [e.place, e.name]), [[1, 'Bea'], [2, '<b>Zoë</b> ★']]);
  });

  // Each row: why, what is sent, and the answer it gets.
  const flipped = () => {
    const bytes = Buffer.from(game);
    bytes[clockStreamAt(bytes) + 40] ^= 0x01;
    return bytes;
  };
  // One reading 16 ms before the one ahead of it, in the first second, where nothing is due:
  // the game goes as before, but no clock runs so.
  const runsBack = () => {
    const bytes = Buffer.from(game);
    const at = clockStreamAt(bytes) + 2 + 2; // the seed's varint, the start, the first frame
    assert.deepEqual([...bytes.subarray(at, at + 2)], [0x20, 0x20]); // two steps of +16
    bytes[at] = 0x1f; // -16
    bytes[at + 1] = 0x60; // +48
    return withCheck(bytes);
  };
  const refusals = [
    ['a body over 256 KB', () => Buffer.alloc(256 * 1024 + 1), {}, 413, 'too-large'],
    ['no name', () => game, { name: null }, 400, 'bad-name'],
    ['a name of 17 characters', () => game, { name: 'x'.repeat(17) }, 400, 'bad-name'],
    ['a name with a control character', () => game, { name: 'Ada\u0007' }, 400, 'bad-name'],
    ['a name that begins with a space', () => game, { name: ' Ada' }, 400, 'bad-name'],
    ['a name with another kind of space', () => game, { name: 'A\u00a0B' }, 400, 'bad-name'],
    ['no seed', () => game, { seed: null }, 400, 'no-seed'],
    ['not a replay', () => Buffer.from('GIF89a'), {}, 422, 'not-a-replay'],
    ['a format the board does not verify',
      () => withHeaderLine(game, 'format', () => 'format 2'), {}, 422, 'unsupported-format'],
    ['another version of the game',
      () => withHeaderLine(game, 'game', () => 'game 0.9.0 desktop'), {}, 422, 'other-version'],
    ['a match', () => readFileSync('tests/fixtures/match.replay'), {}, 422, 'not-single'],
    ['a seed the board never issued', () => game, { seed: 'ab'.repeat(16) }, 403, 'unknown-seed'],
    ['a game that arrives later than its length allows', () => game,
      { afterMs: lengthOf(game) + 61000 }, 422, 'too-late'],
    ['a game that arrives before its length has passed', () => game,
      { afterMs: lengthOf(game) / 2 }, 422, 'too-soon'],
    ['a damaged file', flipped, {}, 422, 'damaged'],
    ['other sprites', () => withHeaderLine(game, 'sprite Asteroid.bmp',
      () => 'sprite Asteroid.bmp 0123456789abcdef'), {}, 422, 'other-sprites'],
    ['a length its clock does not span', () => withHeaderLine(game, 'length',
      (line) => `length ${Number(line.slice(7)) + 1}`), {}, 422, 'damaged'],
    ['a result the re-run does not give', () => withHeaderLine(game, 'result',
      () => 'result 999 0 0'), {}, 422, 'does-not-reproduce'],
    ['a game that did not start with its seed', () => game, { seedValue: 6000 },
      403, 'seed-mismatch'],
    ['a clock that runs back', runsBack, {}, 422, 'clock-backwards'],
    ['frames longer than any display shows', () => playedGame(seed, 9, 80), {},
      422, 'clock-too-slow'],
    ['the same game again, with another date', () => withHeaderLine(game, 'date',
      () => 'date 2030-01-01T00:00:00Z'), {}, 409, 'duplicate'],
  ];
  for (const [why, bytes, options, status, error] of refusals) {
    test(`refused: ${why}`, async () => {
      const { seed: seedId, ...rest } = options;
      let answer;
      if (seedId === undefined) {
        answer = await play(bytes(), rest);
      } else {
        answer = await board.submit(bytes(), { seed: seedId ?? undefined, ...rest });
      }
      assert.equal(answer.status, status, JSON.stringify(answer.body));
      assert.equal(answer.body.error, error);
      assert.ok(answer.body.reason.length > 10);
      assert.equal(answer.headers.get('content-type'), 'application/json; charset=utf-8');
    });
  }

  test('refused: a seed used twice, even by a game refused with it', async () => {
    const { id } = await board.seed(seed);
    board.clock += lengthOf(game) + 2000;
    const first = await board.submit(withHeaderLine(game, 'result', () => 'result 1 0 0'),
      { seed: id });
    assert.equal(first.body.error, 'does-not-reproduce');
    const again = await board.submit(game, { seed: id });
    assert.equal(again.status, 409);
    assert.equal(again.body.error, 'seed-used');
  });

  test('nothing refused was ranked', async () => {
    const top = await (await fetch(`${board.url}/top?n=100`)).json();
    assert.equal(top.total, 3);
  });

  test('what the reading paths refuse', async () => {
    for (const [path, status, error] of [
      ['/top?n=0', 400, 'bad-count'], ['/top?n=101', 400, 'bad-count'],
      ['/top?n=2x', 400, 'bad-count'], ['/replays/999', 404, 'not-found'],
      ['/replays/x', 404, 'not-found'], ['/other', 404, 'not-found'],
    ]) {
      const response = await fetch(`${board.url}${path}`);
      assert.equal(response.status, status, path);
      assert.equal((await response.json()).error, error, path);
    }
    const wrongMethod = await fetch(`${board.url}/top`, { method: 'DELETE' });
    assert.equal(wrongMethod.status, 405);
    assert.equal(wrongMethod.headers.get('allow'), 'GET, HEAD');
    const seedsByGet = await fetch(`${board.url}/seeds`);
    assert.equal(seedsByGet.status, 405);
    assert.equal(seedsByGet.headers.get('allow'), 'POST');
  });
});

describe('a flood from one address', () => {
  test('is refused with 429 and a time to wait, and let in again once it has passed', async () => {
    const board = await startBoard(postgres, {
      rates: { games: { burst: 2, perMinute: 1 }, seeds: { burst: 1, perMinute: 2 } },
    });
    try {
      const statuses = [];
      for (let i = 0; i < 3; ++i) statuses.push((await board.submit(Buffer.from('x'))).status);
      assert.deepEqual(statuses, [400, 400, 429]);
      const flooded = await board.submit(Buffer.from('x'));
      assert.equal(flooded.body.error, 'rate-limited');
      assert.equal(flooded.headers.get('retry-after'), '60');
      assert.equal((await board.seed()).status, 201);
      assert.equal((await board.seed()).status, 429);
      board.clock += 60000;
      assert.equal((await board.submit(Buffer.from('x'))).status, 400);
      assert.equal((await board.seed()).status, 201);
    } finally {
      await board.stop();
    }
  });

  test('behind a proxy it trusts, each address of X-Forwarded-For has its own limit', async () => {
    const board = await startBoard(postgres, {
      trustProxy: true, rates: { reads: { burst: 1, perMinute: 1 } },
    });
    try {
      const read = (from) => fetch(`${board.url}/top`, {
        headers: { 'X-Forwarded-For': `203.0.113.9, ${from}` },
      }).then((response) => response.status);
      assert.deepEqual([await read('192.0.2.1'), await read('192.0.2.1'), await read('192.0.2.2')],
        [200, 429, 200]);
    } finally {
      await board.stop();
    }
  });
});

describe('a full queue', () => {
  test('turns a game away with 429, leaving its seed unspent', async () => {
    // The real verifier, a second late: the first game is still being verified when the
    // second comes, however busy the machine.
    const folder = scratchFolder('late');
    const late = join(folder, 'late-verifier');
    writeFileSync(late, `#!/bin/sh\n[ "$1" = --version ] || sleep 1\nexec '${verifier}' "$@"\n`,
      { mode: 0o755 });
    const board = await startBoard(postgres, { workers: 1, waiting: 0, verifier: late });
    try {
      const bytes = playedGame(5000, 30);
      const seeds = [await board.seed(), await board.seed()];
      board.clock += lengthOf(bytes) + 2000;
      const answers = await Promise.all(seeds.map(({ id }) => board.submit(bytes, { seed: id })));
      const busy = answers.find((a) => a.status === 429);
      assert.ok(busy, JSON.stringify(answers.map((a) => a.body)));
      assert.equal(busy.body.error, 'busy');
      assert.ok(Number(busy.headers.get('retry-after')) > 0);
      const ranked = answers.find((a) => a !== busy);
      assert.equal(ranked.status, 201, JSON.stringify(ranked.body));
      // Its seed is still good: the same game is now the same game again, not a spent seed.
      const again = await board.submit(bytes, { seed: seeds[answers.indexOf(busy)].id });
      assert.equal(again.body.error, 'duplicate');
    } finally {
      await board.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
