// Installed once, the game plays with no network; a new build replaces the stored one.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ROOT, WWW, launchBrowser, phoneContext, startServer, requireBuild, waitForReady, watchConsole } from './lib.mjs';

const dirs = [];
after(() => { for (const d of dirs) fs.rmSync(d, { recursive: true, force: true }); });

async function until(check, ms, what) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`no ${what} within ${ms} ms`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

// Stages the game's files from `app` into `out`, as the build does.
function stage(app, out) {
  execFileSync(process.execPath, [path.join(ROOT, 'webapp/stage.mjs'), app, out], {
    env: { ...process.env, CAPTIVE_BROTLI_QUALITY: '1' }, stdio: 'pipe',
  });
  return JSON.parse(/window\.captiveBuild = (\{.*?\});<\/script>/.exec(fs.readFileSync(path.join(out, 'index.html'), 'utf8'))[1]).id;
}

test('the game installs, plays offline, and a new build takes over the offline copy', { timeout: 240000 }, async () => {
  requireBuild();
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'captive-offline-'));
  dirs.push(work);
  const app = path.join(work, 'app');
  const www = path.join(work, 'www');
  fs.mkdirSync(app);
  for (const f of ['captive.js', 'captive.wasm', 'captive.data']) fs.copyFileSync(path.join(WWW, f), path.join(app, f));
  const firstId = stage(app, www);

  const browser = await launchBrowser();
  let server = await startServer(www);
  try {
    const context = await phoneContext(browser, { serviceWorkers: 'allow' });
    let page = await context.newPage();
    const url = server.url + '?trace=1';
    const buildId = () => page.evaluate(() => window.captiveBuild.id);
    const cacheNames = () => page.evaluate(() => caches.keys());
    await page.goto(url);
    await waitForReady(page, 90000);
    // Controlled means installed: the worker claims the page only after storing every file.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    assert.deepEqual(await cacheNames(), ['captive-' + firstId]);

    // A new build: one byte more in the script is enough to be another build. The start
    // after it still runs the stored build and stores the new one beside it...
    fs.appendFileSync(path.join(app, 'captive.js'), '\n');
    const secondId = stage(app, www);
    assert.notEqual(secondId, firstId);
    await page.goto(url);
    await waitForReady(page, 90000);
    assert.equal(await buildId(), firstId);
    await until(async () => (await cacheNames()).includes('captive-' + secondId), 60000, 'the new build stored');
    // ...which takes over once no page runs the old one, and drops the old copy.
    await page.close();
    page = await context.newPage();
    await until(async () => {
      await page.goto(url);
      await waitForReady(page, 90000);
      return (await buildId()) === secondId;
    }, 60000, 'the new build starting');
    await until(async () => JSON.stringify(await cacheNames()) === JSON.stringify(['captive-' + secondId]), 10000, 'the old copy dropped');

    // No server at all now: everything must come from the stored copy.
    await server.stop();
    const con = watchConsole(page);
    const response = await page.goto(url);
    assert.equal(response.fromServiceWorker(), true);
    await waitForReady(page, 90000);
    assert.equal(await buildId(), secondId);
    await con.waitFor('the menu offline', (e) => e.event === 'scene_loaded' && e.index === 0, 10000);
    await context.close();
  } finally {
    await server.stop();
    await browser.close();
  }
});
