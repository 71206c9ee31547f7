// rooms.test.js -- the lobby and the "captive" room, driven by the engine's own JavaScript client.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Client } from 'colyseus.js';
import { spawnService, tempDir } from './helpers.js';

const LISTED = ['RoomCode', 'IsVisible', 'Impostors'];

async function service(t) {
  const { listening } = spawnService(t, { DATA_DIR: tempDir(t) });
  const base = await listening;
  return { base, client: () => new Client(base.replace('http', 'ws')) };
}

// A lobby member keeping the listing as the lobby pushes it.
async function lobbyOf(client) {
  const lobby = await client.joinOrCreate('lobby');
  const rooms = new Map();
  const waiters = [];
  const changed = () => waiters.splice(0).forEach((w) => w());
  lobby.onMessage('rooms', (list) => { rooms.clear(); for (const r of list) rooms.set(r.roomId, r); changed(); });
  lobby.onMessage('+', ([id, r]) => { rooms.set(id, r); changed(); });
  lobby.onMessage('-', (id) => { rooms.delete(id); changed(); });
  const until = async (pred, what, ms = 4000) => {
    const end = Date.now() + ms;
    while (!pred([...rooms.values()])) {
      if (Date.now() > end) throw new Error(`lobby never showed ${what}: ${JSON.stringify([...rooms.values()])}`);
      await new Promise((r) => { waiters.push(r); setTimeout(r, 50); });
    }
    return [...rooms.values()];
  };
  return { lobby, rooms, until };
}

const messages = (room) => {
  const got = [];
  room.onMessage('*', (type, m) => got.push([type, m]));
  return got;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Polls until `pred()` holds, failing after `ms`.
async function eventually(pred, what, ms = 5000) {
  for (const end = Date.now() + ms; !pred(); await sleep(20)) {
    if (Date.now() > end) throw new Error(`no ${what} within ${ms} ms`);
  }
}
// A room answers a keep-alive in the order its messages came: once the answer is back, the
// server has handled everything sent before it.
const handled = (room) => new Promise((resolve) => {
  room.onMessage('keep_alive', resolve);
  room.send('keep_alive', 0);
});

test('a hosted room is listed with its name and listed properties, and refuses a third player', { timeout: 20000 }, async (t) => {
  const { client } = await service(t);
  const watcher = await lobbyOf(client());
  const host = await client().create('captive', {
    name: 'Cellar', maxPlayers: 2,
    properties: { RoomCode: 'QWERTY', GameVersion: '1.0', IsVisible: true, Impostors: 1, Map: 'House' },
    lobbyProperties: LISTED,
  });
  const [listed] = await watcher.until((l) => l.length === 1 && l[0].clients === 1, 'the room');
  assert.equal(listed.roomId, host.roomId);
  assert.equal(listed.maxClients, 2);
  assert.deepEqual(listed.metadata, { name: 'Cellar', open: true, visible: true, properties: { RoomCode: 'QWERTY', IsVisible: true, Impostors: 1 } });

  const guest = await client().joinById(host.roomId, { playerName: 'bob' });
  const guestGot = messages(guest);
  await watcher.until((l) => l[0]?.clients === 2, 'two players');
  await assert.rejects(client().joinById(host.roomId), /locked|full|not found/i);

  // The whole table reaches a player on joining; the scene follows the room.
  host.send('load_scene', 3);
  await eventually(() => guestGot.some(([type]) => type === 'load_scene'), 'scene load at the guest');
  assert.deepEqual(guestGot.find(([type]) => type === 'load_scene'), ['load_scene', 3]);
  await host.leave();
  await guest.leave();
  await watcher.until((l) => l.length === 0, 'the room gone');
});

test('room options are checked: a taken name, bad types and too many players are refused', { timeout: 20000 }, async (t) => {
  const { client } = await service(t);
  const first = await client().create('captive', { name: 'Attic', properties: {} });
  const cases = [
    [{ name: 'Attic' }, 4409],
    [{ name: 7 }, 4400],
    [{ name: 'x'.repeat(65) }, 4400],
    [{ name: 'B', maxPlayers: 3 }, 4400],
    [{ name: 'B', properties: { a: { nested: 1 } } }, 4400],
    [{ name: 'B', properties: [] }, 4400],
    [{ name: 'B', lobbyProperties: 'RoomCode' }, 4400],
    [{ name: 'B', playerTtlMs: -1 }, 4400],
    [{ name: 'B', emptyRoomTtlMs: 1.5 }, 4400],
  ];
  for (const [options, code] of cases) {
    await assert.rejects(client().create('captive', options), (e) => e.code === code, JSON.stringify(options));
  }
  await first.leave();
});

test('a late joiner gets the room and its scene; a hidden or closed room stays out of the lobby', { timeout: 20000 }, async (t) => {
  const { client } = await service(t);
  const watcher = await lobbyOf(client());
  const host = await client().create('captive', { name: 'Shed', properties: { RoomCode: 'ABCDEF' }, lobbyProperties: LISTED });
  host.send('load_scene', 3);
  await handled(host);
  const guest = await client().joinById(host.roomId);
  const got = messages(guest);
  await eventually(() => ['room', 'load_scene'].every((type) => got.some(([t2]) => t2 === type)) &&
    got.findLast(([t2]) => t2 === 'players')?.[1].length === 2, 'room, scene and both players at the late joiner');
  assert.deepEqual(got.find(([t2]) => t2 === 'room')[1], { name: 'Shed', properties: { RoomCode: 'ABCDEF' } });
  assert.deepEqual(got.find(([t2]) => t2 === 'load_scene'), ['load_scene', 3]);
  assert.equal(got.findLast(([t2]) => t2 === 'players')[1].length, 2);

  const hidden = await client().create('captive', { name: 'Hidden', visible: false });
  const closed = await client().create('captive', { name: 'Closed', open: false });
  await watcher.until((l) => l.some((r) => r.metadata.name === 'Closed'), 'the closed room');
  const names = [...watcher.rooms.values()].map((r) => [r.metadata.name, r.metadata.open]);
  assert.deepEqual(names.sort(), [['Closed', false], ['Shed', true]]);
  await assert.rejects(client().joinById(closed.roomId), /locked/i);
  for (const r of [host, guest, hidden, closed]) await r.leave();
});

test('a dropped player keeps the seat for a second; an empty room lives a second', { timeout: 20000 }, async (t) => {
  const { client } = await service(t);
  const watcher = await lobbyOf(client());
  const host = await client().create('captive', { name: 'Porch' });
  const token = host.reconnectionToken;
  host.leave(false); // the connection drops without a goodbye
  await sleep(300);
  const back = await client().reconnect(token);
  assert.equal(back.roomId, host.roomId);

  back.leave(false);
  await sleep(1600); // past the seat's time
  await assert.rejects(client().reconnect(token));
  // Nobody in it: gone within about a second more.
  await watcher.until((l) => l.length === 0, 'the empty room removed', 2500);
});

test('the lobby and the room answer a keep-alive to its sender only, and relay it to nobody', { timeout: 20000 }, async (t) => {
  const { client } = await service(t);
  const { lobby } = await lobbyOf(client());
  const host = await client().create('captive', { name: 'Barn' });
  const guest = await client().joinById(host.roomId);
  const guestGot = messages(guest);
  const answered = (room, payload) => new Promise((resolve) => {
    room.onMessage('keep_alive', resolve);
    room.send('keep_alive', payload);
  });
  assert.equal(await answered(lobby, 7), 7);
  host.onMessage('*', () => {});
  assert.deepEqual(await answered(host, { n: 1 }), { n: 1 });
  await sleep(200);
  assert.deepEqual(guestGot.filter(([type]) => type === 'keep_alive'), [], 'the other player hears nothing of it');
  for (const r of [host, guest, lobby]) await r.leave();
});
