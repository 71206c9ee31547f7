#!/usr/bin/env node
// A static file server for the staged web build, with nothing but Node itself:
//   node webapp/serve.mjs --host 127.0.0.1 --port 8080 --root build-web/www
// (WEB_HOST and WEB_PORT in the environment too; --port 0 picks a free port). Responses are
// compressed (brotli when accepted, else gzip), taken from a stage's .br/.gz siblings when
// they are current, else compressed once and kept in memory. Every response revalidates by
// ETag, since the build's file names carry no hash.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';

export const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
};
// Already compressed formats gain nothing from another pass.
const INCOMPRESSIBLE = new Set(['.png', '.jpg', '.ico', '.br', '.gz']);
const MIN_COMPRESS = 1024;

function parseArgs(argv, env) {
  const opts = { host: env.WEB_HOST || '127.0.0.1', port: Number(env.WEB_PORT || 8080), root: 'build-web/www', quiet: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--host') opts.host = value();
    else if (a === '--port') opts.port = Number(value());
    else if (a === '--root') opts.root = value();
    else if (a === '--quiet') opts.quiet = true;
    else if (a === '--help') { opts.help = true; }
    else throw new Error(`unknown option ${a}`);
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('--port must be 0..65535');
  return opts;
}

// Picks the encoding from Accept-Encoding, honouring q=0.
export function chooseEncoding(header) {
  const accepted = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q=([0-9.]+)\s*$/.exec(p);
      if (m) q = Number(m[1]);
    }
    accepted.set(name, q);
  }
  const ok = (name) => (accepted.has(name) ? accepted.get(name) > 0 : accepted.has('*') && accepted.get('*') > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

// Maps a request path into the root; null for anything that would leave it.
export function resolveInRoot(root, urlPath) {
  let decoded;
  try { decoded = decodeURIComponent(urlPath); } catch { return null; }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const full = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  return full;
}

export function createServer({ root, quiet = false, log = console.log }) {
  const realRoot = fs.realpathSync(path.resolve(root));
  const cache = new Map();          // path + encoding -> {stamp, body, etag}

  function load(file, stat, encoding) {
    const stamp = `${stat.size}-${stat.mtimeMs}`;
    const key = `${file}|${encoding || 'identity'}`;
    const hit = cache.get(key);
    if (hit && hit.stamp === stamp) return hit;
    let body = null;
    if (encoding) {
      const sibling = file + (encoding === 'br' ? '.br' : '.gz');
      try {
        const s = fs.statSync(sibling);
        if (s.isFile() && s.mtimeMs >= stat.mtimeMs) body = fs.readFileSync(sibling);
      } catch { /* no precompressed copy */ }
      if (!body) {
        const raw = fs.readFileSync(file);
        body = encoding === 'br'
          ? zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 6, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } })
          : zlib.gzipSync(raw, { level: 6 });
      }
    } else {
      body = fs.readFileSync(file);
    }
    const etag = `"${crypto.createHash('sha1').update(body).digest('base64url').slice(0, 22)}${encoding ? '-' + encoding : ''}"`;
    const entry = { stamp, body, etag };
    cache.set(key, entry);
    return entry;
  }

  return http.createServer((req, res) => {
    const started = process.hrtime.bigint();
    let status = 500, sent = 0;
    res.on('finish', () => {
      if (quiet) return;
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      const enc = res.getHeader('Content-Encoding') || '-';
      log(`${new Date().toISOString()} ${req.socket.remoteAddress} ${req.method} ${req.url} ${status} ${sent} ${enc} ${ms.toFixed(1)}ms`);
    });
    const finish = (code, headers, body) => {
      status = code;
      res.writeHead(code, headers);
      if (body && req.method !== 'HEAD') { sent = body.length; res.end(body); } else res.end();
    };
    const plain = (code, text) => finish(code, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), 'Cache-Control': 'no-store' }, Buffer.from(text));

    if (req.method !== 'GET' && req.method !== 'HEAD') {
      return finish(405, { Allow: 'GET, HEAD', 'Content-Length': 0 });
    }
    const urlPath = (req.url || '/').split('?')[0].split('#')[0];
    let file = resolveInRoot(realRoot, urlPath);
    if (!file) return plain(404, 'not found\n');
    try {
      let stat = fs.statSync(file);
      if (stat.isDirectory()) {
        file = path.join(file, 'index.html');
        stat = fs.statSync(file);
      }
      // A link inside the root must not lead out of it either.
      const real = fs.realpathSync(file);
      if (real !== realRoot && !real.startsWith(realRoot + path.sep)) return plain(404, 'not found\n');
      if (!stat.isFile()) return plain(404, 'not found\n');
      const ext = path.extname(file).toLowerCase();
      const compressible = !INCOMPRESSIBLE.has(ext) && stat.size >= MIN_COMPRESS;
      const encoding = compressible ? chooseEncoding(req.headers['accept-encoding']) : null;
      const entry = load(file, stat, encoding);
      const headers = {
        'Content-Type': MIME[ext] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: entry.etag,
        'Last-Modified': new Date(stat.mtimeMs).toUTCString(),
        'X-Content-Type-Options': 'nosniff',
      };
      if (compressible) headers.Vary = 'Accept-Encoding';
      if (encoding) headers['Content-Encoding'] = encoding;
      const inm = req.headers['if-none-match'];
      if (inm && inm.split(',').map((s) => s.trim().replace(/^W\//, '')).includes(entry.etag)) {
        return finish(304, headers);
      }
      headers['Content-Length'] = entry.body.length;
      return finish(200, headers, entry.body);
    } catch (err) {
      if (err.code === 'ENOENT' || err.code === 'ENOTDIR' || err.code === 'EACCES') return plain(404, 'not found\n');
      return plain(500, 'server error\n');
    }
  });
}

function main() {
  let opts;
  try { opts = parseArgs(process.argv.slice(2), process.env); } catch (err) {
    console.error(`serve: ${err.message}`);
    process.exit(2);
  }
  if (opts.help) {
    console.log('usage: node webapp/serve.mjs [--host H] [--port P] [--root DIR] [--quiet]  (env WEB_HOST, WEB_PORT)');
    return;
  }
  if (!fs.existsSync(path.join(opts.root, 'index.html'))) {
    console.error(`serve: ${opts.root} has no index.html: stage the web build first (make web)`);
    process.exit(2);
  }
  const server = createServer(opts);
  server.on('error', (err) => { console.error(`serve: ${err.message}`); process.exit(1); });
  server.listen(opts.port, opts.host, () => {
    const { address, port } = server.address();
    const host = address.includes(':') ? `[${address}]` : address;
    console.log(`serving ${path.resolve(opts.root)} on http://${host}:${port}/`);
  });
  const stop = () => { server.close(() => process.exit(0)); server.closeAllConnections(); };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) main();
