#!/usr/bin/env node
// Assembles the served folder of the web build:
//   node webapp/stage.mjs <build-web/app> <build-web/www>
// It copies the page and the game's three files, writes the build's sizes into the page (for
// its progress bar) and the offline cache list with content hashes into sw.js, and stores
// brotli and gzip copies beside every compressible file for serve.mjs.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const GAME_FILES = ['captive.js', 'captive.wasm', 'captive.data'];
const SHELL_FILES = ['index.html', 'shell.js', 'shell.css', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'];
const COMPRESS = new Set(['.html', '.js', '.css', '.webmanifest', '.wasm', '.data', '.json']);
const MARKER = '.captive-www';          // marks a folder this script may empty

function fail(message) {
  console.error(`stage: ${message}`);
  process.exit(2);
}

const sha256 = (buf) => crypto.createHash('sha256').update(buf).digest('hex');

function emptyOutput(out) {
  if (!fs.existsSync(out)) return fs.mkdirSync(out, { recursive: true });
  const entries = fs.readdirSync(out);
  if (entries.length && !entries.includes(MARKER)) fail(`${out} is not empty and was not made by this script; not touching it`);
  for (const e of entries) fs.rmSync(path.join(out, e), { recursive: true, force: true });
}

function compressBeside(file) {
  if (!COMPRESS.has(path.extname(file))) return;
  const raw = fs.readFileSync(file);
  if (raw.length < 1024) return;
  const quality = Number(process.env.CAPTIVE_BROTLI_QUALITY || 11);
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(raw, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: quality, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length },
  }));
  fs.writeFileSync(file + '.gz', zlib.gzipSync(raw, { level: 9 }));
}

function main([appDir, outDir]) {
  if (!appDir || !outDir) fail('usage: node webapp/stage.mjs <build-web/app dir> <out www dir>');
  for (const f of GAME_FILES) {
    if (!fs.statSync(path.join(appDir, f), { throwIfNoEntry: false })?.isFile()) fail(`${path.join(appDir, f)} is missing: build the web game first`);
  }
  emptyOutput(outDir);
  fs.writeFileSync(path.join(outDir, MARKER), 'staged by webapp/stage.mjs\n');

  const files = new Map();            // served name -> bytes
  for (const f of GAME_FILES) files.set(f, fs.readFileSync(path.join(appDir, f)));
  for (const f of SHELL_FILES) {
    if (f !== 'index.html') files.set(f, fs.readFileSync(path.join(HERE, f)));
  }

  // The id covers every file but the page and the worker, which both carry it.
  const idHash = crypto.createHash('sha256');
  for (const [name, bytes] of [...files].sort(([a], [b]) => a.localeCompare(b))) idHash.update(`${name}\0${sha256(bytes)}\n`);
  const id = idHash.digest('hex').slice(0, 16);

  const game = {};
  for (const f of GAME_FILES) game[f] = { size: files.get(f).length, sha256: sha256(files.get(f)) };
  const page = fs.readFileSync(path.join(HERE, 'index.html'), 'utf8');
  if (!page.includes('<!--captive-build-->')) fail('index.html lost its <!--captive-build--> marker');
  // "<" escaped so nothing in the JSON can close the script element.
  const buildJson = JSON.stringify({ id, files: game }).replace(/</g, '\\u003c');
  files.set('index.html', Buffer.from(page.replace('<!--captive-build-->', `<script>window.captiveBuild = ${buildJson};</script>`)));

  const precache = [...files].map(([url, bytes]) => ({ url, sha256: sha256(bytes) }));
  const worker = fs.readFileSync(path.join(HERE, 'sw.js'), 'utf8');
  if (!worker.includes('/*@build*/ null')) fail('sw.js lost its /*@build*/ marker');
  files.set('sw.js', Buffer.from(worker.replace('/*@build*/ null', JSON.stringify({ id, files: precache }, null, 1))));

  let total = 0;
  for (const [name, bytes] of files) {
    const dest = path.join(outDir, name);
    fs.mkdirSync(path.dirname(dest), { recursive: true });
    fs.writeFileSync(dest, bytes);
    compressBeside(dest);
    total += bytes.length;
  }
  console.log(`stage: build ${id}, ${files.size} files, ${(total / 1048576).toFixed(1)} MB in ${outDir}`);
}

main(process.argv.slice(2));
