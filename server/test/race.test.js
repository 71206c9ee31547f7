// race.test.js -- a room's race through the engine's own JavaScript client: ready, the host's
// start, milestones to the rival, forged ones refused, the result, a drop-out and a rejoin.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Client } from 'colyseus.js';
import { spawnService, tempDir } from './helpers.js';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A room member keeping every message it was sent, with a wait for the next of a type.
function inbox(room) {
  const got = [];
  room.onMessage('*', (type, m) => got.push({ type, m }));
  const next = async (type, pred = () => true, ms = 3000) => {
    const end = Date.now() + ms;
    for (let seen = 0; Date.now() < end; await sleep(20)) {
      const hit = got.slice(seen).find((e) => e.type === type && pred(e.m));
      if (hit) {
        got.splice(got.indexOf(hit), 1);
        return hit.m;
      }
    }
    throw new Error(`no "${type}" within ${ms} ms: ${JSON.stringify(got.map((e) => e.type))}`);
  };
  return { got, next };
}

async function twoPlayers(t, env = {}, playerTtlMs = 1000) {
  const { listening } = spawnService(t, { DATA_DIR: tempDir(t), ...env });
  const ws = (await listening).replace('http', 'ws');
  const host = await new Client(ws).create('captive', { name: 'Yard', playerName: 'ann', playerTtlMs });
  const hostIn = inbox(host);
  const guest = await new Client(ws).joinById(host.roomId, { playerName: 'bob' });
  const guestIn = inbox(guest);
  await guestIn.next('race_room', (m) => m.ready.length === 2);
  return { ws, host, hostIn, guest, guestIn };
}

async function startRace(p, seed = 4242) {
  p.host.send('ready', { ready: true });
  p.guest.send('ready', { ready: true });
  await p.hostIn.next('race_room', (m) => m.ready.every((r) => r.ready));
  p.host.send('load_scene', { scene: 1, mode: 'Classic', difficulty: 'Practice', seed });
  return Promise.all([p.hostIn.next('load_scene'), p.guestIn.next('load_scene')]);
}

test('only the host starts, with both ready; both get one load with the same seed', { timeout: 20000 }, async (t) => {
  const p = await twoPlayers(t);
  p.guest.send('race_setup', { mode: 'Nightmare', difficulty: 'Hard' });
  assert.match((await p.guestIn.next('race_refused')).why, /host/);

  p.host.send('race_setup', { mode: 'Classic', difficulty: 'Practice' });
  await p.guestIn.next('race_room', (m) => m.difficulty === 'Practice' && m.host === p.host.sessionId);
  p.host.send('ready', { ready: true });
  p.host.send('load_scene', { scene: 1, mode: 'Classic', difficulty: 'Practice', seed: 1 });
  assert.match((await p.hostIn.next('race_refused')).why, /both players must be ready/);

  p.guest.send('ready', { ready: true });
  await p.hostIn.next('race_room', (m) => m.ready.every((r) => r.ready));
  const starts = [
    [{ scene: 2, mode: 'Classic', difficulty: 'Practice', seed: 1 }, /scene/],
    [{ scene: 1, mode: 'Classic', difficulty: 'Silly', seed: 1 }, /difficulty/],
    [{ scene: 1, mode: 'Classic', difficulty: 'Practice', seed: -3 }, /seed/],
    [{ scene: 1, mode: 'Classic', difficulty: 'Practice', seed: 1.5 }, /seed/],
  ];
  for (const [message, why] of starts) {
    p.host.send('load_scene', message);
    assert.match((await p.hostIn.next('race_refused')).why, why, JSON.stringify(message));
  }
  p.guest.send('load_scene', { scene: 1, mode: 'Classic', difficulty: 'Practice', seed: 7 });
  assert.match((await p.guestIn.next('race_refused')).why, /host/);

  const [a, b] = await startRace(p, 987654);
  assert.deepEqual(a, b);
  assert.deepEqual(a, { scene: 1, mode: 'Classic', difficulty: 'Practice', seed: 987654, race: 1 });
  p.guest.send('ready', { ready: false });
  assert.match((await p.guestIn.next('race_refused')).why, /running/);
});

test('milestones reach the rival; forged ones are refused; the faster escape wins', { timeout: 20000 }, async (t) => {
  // Ten game seconds per wall second, so a plausible time here is a few seconds' worth.
  const p = await twoPlayers(t, { RACE_TIME_RATE: '10' });
  await startRace(p);
  p.guest.send('milestone', { kind: 'day', day: 1, t: 0.5 });
  assert.deepEqual(await p.hostIn.next('race_milestone'), { sessionId: p.guest.sessionId, name: 'bob', kind: 'day', day: 1, t: 0.5, route: null });

  const forged = [
    [{ kind: 'ending', day: 1, t: 500, route: 'heli' }, /future/],
    [{ kind: 'day', day: 2, t: -1 }, /before/],
    [{ kind: 'day', day: 2, t: 0.2 }, /before the last/],
    [{ kind: 'day', day: 0, t: 1 }, /day/],
    [{ kind: 'day', day: 7, t: 1 }, /day/],
    [{ kind: 'ending', day: 1, t: 1 }, /route/],
    [{ kind: 'won', day: 1, t: 1 }, /unknown/],
    [{ kind: 'day', day: 1, t: 'soon' }, /game time/],
  ];
  for (const [message, why] of forged) {
    p.guest.send('milestone', message);
    assert.match((await p.guestIn.next('race_refused')).why, why, JSON.stringify(message));
  }
  await sleep(400);
  assert.equal(p.hostIn.got.filter((e) => e.type === 'race_milestone').length, 0, 'nothing forged reached the rival');

  p.guest.send('milestone', { kind: 'captured', day: 1, t: 1.0 });
  p.guest.send('milestone', { kind: 'ending', day: 2, t: 3.5, route: 'heli' });
  assert.equal((await p.hostIn.next('race_milestone', (m) => m.kind === 'ending')).route, 'heli');
  const partial = await p.guestIn.next('race_result');
  assert.equal(partial.final, false);
  assert.equal(partial.winner, null, 'no winner while the rival still plays');

  p.host.send('milestone', { kind: 'ending', day: 1, t: 3.0, route: 'gate' });
  const result = await p.guestIn.next('race_result', (m) => m.final);
  assert.equal(result.winner, p.host.sessionId);
  const by = Object.fromEntries(result.players.map((r) => [r.name, r]));
  assert.deepEqual([by.ann.outcome, by.ann.route, by.ann.day, by.ann.t], ['escaped', 'gate', 1, 3.0]);
  assert.deepEqual([by.bob.outcome, by.bob.route, by.bob.day, by.bob.t], ['escaped', 'heli', 2, 3.5]);
  p.host.send('milestone', { kind: 'death', day: 1, t: 3.2 });
  assert.match((await p.hostIn.next('race_refused')).why, /no race/);

  // Again: a new race with a new seed once both are ready.
  const [again] = await startRace(p, 5);
  assert.deepEqual([again.race, again.seed], [2, 5]);
  p.host.send('milestone', { kind: 'death', day: 5, t: 0.5 });
  p.guest.send('milestone', { kind: 'death', day: 5, t: 1 });
  const lost = await p.hostIn.next('race_result', (m) => m.final && m.race === 2);
  assert.equal(lost.winner, null, 'nobody got out');
});

test('a drop-out is told to the rival, who plays on; a rejoin gets the result so far', { timeout: 20000 }, async (t) => {
  // The seat is kept long enough for the rejoin below on a slow machine; its expiry is no part of this.
  const p = await twoPlayers(t, { RACE_TIME_RATE: '10' }, 10000);
  await startRace(p);
  const token = p.guest.reconnectionToken;
  p.guest.leave(false); // the connection drops without a goodbye
  assert.equal((await p.hostIn.next('race_rival_left')).name, 'bob');
  p.host.send('milestone', { kind: 'day', day: 1, t: 1 });
  await sleep(300);
  assert.equal(p.hostIn.got.filter((e) => e.type === 'race_refused').length, 0, 'the host plays on');

  const back = await new Client(p.ws).reconnect(token);
  const backIn = inbox(back);
  const sofar = await backIn.next('race_result');
  assert.equal(sofar.final, false);
  assert.deepEqual(sofar.players.map((r) => [r.name, r.outcome]).sort(), [['ann', 'playing'], ['bob', 'left']]);
  back.send('milestone', { kind: 'day', day: 2, t: 2 });
  assert.match((await backIn.next('race_refused')).why, /over/);
  // Back in the room scene, its scene load stays its own: the rival's game goes on.
  back.send('load_scene', 3);
  await sleep(300);
  assert.equal(p.hostIn.got.filter((e) => e.type === 'load_scene').length, 0);

  p.host.send('milestone', { kind: 'ending', day: 1, t: 2, route: 'sewer' });
  const result = await backIn.next('race_result', (m) => m.final);
  assert.equal(result.winner, p.host.sessionId);
});
