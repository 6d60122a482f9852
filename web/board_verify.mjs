// The board's runs of the game's own rules: sternregen-verify in a child process, limited in
// processor time (in proportion to the game's claimed length), in memory and to no network,
// in the folder that holds the board's data/. At most `workers` run at once and `waiting`
// more wait their turn; a game that finds no room is turned away at once.
import { execFileSync, spawn } from 'node:child_process';

// The child's limits: a game at 1000 frames a second costs this, with room to spare.
export function cpuSecondsFor(lengthMs) {
  return Math.ceil(2 + (12 * lengthMs) / 60000);
}
const memoryBytes = 512 * 1024 * 1024;

// A namespace of its own with no network in it, where the kernel lets this user make one.
function networkless() {
  try {
    execFileSync('unshare', ['--map-root-user', '--net', 'true'], { stdio: 'ignore' });
    return ['unshare', '--map-root-user', '--net', '--'];
  } catch {
    return null;
  }
}

export class Verifier {
  // program: sternregen-verify's path; assets: the folder that holds data/.
  constructor({
    program, assets, workers, waiting, longFrameMs, cpuSeconds = cpuSecondsFor, log = console.error,
  }) {
    this.program = program;
    this.cpuSeconds = cpuSeconds;
    this.assets = assets;
    this.workers = workers;
    this.waiting = waiting;
    this.longFrameMs = longFrameMs;
    this.running = 0;
    this.queue = [];
    try {
      this.version = execFileSync(program, ['--version'], { encoding: 'utf8' })
        .trim().replace(/^sternregen-verify /, '');
    } catch (error) {
      throw new Error(`can't run the verifier ${program} (${error.message.split('\n')[0]}); ` +
        'build it with: cmake --build build/board --target sternregen-verify');
    }
    this.isolation = networkless();
    if (!this.isolation) {
      log('board: no network namespace can be made here; the verifier runs with the network');
    }
  }

  // A place in the queue, or null when it is full. Taken before the game's seed is spent, so a
  // game turned away can be sent again.
  reserve() {
    if (this.running + this.queue.length >= this.workers + this.waiting) return null;
    const slot = { started: false };
    if (this.running < this.workers) {
      this.running += 1;
      slot.started = true;
      slot.ready = Promise.resolve();
    } else {
      slot.ready = new Promise((resolve) => { slot.start = resolve; });
      this.queue.push(slot);
    }
    return slot;
  }

  // Gives a place back that will not run.
  cancel(slot) {
    const at = this.queue.indexOf(slot);
    if (at >= 0) {
      this.queue.splice(at, 1);
    } else {
      this.release();
    }
  }

  release() {
    const next = this.queue.shift();
    if (next) {
      next.started = true;
      next.start();
    } else {
      this.running -= 1;
    }
  }

  // Plays the bytes in the reserved place. Resolves to { verdict } with the verifier's line,
  // or { tooCostly: true } when a limit stopped it, or { failed: reason }.
  async run(slot, bytes, claimedLengthMs) {
    await slot.ready;
    try {
      return await this.runNow(bytes, claimedLengthMs);
    } finally {
      this.release();
    }
  }

  runNow(bytes, claimedLengthMs) {
    const cpu = this.cpuSeconds(claimedLengthMs);
    const command = [
      'prlimit', `--cpu=${cpu}`, `--as=${memoryBytes}`, '--core=0', '--',
      ...(this.isolation ?? []),
      this.program, '--long-frame', String(this.longFrameMs), '-',
    ];
    return new Promise((resolve) => {
      const child = spawn(command[0], command.slice(1), {
        cwd: this.assets,
        env: { PATH: process.env.PATH, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
        stdio: ['pipe', 'pipe', 'pipe'],
      });
      const out = [];
      const err = [];
      child.stdout.on('data', (chunk) => out.push(chunk));
      child.stderr.on('data', (chunk) => err.push(chunk));
      // A run that waits rather than computes (it never should) is stopped by the wall clock.
      const timer = setTimeout(() => child.kill('SIGKILL'), (cpu * 3 + 5) * 1000);
      child.on('error', (error) => {
        clearTimeout(timer);
        resolve({ failed: `the verifier did not start: ${error.message}` });
      });
      child.on('close', (status, signal) => {
        clearTimeout(timer);
        if (signal === 'SIGXCPU' || signal === 'SIGKILL') {
          resolve({ tooCostly: true });
          return;
        }
        const line = Buffer.concat(out).toString('utf8').trim();
        try {
          const verdict = JSON.parse(line);
          if (typeof verdict.verified === 'boolean' && (status === 0) === verdict.verified) {
            resolve({ verdict });
            return;
          }
        } catch {
          // named below
        }
        resolve({
          failed: `the verifier ended with ${signal ?? status}: ${line} ${Buffer.concat(err)}`,
        });
      });
      child.stdin.on('error', () => {}); // a child that ends before reading it all
      child.stdin.end(bytes);
    });
  }
}
