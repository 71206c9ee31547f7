// The form parser, fuzzed: any input either parses or is refused as a form error, and every
// encoded form reads back field for field.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FormError, parseForm } from '../src/form.js';

// A small deterministic generator, so a failure names a seed that reproduces it.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}
const ALPHABET = ['a', 'Z', '0', '=', '&', '%', '+', ' ', '\n', '%2', '%26', '%3D', '%zz', '%C3', '%C3%A9', 'é', '😀', '\u0000'];

test('random bytes either parse or raise a form error, never anything else', () => {
  const r = rng(19);
  for (let i = 0; i < 20000; i++) {
    let s = '';
    const n = Math.floor(r() * 24);
    for (let k = 0; k < n; k++) s += ALPHABET[Math.floor(r() * ALPHABET.length)];
    try {
      const fields = parseForm(s);
      for (const [k, v] of fields) assert.ok(typeof k === 'string' && typeof v === 'string');
      assert.ok(fields.length <= s.split('&').length, s);
    } catch (e) {
      assert.ok(e instanceof FormError, `input ${JSON.stringify(s)}: ${e}`);
    }
  }
});

test('what a browser or the game encodes reads back field for field, in order', () => {
  const r = rng(7);
  for (let i = 0; i < 5000; i++) {
    const fields = [];
    for (let f = Math.floor(r() * 4); f >= 0; f--) {
      let k = '';
      let v = '';
      for (let c = Math.floor(r() * 6) + 1; c > 0; c--) k += ALPHABET[Math.floor(r() * 16)];
      for (let c = Math.floor(r() * 10); c > 0; c--) v += ALPHABET[Math.floor(r() * ALPHABET.length)];
      fields.push([k, v]);
    }
    const encoded = new URLSearchParams(fields).toString();
    assert.deepEqual(parseForm(encoded), fields, encoded);
  }
  assert.throws(() => parseForm('a=1&'.repeat(65)), FormError);
});
