// rooms.js -- the multiplayer rooms on the same HTTP server: the lobby, which pushes the room
// list, and the "captive" room, which carries a table of properties and relays messages.
// Rooms hold no synchronised state: clients see only messages, so any client of the engine can
// host or join one.
import { LobbyRoom, matchMaker, Room, Server, ServerError } from '@colyseus/core';
import { WebSocketTransport } from '@colyseus/ws-transport';
import { Race } from './race.js';

export const ROOM_TYPE = 'captive';
export const MAX_NAME_CHARS = 64;
export const MAX_PROPERTIES = 64;
export const MAX_PROPERTY_KEY_CHARS = 64;
export const MAX_PROPERTY_TEXT_CHARS = 256;
export const MAX_PLAYER_NAME_CHARS = 32;
export const MAX_TTL_MS = 60000;

// A client may send "keep_alive" now and then and gets it back at once: a browser answers the
// socket's own pings without telling the page, so only an answer the page sees shows that the
// service is still there. Clients that never send it (the engine's own) lose nothing.
export const KEEP_ALIVE = 'keep_alive';
export function answerKeepAlive(room) {
  room.onMessage(KEEP_ALIVE, (client, payload) => client.send(KEEP_ALIVE, payload ?? null));
}

// The built-in lobby, answering the keep-alive too. It outlives its last client: see openLobby.
export class CaptiveLobby extends LobbyRoom {
  async onCreate(options) {
    await super.onCreate(options);
    this.autoDispose = false;
    answerKeepAlive(this);
  }
}

// Each process opens its lobby as it starts. Created on the first join instead, every player
// arriving with that one (a restart brings them all back at once) waits behind its creation.
async function openLobby() {
  await matchMaker.createRoom('lobby', {});
}

// Error codes the room's own checks answer with (the engine's own codes sit below 4000).
export const ROOM_ERROR = { BAD_OPTIONS: 4400, NAME_TAKEN: 4409 };

function isScalar(v) {
  return v === null || typeof v === 'boolean' || (typeof v === 'number' && Number.isFinite(v)) ||
    (typeof v === 'string' && v.length <= MAX_PROPERTY_TEXT_CHARS);
}

// The create options, checked: a room from any client either matches this shape or is refused.
export function roomOptions(options) {
  const bad = (why) => new ServerError(ROOM_ERROR.BAD_OPTIONS, `bad room options: ${why}`);
  if (options === null || typeof options !== 'object') throw bad('not an object');
  const name = options.name ?? '';
  if (typeof name !== 'string' || name.length > MAX_NAME_CHARS) throw bad(`"name" must be text of at most ${MAX_NAME_CHARS} characters`);
  const maxPlayers = options.maxPlayers ?? 2;
  if (!Number.isInteger(maxPlayers) || maxPlayers < 1 || maxPlayers > 2) throw bad('"maxPlayers" must be 1 or 2');
  const properties = options.properties ?? {};
  if (properties === null || typeof properties !== 'object' || Array.isArray(properties)) throw bad('"properties" must be an object');
  const keys = Object.keys(properties);
  if (keys.length > MAX_PROPERTIES) throw bad(`more than ${MAX_PROPERTIES} properties`);
  for (const k of keys) {
    if (k.length > MAX_PROPERTY_KEY_CHARS) throw bad(`property name longer than ${MAX_PROPERTY_KEY_CHARS} characters`);
    if (!isScalar(properties[k])) throw bad(`property "${k}" must be a boolean, a number or a short text`);
  }
  const lobbyProperties = options.lobbyProperties ?? [];
  if (!Array.isArray(lobbyProperties) || lobbyProperties.some((k) => typeof k !== 'string') || lobbyProperties.length > MAX_PROPERTIES) {
    throw bad('"lobbyProperties" must be a list of property names');
  }
  const ttl = (key) => {
    const v = options[key] ?? 1000;
    if (!Number.isInteger(v) || v < 0 || v > MAX_TTL_MS) throw bad(`"${key}" must be whole milliseconds from 0 to ${MAX_TTL_MS}`);
    return v;
  };
  const flag = (key) => {
    const v = options[key] ?? true;
    if (typeof v !== 'boolean') throw bad(`"${key}" must be true or false`);
    return v;
  };
  return { name, maxPlayers, properties: { ...properties }, lobbyProperties: [...new Set(lobbyProperties)], open: flag('open'), visible: flag('visible'), playerTtlMs: ttl('playerTtlMs'), emptyRoomTtlMs: ttl('emptyRoomTtlMs') };
}

// What the lobby lists of a room: its name, whether it takes players and the listed properties.
export function listedMetadata(opts) {
  const properties = {};
  for (const k of opts.lobbyProperties) if (Object.hasOwn(opts.properties, k)) properties[k] = opts.properties[k];
  return { name: opts.name, open: opts.open, visible: opts.visible, properties };
}

// A room's options also set how long a dropped player keeps the seat ("playerTtlMs") and an
// empty room lives ("emptyRoomTtlMs"), 1000 ms unless given.
export class CaptiveRoom extends Room {
  async onCreate(options) {
    const opts = roomOptions(options);
    if (opts.name !== '') {
      const same = await matchMaker.query({ name: ROOM_TYPE });
      if (same.some((r) => r.roomId !== this.roomId && r.metadata?.name === opts.name)) {
        throw new ServerError(ROOM_ERROR.NAME_TAKEN, `a room named "${opts.name}" exists`);
      }
    }
    this.opts = opts;
    this.maxClients = opts.maxPlayers;
    this.autoDispose = false; // the empty-room time-to-live below decides instead
    this.sceneIndex = null;
    this.players = new Map(); // sessionId -> name
    await this.setMetadata(listedMetadata(opts));
    if (!opts.visible) await this.setPrivate(true);
    if (!opts.open) await this.lock();
    // The creator holds a seat reservation; if it never joins, the room goes like an empty one.
    this.scheduleEmptyDispose(this.seatReservationTime * 1000 + opts.emptyRoomTtlMs);

    // One scene for the whole room: the sender loads it itself, the others follow, and a
    // player who joins later gets it on joining.
    this.onMessage('load_scene', (client, index) => {
      if (index !== null && typeof index === 'object') return this.race.start(client, index);
      if (!Number.isInteger(index) || index < 0 || index > 1000) return;
      // A player back in the room mid-race loads the room scene alone: the rival plays on.
      if (this.race.running()) return;
      this.sceneIndex = index;
      this.broadcast('load_scene', index, { except: client });
    });
    this.setUpRace();
    answerKeepAlive(this);
    // Anything else is relayed to the other players as it came.
    this.onMessage('*', (client, type, message) => {
      this.broadcast(type, message, { except: client });
    });
  }

  onJoin(client, options) {
    this.cancelEmptyDispose();
    const raw = options?.playerName;
    const name = typeof raw === 'string' ? raw.slice(0, MAX_PLAYER_NAME_CHARS) : '';
    this.players.set(client.sessionId, name);
    client.send('room', { name: this.opts.name, properties: this.opts.properties });
    if (this.sceneIndex !== null) client.send('load_scene', this.sceneIndex);
    this.sendPlayers();
    this.race.joined(client.sessionId);
  }

  async onLeave(client, consented) {
    if (!consented) {
      this.race.dropped(client.sessionId);
      try {
        const back = await this.allowReconnection(client, this.opts.playerTtlMs / 1000);
        this.sendPlayers();
        this.race.rejoined(back);
        return;
      } catch {
        // the seat's time ran out
      }
    }
    this.players.delete(client.sessionId);
    this.sendPlayers();
    this.race.left(client.sessionId);
    if (this.clients.length === 0) this.scheduleEmptyDispose(this.opts.emptyRoomTtlMs);
  }

  onDispose() {
    this.cancelEmptyDispose();
  }

  // The race's messages; each handler checks its sender and answers a refusal with "race_refused".
  setUpRace() {
    this.race = new Race(this, { timeRate: CaptiveRoom.raceTimeRate });
    this.onMessage('ready', (client, m) => this.race.setReady(client, m));
    this.onMessage('race_setup', (client, m) => this.race.setup(client, m));
    this.onMessage('milestone', (client, m) => this.race.milestone(client, m));
    this.raceLog = (what, why, sessionId) => CaptiveRoom.log?.warn?.('race message refused', { room: this.roomId, what, why, sessionId });
  }

  playerName(sessionId) {
    return this.players.get(sessionId) ?? '';
  }

  sendPlayers() {
    const list = [...this.players].map(([sessionId, name]) => ({ sessionId, name }));
    this.broadcast('players', list);
  }

  scheduleEmptyDispose(ms) {
    this.cancelEmptyDispose();
    this.emptyTimer = this.clock.setTimeout(() => {
      if (this.clients.length === 0 && Object.keys(this.reservedSeats).length === 0) this.disconnect();
      else if (this.clients.length === 0) this.scheduleEmptyDispose(this.opts.emptyRoomTtlMs);
    }, ms);
  }

  cancelEmptyDispose() {
    this.emptyTimer?.clear();
    this.emptyTimer = undefined;
  }
}

// Attaches the rooms to `httpServer`. With `redisUrl` the room list and the routing of joins are
// shared with every other process on the same Redis.
export async function createRooms(httpServer, { redisUrl = '', publicAddress = '', raceTimeRate = 1, log }) {
  CaptiveRoom.raceTimeRate = raceTimeRate;
  CaptiveRoom.log = log;
  let presence;
  let driver;
  if (redisUrl) {
    const { RedisPresence } = await import('@colyseus/redis-presence');
    const { RedisDriver } = await import('@colyseus/redis-driver');
    presence = new RedisPresence(redisUrl);
    driver = new RedisDriver(redisUrl);
  }
  // A game answers no ping while it loads a scene on its main thread, seconds on a slow phone:
  // a client is dropped only after 15 to 20 s without an answer, not the transport's 6 to 9 s.
  const rooms = new Server({
    transport: new WebSocketTransport({ server: httpServer, maxPayload: 4096, pingInterval: 5000, pingMaxRetries: 3 }),
    presence,
    driver,
    publicAddress: publicAddress || undefined,
    greet: false,
    gracefullyShutdown: false,
    logger: quietLogger(log),
  });
  // With several processes each has a lobby: a client gets the one with the fewest clients, so
  // the lobby's sockets spread over the processes instead of all going to the first lobby made.
  rooms.define('lobby', CaptiveLobby).sortBy({ clients: 1 });
  rooms.define(ROOM_TYPE, CaptiveRoom).enableRealtimeListing();
  return {
    server: rooms,
    // The engine's own start-up (process registration); the HTTP server listens elsewhere.
    async accept(port) {
      rooms.port = port;
      await matchMaker.accept();
      await openLobby();
    },
    async close() {
      await rooms.gracefullyShutdown(false);
    },
  };
}

// The engine's console output goes to the service's JSON log.
function quietLogger(log) {
  const line = (level) => (...args) => {
    if (log?.enabled?.(level)) log[level]('rooms', { detail: args.map(String).join(' ') });
  };
  return { debug: line('debug'), info: line('debug'), warn: line('warn'), error: line('error'), log: line('debug'), trace: line('debug') };
}
