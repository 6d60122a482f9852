// How many rooms one relay process holds, and the latency it adds.
//
//   node web/bench/relay_load.mjs [--rooms 250,500,1000] [--seconds 5] [--workers 4] [--watchers N]
//
// The relay runs alone in a child process, so it has one core (it is one thread). Worker
// threads play the rooms: both players of a room in the same worker, so that a message's
// send and receive times come from one clock. Each player sends 60 messages a second of 19
// bytes with an input's type (the relay reads the type, for its watchers), spread over the
// frame so that not all rooms send at once; with --watchers N, N watchers of each room read
// along. For each number of rooms the script prints the relay's processor use and the
// players' latency from send to receive, p50 and p99; the latency includes the loopback and
// the workers' own event loops, so it is an upper bound of what the relay adds.
// Everything goes over the loopback and stops by itself after the steps given.
import { fork } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const self = fileURLToPath(import.meta.url);
const messagesPerSecond = 60;

function option(args, name, fallback) {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
}

async function runRelay() {
  const { serveRelay } = await import('../relay.mjs');
  const { httpServer } = await serveRelay({
    port: 0, maxRooms: 100_000, maxConnectionsPerAddress: 100_000,
  });
  process.on('message', (m) => {
    if (m === 'cpu') process.send({ cpu: process.cpuUsage(), at: performance.now() });
    if (m === 'stop') { httpServer.close(); process.exit(0); }
  });
  process.send({ port: httpServer.address().port });
}

// A worker: opens its rooms, then sends until told to stop, keeping the latencies it sees.
async function runPlayers() {
  const { WebSocket } = await import('ws');
  const { url, rooms, watchers } = workerData;
  const open = (ws) => new Promise((resolve, reject) => { ws.once('open', resolve); ws.once('error', reject); });
  const next = (ws) => new Promise((resolve) => ws.once('message', (data) => resolve(data.toString())));
  const players = [];
  let latencies = [];
  let measuring = false;
  const onMessage = (data) => {
    if (measuring && data.length === 19) latencies.push(performance.now() - data.readDoubleLE(1));
  };
  for (let i = 0; i < rooms; i++) {
    const host = new WebSocket(url, { perMessageDeflate: false });
    await open(host);
    host.send('join 1 host');
    const room = (await next(host)).slice('room '.length);
    const guest = new WebSocket(url, { perMessageDeflate: false });
    await open(guest);
    const paired = Promise.all([next(host), next(guest)]);
    guest.send(`join 1 guest ${room}`);
    await paired;
    for (let w = 0; w < watchers; w++) {
      const watcher = new WebSocket(url, { perMessageDeflate: false });
      await open(watcher);
      watcher.send(`join 1 watch ${room}`);
      await next(watcher);
      players.push({ ws: watcher, watcher: true });
    }
    for (const ws of [host, guest]) {
      ws.on('message', onMessage);
      // Each player sends at its own phase in the frame.
      players.push({ ws, due: performance.now() + Math.random() * (1000 / messagesPerSecond), sequence: 0 });
    }
  }
  let running = true;
  parentPort.on('message', (m) => {
    if (m === 'measure') { latencies = []; measuring = true; }
    if (m === 'report') { parentPort.postMessage({ latencies }); measuring = false; }
    if (m === 'stop') {
      running = false;
      for (const { ws } of players) ws.terminate();
      parentPort.close();
    }
  });
  parentPort.postMessage({ ready: true });
  const message = Buffer.alloc(19);
  message[0] = 5;
  const tick = () => {
    if (!running) return;
    const now = performance.now();
    for (const p of players) {
      if (p.watcher || p.due > now) continue;
      p.due += 1000 / messagesPerSecond;
      message.writeDoubleLE(performance.now(), 1);
      message.writeDoubleLE(p.sequence++, 9);
      p.ws.send(message);
    }
    setTimeout(tick, 1);
  };
  tick();
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))] : NaN;
}

async function main() {
  const args = process.argv.slice(2);
  const steps = option(args, '--rooms', '250,500,1000').split(',').map(Number);
  const seconds = Number(option(args, '--seconds', '5'));
  const workerCount = Number(option(args, '--workers', '4'));
  const watchers = Number(option(args, '--watchers', '0'));
  const relay = fork(self, ['--relay'], { stdio: ['ignore', 'inherit', 'inherit', 'ipc'] });
  const fromRelay = () => new Promise((resolve) => relay.once('message', resolve));
  const { port } = await fromRelay();
  const url = `ws://127.0.0.1:${port}/relay`;
  console.log(`rooms  relay-cpu  messages/s   p50 ms   p99 ms   max ms`);
  for (const rooms of steps) {
    const workers = [];
    for (let w = 0; w < workerCount; w++) {
      const share = Math.floor(rooms / workerCount) + (w < rooms % workerCount ? 1 : 0);
      if (share === 0) continue;
      const worker = new Worker(self, { workerData: { url, rooms: share, watchers } });
      workers.push({ worker, ready: new Promise((resolve) => worker.once('message', resolve)) });
    }
    await Promise.all(workers.map((w) => w.ready));
    await new Promise((resolve) => setTimeout(resolve, 1000)); // let the load settle
    relay.send('cpu');
    const before = await fromRelay();
    for (const { worker } of workers) worker.postMessage('measure');
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    relay.send('cpu');
    const afterCpu = await fromRelay();
    const reports = await Promise.all(workers.map(({ worker }) => new Promise((resolve) => {
      worker.once('message', resolve);
      worker.postMessage('report');
    })));
    for (const { worker } of workers) worker.postMessage('stop');
    await Promise.all(workers.map(({ worker }) => new Promise((resolve) => worker.once('exit', resolve))));
    const latencies = reports.flatMap((r) => r.latencies).sort((a, b) => a - b);
    const wall = afterCpu.at - before.at;
    const used = (afterCpu.cpu.user + afterCpu.cpu.system - before.cpu.user - before.cpu.system) / 1000;
    const row = [
      String(rooms).padStart(5),
      `${((100 * used) / wall).toFixed(0)} %`.padStart(10),
      String(Math.round(latencies.length / seconds)).padStart(11),
      ...[50, 99, 100].map((p) => percentile(latencies, p).toFixed(2).padStart(8)),
    ];
    console.log(row.join(' '));
  }
  relay.send('stop');
}

if (!isMainThread) await runPlayers();
else if (process.argv.includes('--relay')) await runRelay();
else await main();
