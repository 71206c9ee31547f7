#!/usr/bin/env node
// Draws the home-screen icons (a dark emblem: a barred window in a red ring) and writes them
// as PNG with zlib, so no image tool is needed:  node webapp/make-icons.mjs
// The PNGs are committed; run this again only when the emblem changes.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
export function encodePng(size, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 6;                     // 8-bit RGBA
  const raw = Buffer.alloc((size * 4 + 1) * size);
  for (let y = 0; y < size; y++) rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Coverage of the emblem at a point in unit coordinates (-1..1), 4x4 supersampled by the caller.
function emblem(x, y) {
  const r = Math.hypot(x, y);
  if (r > 0.62 && r < 0.72) return [150, 28, 28];                        // the ring
  const inWindow = Math.abs(x) < 0.38 && y > -0.46 && y < 0.42;
  if (inWindow) {
    const bar = [-0.19, 0, 0.19].some((bx) => Math.abs(x - bx) < 0.035) || Math.abs(y + 0.02) < 0.03;
    const frame = Math.abs(x) > 0.34 || y < -0.42 || y > 0.38;
    if (bar || frame) return [70, 64, 58];
    return [18 + 22 * (0.42 - y), 16 + 10 * (0.42 - y), 20];               // dim glow behind the bars
  }
  return null;
}

export function drawIcon(size) {
  const rgba = Buffer.alloc(size * size * 4);
  const S = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let rr = 0, gg = 0, bb = 0;
      for (let sy = 0; sy < S; sy++) {
        for (let sx = 0; sx < S; sx++) {
          const x = ((px + (sx + 0.5) / S) / size) * 2 - 1;
          const y = ((py + (sy + 0.5) / S) / size) * 2 - 1;
          const c = emblem(x, y) || [8, 8, 10];                           // full bleed: maskable
          rr += c[0]; gg += c[1]; bb += c[2];
        }
      }
      const i = (py * size + px) * 4;
      rgba[i] = rr / (S * S); rgba[i + 1] = gg / (S * S); rgba[i + 2] = bb / (S * S); rgba[i + 3] = 255;
    }
  }
  return encodePng(size, rgba);
}

const out = path.join(path.dirname(fileURLToPath(import.meta.url)), 'icons');
fs.mkdirSync(out, { recursive: true });
for (const size of [192, 512]) {
  fs.writeFileSync(path.join(out, `icon-${size}.png`), drawIcon(size));
  console.log(`icons/icon-${size}.png`);
}
