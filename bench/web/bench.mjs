#!/usr/bin/env node
// The web build against its budgets, measured side by side on this machine:
//   node bench/web/bench.mjs [--runs N] [--strict]
// (needs tests/web's playwright-core: tests/web/run.sh or `npm ci --prefix tests/web`).
// Start-up times are taken with Chromium's CPU slowed 4x to stand for a mid-range phone; the
// headless frame compares the wasm autoplay with the native binary on the same scene and seed.
// --strict exits 1 when a gated figure is over its budget.
import { launchBrowser, phoneContext, startServer, requireBuild, watchConsole, waitForReady, waitForUi, tapUi, uiRect, runNative } from '../../tests/web/lib.mjs';

const argv = process.argv.slice(2);
const RUNS = Number(argv.includes('--runs') ? argv[argv.indexOf('--runs') + 1] : 3);
const STRICT = argv.includes('--strict');
const THROTTLE = 4;
const PAGES = 'Canvas/Pages/';
const AUTOPLAY = { route: 'gate', seed: 3 };
const PREFS = ['Difficulty=Practice', 'GameMode=Classic', 'Language=EN'];

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };

async function throttledPage(browser) {
  const context = await phoneContext(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  return { context, page };
}

// Navigation start to the menu's first frame, and what the page fetched for it.
async function measureStart(browser, url) {
  const { context, page } = await throttledPage(browser);
  try {
    await page.goto(url);
    const readyMs = await waitForReady(page, 120000);        // performance.now() at captiveReady
    const bytes = await page.evaluate(() => {
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      const files = {};
      for (const e of entries) {
        const name = new URL(e.name).pathname.split('/').pop() || 'index.html';
        files[name] = (files[name] || 0) + e.encodedBodySize;
      }
      return files;
    });
    return { readyMs, bytes };
  } finally {
    await context.close();
  }
}

// The page's own clock for the load: each animation frame's start and end, each touch's start
// and when each trace line was printed, so the figures hold no round trips to the driver.
function recordFrames() {
  window.__bench = { frames: [], touches: [], traces: [] };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const start = performance.now();
    try { cb(ts); } finally { window.__bench.frames.push([start, performance.now()]); }
  });
  const log = console.log.bind(console);
  console.log = (...a) => {
    if (typeof a[0] === 'string' && a[0].startsWith('{"t"')) window.__bench.traces.push([performance.now(), a[0].slice(0, 160)]);
    log(...a);
  };
  window.addEventListener('touchstart', () => window.__bench.touches.push(performance.now()), true);
}

// From the page's record: the last touch before the compound loaded, the compound's first frame
// on screen (the browser shows a frame when it starts the next one), and the longest frame of
// the compound's first second.
function loadTimes(rec) {
  const loaded = rec.traces.find(([, s]) => s.includes('"event":"scene_loaded"') && s.includes('"index":1'));
  if (!loaded) throw new Error('the page printed no scene_loaded of the compound');
  const tap = rec.touches.filter((t) => t < loaded[0]).pop();
  const after = rec.frames.map(([s]) => s).filter((s) => s > loaded[0]);
  if (tap === undefined || after.length < 2) throw new Error('the page recorded no tap or too few frames after the load');
  const shown = after[1];
  let worst = 0;
  for (let i = 1; i < after.length && after[i - 1] < shown + 1000; i++) worst = Math.max(worst, after[i] - after[i - 1]);
  return { shown: shown - tap, worst };
}

// From the tap on Start (and from the tap on Play) to the compound's first controllable frame.
async function measurePlay(browser, url) {
  const { context, page } = await throttledPage(browser);
  try {
    await page.addInitScript(recordFrames);
    const con = watchConsole(page);
    await page.goto(url + '?trace=1');
    await waitForReady(page, 120000);
    const guide = 'Canvas/GuidePanel/Card/OkButton';
    if (await uiRect(page, guide)) await tapUi(page, guide);
    await page.waitForTimeout(1500);
    await waitForUi(page, PAGES + 'Home/PlayButton');
    const playAt = Date.now();
    await tapUi(page, PAGES + 'Home/PlayButton', PAGES + 'GameMode/ClassicButton', 30000);
    await tapUi(page, PAGES + 'GameMode/ClassicButton', PAGES + 'Difficulty/Page01/Buttons/Difficulty0', 30000);
    await tapUi(page, PAGES + 'Difficulty/Page01/Buttons/Difficulty0', PAGES + 'Difficulty/StartButton', 30000);
    // A fresh profile: the brightness calibration stands before the first game; timed from its Done.
    await tapUi(page, PAGES + 'Difficulty/StartButton', 'Canvas/Brightness/Calibration/OkButton', 30000);
    await page.waitForTimeout(300);
    const startAt = Date.now();
    await tapUi(page, 'Canvas/Brightness/Calibration/OkButton');
    let loadedAt = 0;
    con.waitFor('scene 1', (e) => e.event === 'scene_loaded' && e.index === 1, 120000).then(() => { loadedAt = Date.now(); }, () => {});
    await con.waitFor('controllable', (e) => e.event === 'controllable', 120000);
    const controllableAt = Date.now();
    const { shown, worst } = loadTimes(await page.evaluate(() => window.__bench));
    return { fromStart: controllableAt - startAt, fromPlay: controllableAt - playAt, loaded: loadedAt ? loadedAt - startAt : NaN, shown, worst };
  } finally {
    await context.close();
  }
}

// A fresh phone page with its console watched, closed after `fn`.
async function onPage(browser, fn) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    return await fn(page, watchConsole(page));
  } finally {
    await context.close();
  }
}

const measureFps = (browser, url) => onPage(browser, async (page, con) => {
  await page.goto(url + '?trace=1&set=debug.traceFps=true&scene=1&pref=Difficulty=Practice');
  await waitForReady(page, 120000);
  await con.waitFor('controllable', (e) => e.event === 'controllable', 120000);
  const from = con.trace.length;
  await page.waitForTimeout(8000);
  const values = con.trace.slice(from).filter((e) => e.event === 'fps').map((e) => e.value);
  if (!values.length) throw new Error('no "fps" trace events: is debug.traceFps supported?');
  // The wasm memory only grows, so its size now is the game's peak; the JS heap is the page's.
  const memory = await page.evaluate(() => ({
    wasm: globalThis.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  return { fps: median(values), memory };
});

const measureWasmFrame = (browser, url) => onPage(browser, async (page, con) => {
  const query = new URLSearchParams([['headless', '1'], ['scene', '1'], ['autoplay', AUTOPLAY.route],
    ...PREFS.map((p) => ['pref', p]), ['seed', String(AUTOPLAY.seed)], ['trace', '1']]);
  await page.goto(url + '?' + query);
  return con.waitFor('run_stats', (e) => e.event === 'run_stats', 300000);
});

async function main() {
  requireBuild();
  const server = await startServer();
  const browser = await launchBrowser();
  const rows = [];
  const row = (what, value, budget, ok) => rows.push({ what, value, budget, verdict: ok === null ? 'report' : ok ? 'ok' : 'OVER' });
  try {
    const starts = [];
    for (let i = 0; i < RUNS; i++) starts.push(await measureStart(browser, server.url));
    const readyMs = median(starts.map((s) => s.readyMs));
    row(`navigation to the menu's first frame (CPU /${THROTTLE}, median of ${RUNS})`, `${(readyMs / 1000).toFixed(2)} s`, '2 s', readyMs <= 2000);

    const plays = [];
    for (let i = 0; i < RUNS; i++) plays.push(await measurePlay(browser, server.url));
    const fromStart = median(plays.map((p) => p.fromStart));
    // The compound runs, and takes touches, from its first frame; the controls themselves come
    // back after the day title's six seconds of game time, which the day cycle prescribes.
    const shown = median(plays.map((p) => p.shown));
    row(`Start tap to the compound's first frame on screen (CPU /${THROTTLE}, the page's clock)`, `${(shown / 1000).toFixed(2)} s`, '1 s', shown <= 1000);
    const worst = median(plays.map((p) => p.worst));
    row(`  the longest frame in the compound's first second`, `${worst.toFixed(0)} ms`, '', null);
    const loaded = median(plays.map((p) => p.loaded));
    row(`  Start tap to the scene_loaded line reaching the driver`, `${(loaded / 1000).toFixed(2)} s`, '', null);
    row(`  Start tap to "controllable", after the day title's 6 s`, `${(fromStart / 1000).toFixed(2)} s`, '', null);
    row(`  Play tap to controllable, the menu's page transitions included`, `${(median(plays.map((p) => p.fromPlay)) / 1000).toFixed(2)} s`, '', null);

    const bytes = starts[0].bytes;
    const total = Object.values(bytes).reduce((a, b) => a + b, 0);
    row('transfer size of the page, compressed as served', `${(total / 1048576).toFixed(2)} MB`, '12 MB', total <= 12 * 1048576);
    for (const [name, n] of Object.entries(bytes).sort((a, b) => b[1] - a[1]).slice(0, 4)) row(`  ${name}`, `${(n / 1048576).toFixed(2)} MB`, '', null);

    const args = ['--headless', '--scene', '1', '--autoplay', AUTOPLAY.route, ...PREFS.flatMap((p) => ['--pref', p]), '--seed', String(AUTOPLAY.seed)];
    const wasm = await measureWasmFrame(browser, server.url);
    const native = await runNative(args);
    const nativeStats = native.trace.find((e) => e.event === 'run_stats');
    if (!nativeStats) throw new Error('the native binary printed no run_stats');
    const ratio = wasm.us_per_frame / nativeStats.us_per_frame;
    row(`headless frame, wasm / native (${AUTOPLAY.route} seed ${AUTOPLAY.seed}, ${wasm.frames} frames)`,
      `${wasm.us_per_frame.toFixed(0)} us / ${nativeStats.us_per_frame.toFixed(0)} us = ${ratio.toFixed(2)}x`, '1.5x', ratio <= 1.5);

    const { fps, memory } = await measureFps(browser, server.url);
    row('frames per second in the compound, 844x390 x3, default quality (software WebGL)', fps.toFixed(1), 'report', null);
    row('peak memory in the compound: the wasm heap (its high-water mark)', `${(memory.wasm / 1048576).toFixed(1)} MB`, 'report', null);
    row('  the page\'s JavaScript heap in use', `${(memory.js / 1048576).toFixed(1)} MB`, 'report', null);
  } finally {
    await browser.close();
    await server.stop();
  }

  const w = [0, 0, 0];
  for (const r of rows) { w[0] = Math.max(w[0], r.what.length); w[1] = Math.max(w[1], r.value.length); w[2] = Math.max(w[2], r.budget.length); }
  console.log(`${'measure'.padEnd(w[0])}  ${'value'.padStart(w[1])}  ${'budget'.padStart(w[2])}  verdict`);
  for (const r of rows) console.log(`${r.what.padEnd(w[0])}  ${r.value.padStart(w[1])}  ${r.budget.padStart(w[2])}  ${r.budget ? r.verdict : ''}`);
  if (STRICT && rows.some((r) => r.verdict === 'OVER')) process.exit(1);
}

main().catch((err) => { console.error(`bench: ${err.message}`); process.exit(1); });
