// race.js -- a room's race: both players ready, the host's start with one seed, each player's
// milestones checked and passed to the rival, and the result the service alone decides.
// Game time is each player's own; the service only checks it is plausible for the wall time
// since the start, so a forged "escaped in 3 seconds" is refused rather than believed.

export const MODES = { Classic: 1, Nightmare: 2 }; // the mode's game scene
export const DIFFICULTIES = ['Practice', 'Easy', 'Normal', 'Hard', 'Extreme', 'Ghost', 'Nightmare'];
export const ROUTES = ['gate', 'heli', 'sewer'];
export const MILESTONES = ['day', 'captured', 'ending', 'death'];
// Game seconds a milestone may run ahead of the wall clock (start-up, frame jitter).
export const TIME_SLACK_S = 2;
const MAX_SEED = 2 ** 31 - 1;

export class Race {
  // `room` sends and broadcasts; `timeRate` is how many game seconds one wall second may hold
  // (1 for players; a test's headless game runs many times faster than real time).
  constructor(room, { timeRate = 1, now = () => Date.now() } = {}) {
    this.room = room;
    this.timeRate = timeRate;
    this.now = now;
    this.hostId = null;
    this.mode = 'Classic';
    this.difficulty = 'Practice';
    this.ready = new Map(); // sessionId -> bool
    this.current = null; // the race being run or last run
    this.count = 0;
  }

  // --- the room scene ------------------------------------------------------------------------

  joined(sessionId) {
    if (this.hostId === null) this.hostId = sessionId;
    this.ready.set(sessionId, false);
    this.sendRoom();
  }

  // A player gone for good; the host's seat passes to whoever is left.
  left(sessionId) {
    this.ready.delete(sessionId);
    if (this.hostId === sessionId) this.hostId = this.ready.keys().next().value ?? null;
    this.dropped(sessionId);
    this.sendRoom();
  }

  // A player's connection dropped (they may come back within the seat's time): out of a race
  // that runs, and the rival is told.
  dropped(sessionId) {
    const r = this.current?.racers.get(sessionId);
    if (!this.running() || !r || r.outcome !== 'playing') return;
    r.outcome = 'left';
    this.room.broadcast('race_rival_left', { sessionId, name: r.name });
    this.sendResult();
  }

  // Back within the seat's time: the room as it is and the race's result so far.
  rejoined(client) {
    this.sendRoom(client);
    if (this.current) client.send('race_result', this.result());
  }

  setReady(client, message) {
    if (this.running()) return this.refuse(client, 'ready', 'a race is running');
    if (typeof message?.ready !== 'boolean') return this.refuse(client, 'ready', '"ready" must be true or false');
    this.ready.set(client.sessionId, message.ready);
    this.sendRoom();
  }

  setup(client, message) {
    if (client.sessionId !== this.hostId) return this.refuse(client, 'race_setup', 'only the host picks the race');
    if (this.running()) return this.refuse(client, 'race_setup', 'a race is running');
    if (!Object.hasOwn(MODES, message?.mode)) return this.refuse(client, 'race_setup', 'unknown mode');
    if (!DIFFICULTIES.includes(message?.difficulty)) return this.refuse(client, 'race_setup', 'unknown difficulty');
    this.mode = message.mode;
    this.difficulty = message.difficulty;
    this.sendRoom();
  }

  // The host's start: one message with the scene, the mode, the difficulty and the seed, to
  // every player, the host included, so both load the same game at about the same moment.
  start(client, message) {
    const no = (why) => this.refuse(client, 'load_scene', why);
    if (client.sessionId !== this.hostId) return no('only the host starts the race');
    if (this.running()) return no('a race is running');
    if (this.ready.size !== 2 || [...this.ready.values()].some((r) => !r)) return no('both players must be ready');
    const { scene, mode, difficulty, seed } = message;
    if (!Object.hasOwn(MODES, mode) || scene !== MODES[mode]) return no('the scene must be the mode\'s game scene');
    if (!DIFFICULTIES.includes(difficulty)) return no('unknown difficulty');
    if (!Number.isInteger(seed) || seed < 0 || seed > MAX_SEED) return no(`the seed must be a whole number from 0 to ${MAX_SEED}`);
    this.mode = mode;
    this.difficulty = difficulty;
    const racers = new Map();
    for (const sessionId of this.ready.keys()) {
      racers.set(sessionId, { sessionId, name: this.room.playerName(sessionId), outcome: 'playing', day: 1, t: 0, route: null });
      this.ready.set(sessionId, false);
    }
    this.current = { id: ++this.count, scene, mode, difficulty, seed, startedAt: this.now(), racers };
    this.room.broadcast('load_scene', { scene, mode, difficulty, seed, race: this.current.id });
    this.sendRoom();
  }

  // --- during the race -------------------------------------------------------------------------

  milestone(client, message) {
    const no = (why) => this.refuse(client, 'milestone', why);
    const r = this.current?.racers.get(client.sessionId);
    if (!this.running() || !r) return no('no race is running for this player');
    if (r.outcome !== 'playing') return no('this player\'s race is over');
    const { kind, day, t, route } = message ?? {};
    if (!MILESTONES.includes(kind)) return no('unknown milestone');
    if (typeof t !== 'number' || !Number.isFinite(t)) return no('"t" must be the game time in seconds');
    if (t < 0 || t < r.t) return no('the game time is before the race began or before the last milestone');
    const elapsed = (this.now() - this.current.startedAt) / 1000;
    if (t > elapsed * this.timeRate + TIME_SLACK_S) return no('the game time is in the future');
    if (!Number.isInteger(day) || day < r.day || day > 6) return no('"day" must be the day, from the last one to 6');
    if (kind === 'ending' && !ROUTES.includes(route)) return no('an ending needs its route');
    r.t = t;
    r.day = day;
    if (kind === 'ending') {
      r.outcome = 'escaped';
      r.route = route;
    } else if (kind === 'death') {
      r.outcome = 'caught';
    }
    this.room.broadcast('race_milestone', { sessionId: r.sessionId, name: r.name, kind, day, t, route: r.route }, { except: client });
    if (r.outcome !== 'playing') this.sendResult();
  }

  running() {
    return this.current !== null && [...this.current.racers.values()].some((r) => r.outcome === 'playing');
  }

  // The fastest escape in game time wins; nobody wins when nobody got out.
  result() {
    const players = [...this.current.racers.values()].map((r) => ({ ...r }));
    const escaped = players.filter((r) => r.outcome === 'escaped').sort((a, b) => a.t - b.t);
    const final = !this.running();
    let winner = null;
    if (final && escaped.length > 0 && !(escaped.length > 1 && escaped[0].t === escaped[1].t)) winner = escaped[0].sessionId;
    return { race: this.current.id, seed: this.current.seed, mode: this.current.mode, difficulty: this.current.difficulty, final, winner, players };
  }

  sendResult() {
    this.room.broadcast('race_result', this.result());
  }

  sendRoom(client) {
    const state = {
      host: this.hostId,
      mode: this.mode,
      difficulty: this.difficulty,
      running: this.running(),
      ready: [...this.ready].map(([sessionId, ready]) => ({ sessionId, ready })),
    };
    if (client) client.send('race_room', state);
    else this.room.broadcast('race_room', state);
  }

  refuse(client, what, why) {
    client.send('race_refused', { what, why });
    this.room.raceLog?.(what, why, client.sessionId);
  }
}
