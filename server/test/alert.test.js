// The alert endpoint: the record for the right token only, and the token never in the log.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { postForm, startService, TOKEN } from './helpers.js';

const PATH = '/mobile-api/lumo/get_alert_type_info.php';

test('the alert record answers the configured token and nothing else', async (t) => {
  const { base, raw } = await startService(t);
  const ok = await postForm(`${base}${PATH}`, [['a', TOKEN], ['type', '-1']]);
  assert.equal(ok.status, 200);
  assert.equal(typeof (await ok.json()), 'object');
  for (const fields of [[['a', TOKEN.toUpperCase()], ['type', '-1']], [['type', '-1']], [['a', `${TOKEN}0`]], [['a', '']]]) {
    assert.equal((await postForm(`${base}${PATH}`, fields)).status, 403, JSON.stringify(fields));
  }
  assert.equal((await fetch(`${base}${PATH}`)).status, 405);
  assert.ok(raw.length > 0);
  assert.ok(!raw.join('').includes(TOKEN), 'the token is never logged');
});

test('without a configured token every alert request is refused', async (t) => {
  const { base } = await startService(t, { ALERT_TOKEN: '' });
  for (const a of ['', TOKEN]) assert.equal((await postForm(`${base}${PATH}`, { a, type: '-1' })).status, 403);
});
