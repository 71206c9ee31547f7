// The feedback form: stored with its time, kept through a kill and a restart, limited in size and rate.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { FEEDBACK_FIELD } from '../src/app.js';
import { FeedbackStore } from '../src/feedbackStore.js';
import { postForm, spawnService, startService, tempDir } from './helpers.js';

test('a posted message is stored once, whole, with the time it was received', async (t) => {
  const { base, service } = await startService(t);
  // An ampersand, an equals sign and a line break stay inside the one field.
  const text = 'Stuck at the gate & the keypad = broken?\nsecond line | Device :PC | Sent on : 1/4/2027';
  const before = Date.now();
  const res = await postForm(`${base}/feedback/formResponse`, { [FEEDBACK_FIELD]: text, other: 'ignored' });
  assert.equal(res.status, 200);
  const rows = service.store.all();
  assert.equal(rows.length, 1);
  assert.equal(rows[0].message, text);
  const at = Date.parse(rows[0].receivedAt);
  assert.ok(at >= before - 1000 && at <= Date.now() + 1000, rows[0].receivedAt);
});

test('bad posts are refused and store nothing', async (t) => {
  const { base, service } = await startService(t, { FEEDBACK_MAX_CHARS: '10', MAX_BODY_BYTES: '1024' });
  const url = `${base}/feedback/formResponse`;
  const cases = [
    [{ [FEEDBACK_FIELD]: '' }, 400],
    [{ 'entry.1': 'wrong field' }, 400],
    [`${FEEDBACK_FIELD}=%zz`, 400],
    [`${FEEDBACK_FIELD}=%C3`, 400],
    [{ [FEEDBACK_FIELD]: 'eleven char' }, 413],
    [{ [FEEDBACK_FIELD]: 'x'.repeat(2000) }, 413],
  ];
  for (const [fields, status] of cases) {
    const res = await postForm(url, fields);
    assert.equal(res.status, status, JSON.stringify(fields).slice(0, 60));
  }
  // Ten characters are allowed: the limit counts characters, not bytes.
  assert.equal((await postForm(url, { [FEEDBACK_FIELD]: 'éééééééééé' })).status, 200);
  assert.equal((await fetch(url)).status, 405);
  assert.equal(service.store.count(), 1);
});

test('one address may send only so many messages in a window; 429 after that', async (t) => {
  const { base, service } = await startService(t, { FEEDBACK_RATE_LIMIT: '3' });
  const statuses = [];
  for (let i = 0; i < 5; i++) statuses.push((await postForm(`${base}/feedback/formResponse`, { [FEEDBACK_FIELD]: `m${i}` })).status);
  assert.deepEqual(statuses, [200, 200, 200, 429, 429]);
  assert.equal(service.store.count(), 3);
});

test('the view page holds a form that posts the same field to the response address', async (t) => {
  const { base } = await startService(t);
  const res = await fetch(`${base}/feedback/viewform`);
  assert.equal(res.status, 200);
  const html = await res.text();
  assert.match(html, /<form method="post" action="formResponse">/);
  assert.ok(html.includes(`name="${FEEDBACK_FIELD}"`));
});

test('every answered message is still there after SIGKILL in a burst and a restart', async (t) => {
  const dir = tempDir(t);
  const env = { DATA_DIR: dir, FEEDBACK_RATE_LIMIT: '0', LOG_LEVEL: 'warn' };
  const first = spawnService(t, env);
  const base = await first.listening;
  let answered = 0;
  let stop = false;
  const sender = async (w) => {
    for (let i = 0; !stop; i++) {
      try {
        const res = await postForm(`${base}/feedback/formResponse`, { [FEEDBACK_FIELD]: `w${w} n${i}` });
        if (res.status === 200) answered++;
      } catch {
        return; // the connection died with the process
      }
    }
  };
  const senders = [0, 1, 2, 3].map(sender);
  while (answered < 200) await new Promise((r) => setTimeout(r, 5));
  first.child.kill('SIGKILL');
  stop = true;
  await Promise.all(senders);
  await first.exited;

  const second = spawnService(t, env);
  await second.listening;
  second.child.kill('SIGTERM');
  await second.exited;
  const store = new FeedbackStore(dir);
  const stored = store.count();
  store.close();
  // A message may be stored with its answer lost in the kill, never the other way round.
  assert.ok(stored >= answered && stored <= answered + 4, `answered ${answered}, stored ${stored}`);
});
