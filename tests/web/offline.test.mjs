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
    const page = await context.newPage();
    const con = watchConsole(page);
    const cacheNames = () => page.evaluate(() => caches.keys());
    await page.goto(server.url + '?trace=1');
    await waitForReady(page, 90000);
    // Controlled means installed: the worker claims the page only after storing every file.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 60000 });
    assert.deepEqual(await cacheNames(), ['captive-' + firstId]);

    // No server at all now: everything must come from the stored copy.
    const url = server.url;
    await server.stop();
    await page.goto(url + '?trace=1');
    await waitForReady(page, 90000);
    assert.equal(await page.evaluate(() => window.captiveBuild.id), firstId);
    await con.waitFor('the menu offline', (e) => e.event === 'scene_loaded' && e.index === 0 && con.trace.indexOf(e) > 0, 10000);

    // A new build: one byte more in the script is enough to be another build.
    fs.appendFileSync(path.join(app, 'captive.js'), '\n');
    const secondId = stage(app, www);
    assert.notEqual(secondId, firstId);
    server = await startServer(www, new URL(url).port);
    // This start still runs the stored build; meanwhile the browser finds the new worker,
    // which stores the new files and drops the old copy.
    await page.goto(url + '?trace=1');
    await waitForReady(page, 90000);
    await until(async () => JSON.stringify(await cacheNames()) === JSON.stringify(['captive-' + secondId]), 60000, 'the new build replacing the stored copy').catch(async (e) => { console.log('DEBUG', con.lines.filter((l) => /SWDBG/i.test(l)).join('\n')); for (const w of context.serviceWorkers()) console.log('SW', w.url(), await w.evaluate(async () => [BUILD.id, self.serviceWorker && self.serviceWorker.state, await caches.keys(), self.registration.active && self.registration.active.state, !!self.registration.waiting, !!self.registration.installing]).catch(e => e.message)); throw e; });
    const response = await page.goto(url + '?trace=1');
    assert.equal(response.fromServiceWorker(), true);
    await waitForReady(page, 90000);
    assert.equal(await page.evaluate(() => window.captiveBuild.id), secondId);
    await context.close();
  } finally {
    await server.stop();
    await browser.close();
  }
});
