// webapp/serve.mjs over real HTTP: types, compression, revalidation, and nothing outside its root.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { startServer } from './lib.mjs';

let dir, root, server;
const wasm = Buffer.alloc(64 * 1024, 'wasm bytes compress well ');
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'captive-serve-'));
  root = path.join(dir, 'www');
  fs.mkdirSync(path.join(root, 'icons'), { recursive: true });
  fs.mkdirSync(path.join(dir, 'outside'));
  fs.writeFileSync(path.join(dir, 'outside', 'secret.txt'), 'secret');
  fs.writeFileSync(path.join(dir, 'www-other.txt'), 'a sibling whose name starts like the root');
  fs.symlinkSync(path.join(dir, 'outside'), path.join(root, 'link'));
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>t</title>' + ' '.repeat(2000));
  fs.writeFileSync(path.join(root, 'captive.wasm'), wasm);
  fs.writeFileSync(path.join(root, 'manifest.webmanifest'), '{}');
  fs.writeFileSync(path.join(root, 'icons', 'icon.png'), Buffer.alloc(4096, 7));
  // A current precompressed copy is served as it is; a stale one is not.
  fs.writeFileSync(path.join(root, 'fresh.data'), Buffer.alloc(8192, 1));
  fs.writeFileSync(path.join(root, 'fresh.data.br'), zlib.brotliCompressSync(Buffer.from('from the .br copy')));
  fs.writeFileSync(path.join(root, 'stale.data'), Buffer.alloc(8192, 2));
  fs.writeFileSync(path.join(root, 'stale.data.br'), zlib.brotliCompressSync(Buffer.from('old')));
  const past = new Date(Date.now() - 3600e3);
  fs.utimesSync(path.join(root, 'stale.data.br'), past, past);
  server = await startServer(root);
});
after(async () => {
  await server?.stop();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A raw request: the path goes out exactly as written (no client-side normalising).
function get(rawPath, headers = {}, method = 'GET') {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = http.request({ hostname, port, path: rawPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}
const decode = (r) => (r.headers['content-encoding'] === 'br' ? zlib.brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(r.body) : r.body);

test('content types, the page at the root, 404 and 405', async () => {
  const cases = [
    ['/', 200, 'text/html; charset=utf-8'],
    ['/index.html?trace=1', 200, 'text/html; charset=utf-8'],
    ['/captive.wasm', 200, 'application/wasm'],
    ['/manifest.webmanifest', 200, 'application/manifest+json; charset=utf-8'],
    ['/icons/icon.png', 200, 'image/png'],
    ['/nothing.js', 404, 'text/plain; charset=utf-8'],
  ];
  for (const [p, status, type] of cases) {
    const r = await get(p);
    assert.equal(r.status, status, p);
    assert.equal(r.headers['content-type'], type, p);
  }
  assert.equal((await get('/', {}, 'POST')).status, 405);
  const head = await get('/captive.wasm', {}, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(Number(head.headers['content-length']), wasm.length);
});

test('compression follows Accept-Encoding and the bytes survive it', async () => {
  const cases = [
    ['br, gzip', 'br'],
    ['gzip, deflate', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['identity', undefined],
    ['', undefined],
  ];
  for (const [accept, encoding] of cases) {
    const r = await get('/captive.wasm', accept ? { 'Accept-Encoding': accept } : {});
    assert.equal(r.headers['content-encoding'], encoding, accept);
    assert.equal(Number(r.headers['content-length']), r.body.length, accept);
    assert.ok(decode(r).equals(wasm), accept);
    assert.equal(r.headers.vary, 'Accept-Encoding');
    if (encoding) assert.ok(r.body.length < wasm.length / 10, `${accept}: ${r.body.length} bytes`);
  }
  // PNG is compressed already.
  assert.equal((await get('/icons/icon.png', { 'Accept-Encoding': 'br' })).headers['content-encoding'], undefined);
  assert.equal(decode(await get('/fresh.data', { 'Accept-Encoding': 'br' })).toString(), 'from the .br copy');
  assert.ok(decode(await get('/stale.data', { 'Accept-Encoding': 'br' })).equals(Buffer.alloc(8192, 2)));
});

test('an ETag revalidates to 304 per encoding, and changes with the file', async () => {
  const first = await get('/captive.wasm', { 'Accept-Encoding': 'gzip' });
  const etag = first.headers.etag;
  assert.match(etag, /^".+"$/);
  assert.equal(first.headers['cache-control'], 'no-cache');
  const again = await get('/captive.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const other = await get('/captive.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': etag });
  assert.equal(other.status, 200, 'the brotli body is another representation');
  fs.writeFileSync(path.join(root, 'captive.wasm'), Buffer.concat([wasm, Buffer.from('new build')]));
  const changed = await get('/captive.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': etag });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, etag);
  assert.match(decode(changed).toString('latin1'), /new build$/);
});

test('nothing outside the root is served, however the path is spelt', async () => {
  const paths = [
    '/../outside/secret.txt', '/%2e%2e/outside/secret.txt', '/..%2foutside%2fsecret.txt',
    '/icons/../../outside/secret.txt', '/..%5coutside%5csecret.txt', '/link/secret.txt',
    '/../www-other.txt', '/%00', '/%E0%A4%A', '//etc/passwd', '/../../../../etc/passwd',
  ];
  for (const p of paths) {
    const r = await get(p);
    assert.equal(r.status, 404, p);
    assert.doesNotMatch(r.body.toString(), /secret|sibling|root:/, p);
  }
});

test('one log line per request', async () => {
  await get('/captive.wasm?mark=log1');
  await get('/missing?mark=log2');
  // The lines come through the server's stdout pipe, in order: once a later request's line is
  // in, the two before it are too, however slowly the pipe is read.
  await get('/?after=marks');
  for (const end = Date.now() + 10000; !server.log.some((l) => l.includes('after=marks')); ) {
    assert.ok(Date.now() < end, 'no log line within 10 s: ' + server.log.slice(-5).join('\n'));
    await new Promise((r) => setTimeout(r, 20));
  }
  const lines = server.log.filter((l) => l.includes('mark=log'));
  assert.equal(lines.length, 2, lines.join('\n'));
  assert.match(lines[0], /GET \/captive\.wasm\?mark=log1 200 \d+/);
  assert.match(lines[1], /GET \/missing\?mark=log2 404/);
});
