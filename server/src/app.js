// app.js -- the HTTP service: news, the feedback form, the alert record and a health check.
import http from 'node:http';
import { loadAlertRecord, tokenMatches } from './alert.js';
import { FeedbackStore } from './feedbackStore.js';
import { field, FormError, parseForm } from './form.js';
import { loadNewsContent, newsDocument } from './news.js';
import { RateLimiter } from './rateLimiter.js';
import { createRooms } from './rooms.js';

export const FEEDBACK_FIELD = 'entry.2107212114';
export const MAINTENANCE_TEXT = 'Maintainence Break.';
const ALERT_PATH = '/mobile-api/lumo/get_alert_type_info.php';

const VIEW_FORM = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Captive: feedback</title>
<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;background:#111;color:#eee}
textarea{width:100%;height:12em;font-size:1em}button{font-size:1.1em;padding:.4em 1.2em;margin-top:.6em}</style></head>
<body><h1>Tell us what you think</h1>
<form method="post" action="formResponse">
<label for="m">Your message</label><br>
<textarea id="m" name="${FEEDBACK_FIELD}" required></textarea><br>
<button type="submit">Send</button>
</form></body></html>
`;

const THANKS = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Captive: feedback</title></head>
<body><p>Your response has been recorded. Thank you!</p></body></html>
`;

class HttpError extends Error {
  constructor(status, message, headers = {}) {
    super(message);
    this.status = status;
    this.headers = headers;
  }
}

// The browser build of the game reads these answers from another origin (the page's server).
const CORS = { 'Access-Control-Allow-Origin': '*' };

function send(res, status, type, body, headers = {}) {
  res.writeHead(status, { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body), ...CORS, ...headers });
  res.end(body);
}

// The whole body, refused with 413 past `limit` bytes (the connection is closed after the answer).
function readBody(req, limit) {
  const declared = Number(req.headers['content-length']);
  if (declared > limit) return Promise.reject(new HttpError(413, 'body too large'));
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) {
        reject(new HttpError(413, 'body too large'));
        req.pause();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function readForm(body) {
  try {
    return parseForm(body);
  } catch (e) {
    if (e instanceof FormError) throw new HttpError(400, `malformed form: ${e.message}`);
    throw e;
  }
}

// Builds the service from its settings; throws ContentError on bad content before listening.
export function createService(config, log) {
  const news = loadNewsContent(config.newsFile, config.publicUrl);
  const alertRecord = loadAlertRecord(config.alertFile);
  const store = new FeedbackStore(config.dataDir, { sync: config.feedbackSync });
  const limiter = new RateLimiter(config.feedbackRateLimit, config.feedbackRateWindowSeconds * 1000);
  const logRequests = log.enabled('info');
  const maintenanceBody = Buffer.from(MAINTENANCE_TEXT);

  async function handle(req, res, url) {
    const route = url.pathname;
    const method = req.method;
    if (method === 'OPTIONS') {
      req.resume();
      res.writeHead(204, { ...CORS, 'Access-Control-Allow-Methods': 'GET, POST', 'Access-Control-Allow-Headers': 'Content-Type', 'Access-Control-Max-Age': '86400' });
      return res.end();
    }
    if (route === '/news') {
      if (method !== 'POST' && method !== 'GET') throw new HttpError(405, 'POST or GET');
      // The body is an empty form: drain it without reading it.
      req.resume();
      if (config.maintenance) return send(res, 200, 'text/plain; charset=utf-8', maintenanceBody);
      return send(res, 200, 'application/json; charset=utf-8', newsDocument(news, url.searchParams.get('lang')));
    }
    if (route === '/feedback/viewform') {
      if (method !== 'GET') throw new HttpError(405, 'GET');
      return send(res, 200, 'text/html; charset=utf-8', VIEW_FORM);
    }
    if (route === '/feedback/formResponse') {
      if (method !== 'POST') throw new HttpError(405, 'POST');
      const fields = readForm(await readBody(req, config.maxBodyBytes));
      const message = field(fields, FEEDBACK_FIELD);
      if (message === undefined || message.trim() === '') throw new HttpError(400, `no "${FEEDBACK_FIELD}" text`);
      if ([...message].length > config.feedbackMaxChars) throw new HttpError(413, 'message too long');
      if (!limiter.take(req.socket.remoteAddress ?? '')) {
        throw new HttpError(429, 'too many messages', { 'Retry-After': String(config.feedbackRateWindowSeconds) });
      }
      const id = store.add(message);
      if (logRequests) log.info('feedback stored', { id, chars: message.length });
      return send(res, 200, 'text/html; charset=utf-8', THANKS);
    }
    if (route === ALERT_PATH) {
      if (method !== 'POST') throw new HttpError(405, 'POST');
      const fields = readForm(await readBody(req, config.maxBodyBytes));
      if (!tokenMatches(config.alertToken, field(fields, 'a'))) {
        log.warn('alert request refused', { address: req.socket.remoteAddress });
        throw new HttpError(403, 'forbidden');
      }
      return send(res, 200, 'application/json; charset=utf-8', alertRecord);
    }
    if (route === '/health') {
      return send(res, 200, 'application/json; charset=utf-8', JSON.stringify({ ok: true, service: 'captive' }));
    }
    throw new HttpError(404, 'not found');
  }
  let rooms = null;

  const server = http.createServer((req, res) => {
    const started = process.hrtime.bigint();
    let url;
    try {
      url = new URL(req.url, 'http://service');
    } catch {
      url = new URL('http://service/');
    }
    handle(req, res, url)
      .catch((e) => {
        const status = e instanceof HttpError ? e.status : 500;
        if (status === 500) log.error('request failed', { path: url.pathname, error: String(e?.stack || e) });
        const headers = { ...(e.headers || {}) };
        if (status === 413) headers.Connection = 'close';
        if (!res.headersSent) send(res, status, 'text/plain; charset=utf-8', status === 500 ? 'internal error' : e.message, headers);
        else res.destroy();
      })
      .finally(() => {
        // News is polled every few seconds by every running game: its lines are debug detail.
        const level = url.pathname === '/news' && res.statusCode === 200 ? 'debug' : 'info';
        if (log.enabled(level)) {
          const ms = Number(process.hrtime.bigint() - started) / 1e6;
          log[level]('request', { method: req.method, path: url.pathname, status: res.statusCode, ms: Math.round(ms * 100) / 100 });
        }
      });
  });
  server.keepAliveTimeout = 5000;
  server.headersTimeout = 10000;
  server.requestTimeout = 15000;

  return {
    server,
    store,
    news,
    get rooms() {
      return rooms;
    },
    async listen() {
      if (config.rooms) rooms = await createRooms(server, { redisUrl: config.redisUrl, publicAddress: config.roomsPublicAddress, raceTimeRate: config.raceTimeRate, log });
      const address = await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(config.port, config.host, () => {
          server.off('error', reject);
          resolve(server.address());
        });
      });
      if (rooms) await rooms.accept(address.port);
      return address;
    },
    async close() {
      if (rooms) await rooms.close();
      await new Promise((resolve) => {
        server.close(() => {
          store.close();
          resolve();
        });
        server.closeAllConnections();
      });
    },
  };
}
