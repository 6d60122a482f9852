// The board's figures: the verifier's processor time per minute of play (and so the replays one
// core verifies a minute), the top-20 and rank queries at 100,000 entries on SQLite and on
// PostgreSQL, and a submission's answer time with 10 submitters at once. From the folder that
// holds data/, with a release build:
//
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target sternregen-verify long_replay
//   node bench/board_bench.mjs build/bench/sternregen-verify build/bench/bench/long_replay
//
// PostgreSQL's figures need its programs (initdb, pg_ctl) and, as root, the user nobody.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { resolve } from 'node:path';

const [verifierPath, gameToolPath] = process.argv.slice(2).map((p) => resolve(p));
if (!verifierPath || !gameToolPath) {
  console.error('usage: node bench/board_bench.mjs VERIFIER LONG_REPLAY');
  process.exit(2);
}
process.env.BOARD_VERIFIER = verifierPath;
process.env.BOARD_GAME_TOOL = gameToolPath;
const pgInitdb = (() => {
  try {
    return execFileSync('sh', ['-c', 'command -v initdb || ls /usr/lib/postgresql/*/bin/initdb'],
      { encoding: 'utf8' }).trim().split('\n').at(-1);
  } catch {
    return '';
  }
})();
process.env.BOARD_PG_BIN = pgInitdb ? resolve(pgInitdb, '..') : '';

const { playedGame, startBoard, startPostgres } = await import('../web/board_tests/support.mjs');
const { openStore } = await import('../web/board_store.mjs');

// The processor time of this process's waited-for children so far, in seconds.
function childrenCpuSeconds() {
  const fields = readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ');
  return (Number(fields[13]) + Number(fields[14])) / 100; // cutime, cstime in ticks
}

function runVerifier(bytes) {
  return new Promise((done) => {
    const child = spawn(verifierPath, ['-'], { stdio: ['pipe', 'ignore', 'inherit'] });
    child.on('close', done);
    child.stdin.end(bytes);
  });
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function verificationCost() {
  console.log('\nVerification: processor time of one run (best of 3)');
  for (const [minutes, frameMs] of [[1, 16], [5, 16], [0.5, 1]]) {
    const bytes = playedGame(4242, minutes * 60, frameMs);
    let best = Infinity;
    for (let i = 0; i < 3; ++i) {
      const before = childrenCpuSeconds();
      await runVerifier(bytes);
      best = Math.min(best, childrenCpuSeconds() - before);
    }
    const perMinute = best / minutes;
    console.log(`  ${minutes} min at ${frameMs} ms a frame: ${best.toFixed(2)} s,` +
      ` ${perMinute.toFixed(3)} s per minute of play; one core verifies` +
      ` ${(60 / best).toFixed(0)} such replays a minute`);
  }
}

// 100,000 entries of made-up scores, put in with one statement.
const fill = {
  sqlite: 'zeroblob(4000)',
  postgres: "decode(repeat('00', 4000), 'hex')",
};
async function queries(kind, postgres) {
  const folder = (await import('../web/board_tests/support.mjs')).scratchFolder('bench');
  const store = await openStore(kind === 'sqlite' ? { stateFolder: folder }
    : { postgres: await postgres.database() });
  const count = 100000;
  await store.run(`WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})
    INSERT INTO board_entries (name, score, length_ms, frames, ranked_at, digest, seed_id, replay)
    SELECT 'Spieler', (i * 7919) % 5000, 60000, 3600, '2027-01-05T00:00:00Z',
      'd' || i, 's' || i, ${fill[kind]} FROM n`, []);
  if (kind === 'postgres') await store.run('ANALYZE board_entries', []);
  const time = async (what) => {
    const times = [];
    for (let i = 0; i < 300; ++i) {
      const start = process.hrtime.bigint();
      await what(i);
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    return `p50 ${percentile(times, 50).toFixed(3)} ms, p99 ${percentile(times, 99).toFixed(3)} ms`;
  };
  console.log(`\n${kind} at ${await store.total()} entries`);
  console.log(`  top 20:                  ${await time(() => store.top(20))}`);
  const entries = [];
  for (let i = 0; i < 300; ++i) entries.push(await store.entry(1 + ((i * 331) % count)));
  console.log(`  rank of an entry:        ${await time((i) => store.place(entries[i]))}`);
  const last = (await store.top(100)).at(-1);
  const bottom = await store.entry((await store.run(
    'SELECT id FROM board_entries ORDER BY score, id DESC LIMIT 1', [])).rows[0].id);
  console.log(`  rank of the last entry:  ${await time(() => store.place(bottom))}`);
  console.log(`  (place 100 has score ${last.score}; the last place is ${(await store.place(bottom)).place})`);
  await store.close();
}

async function submissions(postgres) {
  const submitters = 10;
  const each = 10;
  const seconds = 20;
  const workers = Math.min(4, availableParallelism());
  console.log(`\nSubmissions on ${postgres ? 'PostgreSQL' : 'SQLite'}: ${submitters} submitters at` +
    ` once, ${each} games of ${seconds} s each, ${workers} verifiers`);
  const games = [];
  for (let i = 0; i < submitters * each; ++i) games.push(playedGame(100000 + i, seconds));
  const board = await startBoard(postgres, {
    workers, waiting: 64, rates: { games: { burst: 1e9, perMinute: 1e9 }, seeds: { burst: 1e9, perMinute: 1e9 } },
  });
  const ids = [];
  for (let i = 0; i < games.length; ++i) ids.push((await board.seed(100000 + i)).id);
  board.clock += seconds * 1000 + 5000;
  const times = [];
  let ranked = 0;
  const started = process.hrtime.bigint();
  await Promise.all(Array.from({ length: submitters }, async (_, s) => {
    for (let k = 0; k < each; ++k) {
      const i = s * each + k;
      const start = process.hrtime.bigint();
      const answer = await board.submit(games[i], { seed: ids[i] });
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
      if (answer.status === 201) ranked += 1;
      else console.log(`  refused: ${JSON.stringify(answer.body)}`);
    }
  }));
  const wall = Number(process.hrtime.bigint() - started) / 1e9;
  times.sort((a, b) => a - b);
  console.log(`  ${ranked} of ${games.length} ranked in ${wall.toFixed(1)} s;` +
    ` answer p50 ${percentile(times, 50).toFixed(0)} ms, p99 ${percentile(times, 99).toFixed(0)} ms`);
  await board.stop();
}

await verificationCost();
let postgres = null;
if (process.env.BOARD_PG_BIN) postgres = startPostgres();
try {
  await queries('sqlite');
  if (postgres) await queries('postgres', postgres);
  else console.log('\nPostgreSQL is not installed: its figures are left out');
  await submissions(null);
  if (postgres) await submissions(postgres);
} finally {
  postgres?.stop();
}
