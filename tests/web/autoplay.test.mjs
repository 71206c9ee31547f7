// The bot escapes in the browser exactly as in the native binary: the same ending on the same
// frame for the same seed, one seed per route.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { phoneContext, watchConsole, runNative, openSession, closeSession } from './lib.mjs';

let browser, server;
before(async () => ({ browser, server } = await openSession()));
after(() => closeSession({ browser, server }));

const ROUTES = [
  { route: 'gate', seed: 3, screen: 'Escape01' },
  { route: 'heli', seed: 2, screen: 'Escape02' },
  { route: 'sewer', seed: 5, screen: 'Escape03' },
];
// Set as the native autoplay tests set them, so neither side takes anything from its machine.
const PREFS = ['Difficulty=Practice', 'GameMode=Classic', 'Language=EN'];

async function runInBrowser({ route, seed }) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    const con = watchConsole(page);
    const query = new URLSearchParams([['headless', '1'], ['scene', '1'], ['autoplay', route],
      ...PREFS.map((p) => ['pref', p]), ['seed', String(seed)], ['trace', '1']]);
    await page.goto(server.url + '?' + query);
    await page.waitForFunction(() => window.captiveExitCode !== undefined || window.captiveError, null, { timeout: 280000 });
    const state = await page.evaluate(() => ({ code: window.captiveExitCode, error: window.captiveError }));
    return { ...state, trace: con.trace, lines: con.lines };
  } finally {
    await context.close();
  }
}

for (const r of ROUTES) {
  test(`autoplay ${r.route} seed ${r.seed}: the browser ends as the native binary does`, { timeout: 300000 }, async () => {
    const native = runNative(['--headless', '--scene', '1', '--autoplay', r.route, ...PREFS.flatMap((p) => ['--pref', p]), '--seed', String(r.seed)]);
    const web = await runInBrowser(r);
    const nat = await native;
    assert.equal(nat.code, 0, `native exit ${nat.code}: ${nat.stderr.slice(-800)}`);
    const natEnding = nat.trace.find((e) => e.event === 'ending');
    assert.ok(natEnding, 'native printed an ending');
    assert.equal(natEnding.screen, r.screen);
    assert.ok(Number.isInteger(natEnding.frame) && natEnding.frame > 600, `native ending frame ${natEnding.frame}`);

    assert.equal(web.code, 0, `web exit ${web.code} (${web.error}); last lines:\n${web.lines.slice(-10).join('\n')}`);
    assert.deepEqual(web.lines.filter((l) => l.startsWith('captive: exit')), ['captive: exit 0']);
    const webEnding = web.trace.find((e) => e.event === 'ending');
    assert.ok(webEnding, 'the browser printed an ending to the console');
    assert.deepEqual({ screen: webEnding.screen, frame: webEnding.frame }, { screen: natEnding.screen, frame: natEnding.frame });
    console.log(`${r.route} seed ${r.seed}: ${webEnding.screen} at frame ${webEnding.frame} in both`);
  });
}
