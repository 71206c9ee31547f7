// The news endpoint: the document in the asked language, maintenance, and content refused at start.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { createService } from '../src/app.js';
import { loadConfig } from '../src/config.js';
import { createLogger } from '../src/log.js';
import { ContentError } from '../src/news.js';
import { spawnService, startService, tempDir } from './helpers.js';

test('the shipped news answers an empty form post with the document in the asked language', async (t) => {
  const { base } = await startService(t);
  const en = await fetch(`${base}/news`, { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: '' });
  assert.equal(en.status, 200);
  assert.match(en.headers.get('content-type'), /application\/json/);
  // Readable by the browser build of the game, whose page comes from another origin.
  assert.equal(en.headers.get('access-control-allow-origin'), '*');
  const preflight = await fetch(`${base}/news`, { method: 'OPTIONS' });
  assert.equal(preflight.status, 204);
  assert.match(preflight.headers.get('access-control-allow-methods'), /POST/);
  const doc = await en.json();
  const news = doc.newsData.news;
  assert.ok(news.length >= 3);
  for (const e of news) {
    assert.equal(typeof e.code, 'string');
    for (const k of ['heading', 'description', 'date', 'url']) assert.equal(typeof e[k], 'string', `${e.code}.${k}`);
  }
  // The feedback entry's relative link points at this service's form page.
  const link = news.find((e) => e.url !== '');
  assert.match(link.url, /^http:\/\/127\.0\.0\.1:\d+\/feedback\/viewform$/);

  const fr = await (await fetch(`${base}/news?lang=FR`, { method: 'POST' })).json();
  assert.deepEqual(fr.newsData.news.map((e) => e.code), news.map((e) => e.code));
  assert.notEqual(fr.newsData.news[0].heading, news[0].heading);
  const unknown = await (await fetch(`${base}/news?lang=DE`, { method: 'POST' })).json();
  assert.deepEqual(unknown, doc);
});

test('relative links resolve against PUBLIC_URL', async (t) => {
  const { base } = await startService(t, { PUBLIC_URL: 'https://news.example.org/' });
  const doc = await (await fetch(`${base}/news`, { method: 'POST' })).json();
  assert.ok(doc.newsData.news.some((e) => e.url === 'https://news.example.org/feedback/viewform'));
});

test('the maintenance switch answers the maintenance text, still 200, instead of the document', async (t) => {
  const { base } = await startService(t, { MAINTENANCE: '1' });
  const res = await fetch(`${base}/news`, { method: 'POST' });
  assert.equal(res.status, 200);
  const text = await res.text();
  assert.match(text, /Maintainence/);
  assert.throws(() => JSON.parse(text));
});

test('malformed content is refused at start with the file and the place named', (t) => {
  const dir = tempDir(t);
  const entry = (over) => ({ code: 'a1', heading: 'H', description: 'D', date: 'today', url: '', ...over });
  const cases = [
    ['{"news": [', 'JSON'],
    ['[]', 'top level'],
    ['{"newsData": {"news": []}}', 'news: must be an array'],
    [JSON.stringify({ news: [entry({ code: undefined })] }), 'news[0].code'],
    [JSON.stringify({ news: [entry({ code: '' })] }), 'news[0].code'],
    [JSON.stringify({ news: [entry(), entry({ code: 'xa1' })] }), 'news[1].code: "xa1" and "a1" contain one another'],
    [JSON.stringify({ news: [entry({ url: 'javascript:alert(1)' })] }), 'news[0].url: only http and https'],
    [JSON.stringify({ news: [entry({ url: 'not an address' })] }), 'news[0].url'],
    [JSON.stringify({ news: [entry({ heading: { FR: 'Bonjour' } })] }), 'news[0].heading: needs an "EN" text'],
    [JSON.stringify({ news: [entry({ description: { EN: 3 } })] }), 'news[0].description.EN: must be a string'],
    [JSON.stringify({ news: [entry({ date: 20270101 })] }), 'news[0].date'],
  ];
  for (const [i, [content, place]] of cases.entries()) {
    const file = path.join(dir, `news${i}.json`);
    fs.writeFileSync(file, content);
    const config = loadConfig({ PORT: '0', DATA_DIR: dir, NEWS_FILE: file });
    assert.throws(() => createService(config, createLogger('error', () => {})), (e) => {
      assert.ok(e instanceof ContentError, `${content}: ${e}`);
      assert.ok(e.message.startsWith(file), e.message);
      assert.ok(e.message.includes(place), `${e.message} should name ${place}`);
      return true;
    });
  }
});

test('the process refuses bad content and bad settings with one JSON error line and exit code 1', async (t) => {
  const dir = tempDir(t);
  const file = path.join(dir, 'news.json');
  fs.writeFileSync(file, '{"news": [{"heading": "no code"}]}');
  for (const env of [{ NEWS_FILE: file, DATA_DIR: dir }, { PORT: 'eighty', DATA_DIR: dir }, { ALERT_TOKEN: 'short', DATA_DIR: dir }]) {
    const { exited } = spawnService(t, env);
    const { code, out } = await exited;
    assert.equal(code, 1, out);
    const lines = out.trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(lines.at(-1).level, 'error');
    assert.match(lines.at(-1).error, /news\[0\]\.code|PORT|ALERT_TOKEN/);
    assert.ok(!out.includes('short'), 'the bad token is not echoed');
  }
});
