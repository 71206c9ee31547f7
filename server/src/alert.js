// alert.js -- the remote alert record and the token check in front of it.
import crypto from 'node:crypto';
import fs from 'node:fs';
import { ContentError } from './news.js';

export function loadAlertRecord(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    throw new ContentError(`${file}: cannot be read: ${e.code || e.message}`);
  }
  let record;
  try {
    record = JSON.parse(text);
  } catch (e) {
    throw new ContentError(`${file}: JSON: ${e.message}`);
  }
  if (record === null || typeof record !== 'object' || Array.isArray(record)) {
    throw new ContentError(`${file}: top level: must be an object`);
  }
  return Buffer.from(JSON.stringify(record));
}

// Constant-time comparison, so the answer time says nothing about how much of a guess was right.
export function tokenMatches(expected, given) {
  if (typeof given !== 'string' || expected === '') return false;
  const a = crypto.createHash('sha256').update(expected).digest();
  const b = crypto.createHash('sha256').update(given).digest();
  return crypto.timingSafeEqual(a, b);
}
