// config.js -- the service's settings, read from the environment once at start.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SERVER_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

export class ConfigError extends Error {}

function int(env, name, def, min, max) {
  const raw = env[name];
  if (raw === undefined || raw === '') return def;
  const n = Number(raw);
  if (!Number.isInteger(n) || n < min || n > max) {
    throw new ConfigError(`${name} must be a whole number from ${min} to ${max}, not "${raw}"`);
  }
  return n;
}

function flag(env, name) {
  const raw = (env[name] ?? '').toLowerCase();
  return raw === '1' || raw === 'true' || raw === 'yes' || raw === 'on';
}

export function loadConfig(env = process.env) {
  const host = env.HOST || '127.0.0.1';
  const port = int(env, 'PORT', 2567, 0, 65535);
  const token = env.ALERT_TOKEN ?? '';
  if (token !== '' && !/^[0-9a-f]{40}$/.test(token)) {
    // Never echo the value: it is a secret even when malformed.
    throw new ConfigError('ALERT_TOKEN must be 40 lowercase hexadecimal characters');
  }
  const level = env.LOG_LEVEL || 'info';
  if (!['debug', 'info', 'warn', 'error'].includes(level)) {
    throw new ConfigError(`LOG_LEVEL must be debug, info, warn or error, not "${level}"`);
  }
  return {
    host,
    port,
    dataDir: path.resolve(env.DATA_DIR || path.join(SERVER_ROOT, 'data')),
    newsFile: path.resolve(env.NEWS_FILE || path.join(SERVER_ROOT, 'content', 'news.json')),
    alertFile: path.resolve(env.ALERT_FILE || path.join(SERVER_ROOT, 'content', 'alert.json')),
    // Where relative links in the content point (the address players reach the service at).
    publicUrl: (env.PUBLIC_URL || `http://${host.includes(':') ? `[${host}]` : host}:${port}`).replace(/\/+$/, ''),
    alertToken: token,
    maintenance: flag(env, 'MAINTENANCE'),
    logLevel: level,
    maxBodyBytes: int(env, 'MAX_BODY_BYTES', 16384, 256, 1 << 24),
    feedbackMaxChars: int(env, 'FEEDBACK_MAX_CHARS', 4000, 1, 1 << 20),
    // Messages one address may send per window; 0 turns the limit off.
    feedbackRateLimit: int(env, 'FEEDBACK_RATE_LIMIT', 5, 0, 1 << 30),
    feedbackRateWindowSeconds: int(env, 'FEEDBACK_RATE_WINDOW_SECONDS', 60, 1, 86400),
    // "full" makes every stored message survive a power cut too, at an fsync per message.
    feedbackSync: (env.FEEDBACK_SYNC || 'normal').toLowerCase() === 'full' ? 'full' : 'normal',
    // The multiplayer rooms (on unless ROOMS=off); REDIS_URL shares them with other processes.
    rooms: (env.ROOMS ?? '').toLowerCase() !== 'off',
    redisUrl: env.REDIS_URL ?? '',
    // host:port clients reach this process at, when a room here is joined through another one.
    roomsPublicAddress: env.ROOMS_PUBLIC_ADDRESS ?? '',
    // Game seconds a race's milestone may count per wall second (tests' headless games run faster).
    raceTimeRate: int(env, 'RACE_TIME_RATE', 1, 1, 100000),
  };
}
