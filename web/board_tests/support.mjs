// What the board's tests share: games played by the bench's bot with a given seed, replay
// files changed the way a forger would (with their check sum made right again), a PostgreSQL
// server of the test's own, and a board on a free port with a clock the test sets.
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, chownSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { createBoard } from '../board.mjs';

export const verifier = process.env.BOARD_VERIFIER;
const gameTool = process.env.BOARD_GAME_TOOL;
// The folder that holds data/, where the tests run.
export const assets = process.cwd();

export function scratchFolder(name) {
  return mkdtempSync(join(tmpdir(), `sternregen-${name}-`));
}

// A single-player game of about `seconds`, its first clock reading `seed`, each frame taking
// frameMs of its clock (16 unless given): the bot steers it until the quit request.
const games = new Map();
export function playedGame(seed, seconds, frameMs = 16) {
  const key = `${seed} ${seconds} ${frameMs}`;
  if (!games.has(key)) {
    const folder = scratchFolder('game');
    const file = join(folder, 'game.replay');
    execFileSync(gameTool, [file, String(seconds / 60), String(seed), String(frameMs)],
      { cwd: assets, stdio: 'ignore' });
    games.set(key, readFileSync(file));
    rmSync(folder, { recursive: true, force: true });
  }
  return games.get(key);
}

function fnv1a64(bytes) {
  let state = 0xcbf29ce484222325n;
  for (const byte of bytes) state = ((state ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return state.toString(16).padStart(16, '0');
}

// The file with its check line made right for what comes before it.
export function withCheck(bytes) {
  const body = bytes.subarray(0, bytes.length - 23);
  return Buffer.concat([body, Buffer.from(`check ${fnv1a64(body)}\n`)]);
}

// The file with one header line changed: change(line) gives the new line.
export function withHeaderLine(bytes, field, change) {
  const at = bytes.indexOf(`\n${field} `) + 1;
  const end = bytes.indexOf('\n', at);
  const line = bytes.subarray(at, end).toString('latin1');
  return withCheck(Buffer.concat([
    bytes.subarray(0, at), Buffer.from(change(line), 'latin1'), bytes.subarray(end),
  ]));
}

// The byte offset where the clock stream's bytes begin.
export function clockStreamAt(bytes) {
  const line = bytes.indexOf('stream clock delta ');
  return bytes.indexOf('\n', line) + 1;
}

// A PostgreSQL server in a scratch folder, as an unprivileged user, on a Unix socket there and
// no TCP port. Each database() is a new, empty one.
export function startPostgres() {
  const bin = process.env.BOARD_PG_BIN;
  const folder = scratchFolder('postgres');
  const asRoot = process.getuid() === 0;
  // As root, the server runs as nobody, who must own its folder.
  const run = (program, args) => {
    const command = asRoot ? ['runuser', ['-u', 'nobody', '--', join(bin, program), ...args]]
      : [join(bin, program), args];
    const result = spawnSync(command[0], command[1], { encoding: 'utf8' });
    if (result.status !== 0) throw new Error(`${program}: ${result.stderr}${result.stdout}`);
  };
  if (asRoot) {
    chmodSync(folder, 0o755);
    chownSync(folder, 65534, 65534);
  }
  const data = join(folder, 'data');
  run('initdb', ['-D', data, '-A', 'trust', '-U', 'board', '--no-sync']);
  run('pg_ctl', ['-D', data, '-w', '-l', join(folder, 'log'), '-o',
    `-k ${folder} -c listen_addresses= -c fsync=off`, 'start']);
  let databases = 0;
  return {
    async database() {
      const { default: pg } = await import('pg');
      const name = `board_${++databases}`;
      const client = new pg.Client({ host: folder, user: 'board', database: 'postgres' });
      await client.connect();
      await client.query(`CREATE DATABASE ${name}`);
      await client.end();
      return `postgresql://board@/${name}?host=${encodeURIComponent(folder)}`;
    },
    stop() {
      run('pg_ctl', ['-D', data, '-w', '-m', 'immediate', 'stop']);
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A board on a free port of 127.0.0.1 over the store the run was asked for, with a clock that
// the test moves (board.clock, in ms) and the seeds the test chooses (board.nextSeed).
export async function startBoard(postgres, options = {}) {
  const folder = scratchFolder('board');
  const board = { clock: 1_800_000_000_000, nextSeed: 5000 };
  const made = await createBoard({
    stateFolder: folder,
    postgres: postgres ? await postgres.database() : undefined,
    verifier,
    assets,
    now: () => board.clock,
    chooseSeed: () => board.nextSeed,
    log: () => {},
    ...options,
  });
  const server = createServer((request, response) => made.handle(request, response));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  board.url = `http://127.0.0.1:${server.address().port}/board`;
  board.stop = async () => {
    await new Promise((resolve) => server.close(resolve));
    await made.close();
    rmSync(folder, { recursive: true, force: true });
  };
  board.seed = async (seed = 5000) => {
    board.nextSeed = seed;
    const response = await fetch(`${board.url}/seeds`, { method: 'POST' });
    return { status: response.status, ...(await response.json()) };
  };
  board.submit = async (bytes, { seed, name = 'Ada' } = {}) => {
    const query = new URLSearchParams();
    if (name !== null) query.set('name', name);
    if (seed !== undefined) query.set('seed', seed);
    const response = await fetch(`${board.url}/games?${query}`, {
      method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' },
    });
    return { status: response.status, headers: response.headers, body: await response.json() };
  };
  return board;
}
