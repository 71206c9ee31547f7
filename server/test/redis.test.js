// redis.test.js -- two service processes sharing one Redis: lobby clients spread over both, a
// room hosted through one is listed in the lobby of the other, and a client of the other joins it.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import net from 'node:net';
import { test } from 'node:test';
import { Client } from 'colyseus.js';
import { spawnService, tempDir } from './helpers.js';

const hasRedis = spawnSync('redis-server', ['--version']).status === 0;

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startRedis(t) {
  const port = await freePort();
  const child = spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '', '--appendonly', 'no'], { stdio: ['ignore', 'pipe', 'pipe'] });
  t.after(() => child.kill('SIGKILL'));
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('redis did not start')), 5000);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('Ready to accept connections')) { clearTimeout(timer); resolve(); }
    });
  });
  return `redis://127.0.0.1:${port}`;
}

test('two processes on one Redis share the room list and route a join to the room\'s process', { skip: !hasRedis && 'redis-server is not installed', timeout: 30000 }, async (t) => {
  const redis = await startRedis(t);
  const ports = [await freePort(), await freePort()];
  const bases = await Promise.all(ports.map((port) => spawnService(t, {
    PORT: String(port), DATA_DIR: tempDir(t), REDIS_URL: redis, ROOMS_PUBLIC_ADDRESS: `127.0.0.1:${port}`,
  }).listening));
  const [one, two] = bases.map((b) => new Client(b.replace('http', 'ws')));

  const lobby = await two.joinOrCreate('lobby');
  // Each process has a lobby and a newcomer gets the emptier one: lobby sockets spread out.
  const second = await one.joinOrCreate('lobby');
  second.onMessage('*', () => {});
  assert.notEqual(second.roomId, lobby.roomId);
  const listed = new Promise((resolve) => {
    lobby.onMessage('rooms', (rooms) => rooms.forEach((r) => r.metadata?.name === 'Shared' && resolve(r)));
    lobby.onMessage('+', ([, r]) => r.metadata?.name === 'Shared' && resolve(r));
    lobby.onMessage('-', () => {});
  });
  const host = await one.create('captive', { name: 'Shared', properties: { RoomCode: 'REDISX', IsVisible: true }, lobbyProperties: ['RoomCode', 'IsVisible'] });
  host.onMessage('*', () => {});
  const room = await listed;
  assert.equal(room.roomId, host.roomId);
  // The engine puts a new room on the least busy process; its listing says where.
  assert.ok(ports.map((p) => `127.0.0.1:${p}`).includes(room.publicAddress), room.publicAddress);
  assert.deepEqual(room.metadata.properties, { RoomCode: 'REDISX', IsVisible: true });

  // Joined through the process that does not hold it.
  const other = room.publicAddress === `127.0.0.1:${ports[0]}` ? two : one;
  const players = new Promise((resolve) => host.onMessage('players', (list) => list.length === 2 && resolve(list)));
  const guest = await other.joinById(room.roomId, { playerName: 'far' });
  guest.onMessage('*', () => {});
  assert.deepEqual((await players).map((p) => p.name), ['', 'far']);
  await guest.leave();
  await host.leave();
  await lobby.leave();
  await second.leave();
});
