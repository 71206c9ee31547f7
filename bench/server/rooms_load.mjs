// rooms_load.mjs -- the rooms under load on loopback, with the engine's JavaScript client:
// clients held in the lobby, joins a second, p99 join latency, the time a new room takes to
// reach every lobby client, and the service's memory per client. Starts the service itself:
// one process, or two behind a Redis of its own.
//
//   node bench/server/rooms_load.mjs [--clients 2000] [--hold 60] [--processes 1|2] [--rooms 20] [--pin 0,1]
//                                   [--concurrency 64]
// --pin runs each service process on its own core (taskset), away from this tool.
// Goals: 2,000 clients on one process (twice on two), join p99 < 100 ms, new room p99 < 250 ms.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { Client } = createRequire(path.join(root, 'server/package.json'))('colyseus.js');

const arg = (name, def) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : def;
};
const clients = arg('clients', 2000);
const holdSeconds = arg('hold', 60);
const processes = arg('processes', 1);
const roomCount = arg('rooms', 20);
const concurrency = arg('concurrency', 64);
const pinAt = process.argv.indexOf('--pin');
const pins = pinAt > 0 ? process.argv[pinAt + 1].split(',') : [];
const children = [];
console.warn = () => {}; // the client's notes on messages nobody listens to
process.on('exit', () => children.forEach((c) => c.kill('SIGKILL')));

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});
function start(cmd, args, env, ready) {
  const child = spawn(cmd, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${cmd} did not start: ${out}`)), 10000);
    child.stdout.on('data', (d) => { out += d; if (ready.test(out)) { clearTimeout(timer); resolve(child); } });
  });
}
const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const p = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

let redisUrl = '';
if (processes > 1) {
  const port = await freePort();
  await start('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no'], {}, /Ready to accept/);
  redisUrl = `redis://127.0.0.1:${port}`;
}
const services = [];
for (let i = 0; i < processes; ++i) {
  const port = await freePort();
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'rooms-load-'));
  const service = [process.execPath, path.join(root, 'server/src/main.js')];
  if (pins[i] !== undefined) service.unshift('taskset', '-c', pins[i]);
  const child = await start(service[0], service.slice(1),
    { PORT: String(port), DATA_DIR: dataDir, LOG_LEVEL: 'warn', REDIS_URL: redisUrl, ROOMS_PUBLIC_ADDRESS: `127.0.0.1:${port}` }, /"listening"/);
  services.push({ child, url: `ws://127.0.0.1:${port}` });
}
const rssBefore = services.reduce((n, s) => n + rssKb(s.child.pid), 0);

// Lobby clients, at most `concurrency` joining at once, spread over the processes.
const lobbies = [];
const joinMs = [];
let failed = 0;
const t0 = performance.now();
let next = 0;
async function worker() {
  while (next < clients) {
    const i = next++;
    const started = performance.now();
    try {
      const lobby = await new Client(services[i % services.length].url).joinOrCreate('lobby');
      joinMs.push(performance.now() - started);
      lobby.firstSeen = new Map();
      lobby.onMessage('rooms', () => {});
      lobby.onMessage('+', ([id]) => { if (!lobby.firstSeen.has(id)) lobby.firstSeen.set(id, performance.now()); });
      lobby.onMessage('-', () => {});
      lobby.onLeave(() => { lobby.gone = true; });
      lobbies.push(lobby);
    } catch {
      ++failed;
    }
  }
}
await Promise.all(Array.from({ length: concurrency }, worker));
const joinSeconds = (performance.now() - t0) / 1000;
await new Promise((r) => setTimeout(r, holdSeconds * 1000));
const held = lobbies.filter((l) => !l.gone).length;
const rssAfter = services.reduce((n, s) => n + rssKb(s.child.pid), 0);

// A new room reaching every lobby client.
const reachMs = [];
const host = new Client(services[0].url);
for (let r = 0; r < roomCount; ++r) {
  const created = performance.now();
  const room = await host.create('captive', { name: `load-${r}`, properties: { IsVisible: true }, lobbyProperties: ['IsVisible'] });
  room.onMessage('*', () => {});
  const until = performance.now() + 10000;
  while (lobbies.some((l) => !l.firstSeen.has(room.roomId)) && performance.now() < until) await new Promise((r2) => setTimeout(r2, 5));
  if (lobbies.every((l) => l.firstSeen.has(room.roomId))) reachMs.push(Math.max(...lobbies.map((l) => l.firstSeen.get(room.roomId))) - created);
  await room.leave();
}

const row = (what, value, goal) => console.log(`${what.padEnd(34)} ${String(value).padStart(12)}   goal ${goal}`);
console.log(`rooms service, ${processes} process(es), JavaScript client, ${clients} clients held ${holdSeconds} s, ${concurrency} joining at once${pins.length ? ', services pinned' : ''}`);
row('clients connected / held', `${lobbies.length} / ${held}`, processes > 1 ? '4,000' : '2,000');
row('failed joins', failed, '0');
row('joins a second', Math.round(lobbies.length / joinSeconds), '-');
row('join latency p50 / p99 (ms)', `${p(joinMs, 0.5).toFixed(1)} / ${p(joinMs, 0.99).toFixed(1)}`, 'p99 < 100');
row('new room to every lobby p99 (ms)', reachMs.length ? p(reachMs, 0.99).toFixed(1) : 'none', 'p99 < 250');
row('service memory per client (KiB)', ((rssAfter - rssBefore) / Math.max(1, lobbies.length)).toFixed(1), '-');
process.exit(0);
