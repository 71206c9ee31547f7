// Shared set-up of the browser tests and the web benchmark: Debian's chromium through
// playwright-core, phone emulation, the static server on a free loopback port, the game's
// console trace and the native binary to compare with.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const WWW = path.resolve(ROOT, process.env.CAPTIVE_WWW || 'build-web/www');
export const NATIVE = path.resolve(ROOT, process.env.CAPTIVE_NATIVE || 'build/app/captive');
export const SCREENSHOTS = path.resolve(ROOT, process.env.CAPTIVE_SCREENSHOTS || 'build-web/screenshots');
export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// The chromium to drive: $CHROMIUM, else the first on PATH. Missing is an error, never a skip.
export function findChromium() {
  const candidates = process.env.CHROMIUM ? [process.env.CHROMIUM] : ['chromium', 'chromium-browser', 'google-chrome'];
  for (const c of candidates) {
    if (c.includes('/')) { if (fs.existsSync(c)) return c; continue; }
    for (const dir of (process.env.PATH || '').split(':')) {
      const full = path.join(dir, c);
      if (dir && fs.existsSync(full)) return full;
    }
  }
  throw new Error(`no chromium found (looked for ${candidates.join(", ")}; set CHROMIUM=/path/to/chromium or run scripts/install-web-deps.sh)`);
}

export function requireBuild() {
  for (const f of ['index.html', 'captive.js', 'captive.wasm', 'captive.data', 'sw.js']) {
    if (!fs.existsSync(path.join(WWW, f))) throw new Error(`${path.join(WWW, f)} is missing: build and stage the web game first (make web)`);
  }
}

export async function launchBrowser() {
  const args = [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // WebGL 2 on the CPU: no GPU here.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}

// A phone in landscape; service workers are kept out unless a test is about them, so that
// page.route sees every request.
export function phoneContext(browser, extra = {}) {
  return browser.newContext({ ...PHONE, serviceWorkers: 'block', locale: 'en-US', ...extra });
}

// Starts webapp/serve.mjs on a free loopback port (or `port`); resolves to {url, stop, log}.
export async function startServer(root = WWW, port = 0) {
  const child = spawn(process.execPath, [path.join(ROOT, 'webapp/serve.mjs'), '--host', '127.0.0.1', '--port', String(port), '--root', root], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const log = [];
  let buffered = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('serve.mjs did not start in 10 s: ' + log.join('\n'))), 10000);
    child.stdout.on('data', (d) => {
      buffered += d;
      let nl;
      while ((nl = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, nl);
        buffered = buffered.slice(nl + 1);
        log.push(line);
        const m = /^serving .* on (http:\S+)$/.exec(line);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      }
    });
    child.stderr.on('data', (d) => log.push(String(d)));
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.mjs exited ${code}: ${log.join('\n')}`)); });
  });
  const stop = () => new Promise((resolve) => {
    if (child.exitCode !== null) return resolve();
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
  return { url, stop, log };
}

// Collects the page's console: every line, and the trace lines (JSON with an "event") parsed.
export function watchConsole(page) {
  const lines = [];
  const trace = [];
  const waiters = new Set();
  page.on('console', (msg) => {
    const text = msg.text();
    lines.push(text);
    if (text.startsWith('{')) {
      try {
        const obj = JSON.parse(text);
        if (obj && obj.event) trace.push(obj);
      } catch { /* not a trace line */ }
    }
    for (const w of waiters) w();
  });
  page.on('pageerror', (err) => { lines.push('pageerror: ' + err.message); for (const w of waiters) w(); });
  // Resolves with the first trace event that passes `test`, failing after `ms`.
  function waitFor(what, test, ms) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const hit = trace.find(test);
        if (hit) { waiters.delete(check); clearTimeout(timer); resolve(hit); }
      };
      const timer = setTimeout(() => {
        waiters.delete(check);
        reject(new Error(`no ${what} within ${ms} ms; last console lines:\n${lines.slice(-15).join('\n')}`));
      }, ms);
      waiters.add(check);
      check();
    });
  }
  return { lines, trace, waitFor };
}

export async function waitForReady(page, ms = 60000) {
  await page.waitForFunction(() => window.captiveReadyAt || window.captiveError || window.captiveExitCode !== undefined, null, { timeout: ms });
  const state = await page.evaluate(() => ({ ready: window.captiveReadyAt, error: window.captiveError, exit: window.captiveExitCode }));
  if (!state.ready) throw new Error(`the game did not get ready: ${JSON.stringify(state)}`);
  return state.ready;
}

// The screen rectangle (CSS pixels) of a named UI element, or null while it is not shown.
export async function uiRect(page, name) {
  const json = await page.evaluate((n) => (window.Module && Module.captiveUiQuery ? Module.captiveUiQuery(n) : undefined), name);
  if (json === undefined) throw new Error('the page has no Module.captiveUiQuery');
  // A JSON string by contract; an object is taken as it is.
  const r = typeof json === 'string' ? JSON.parse(json) : json;
  if (!r) return null;
  return { x: r.x, y: r.y, width: r.width ?? r.w, height: r.height ?? r.h };
}

export async function waitForUi(page, name, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const r = await uiRect(page, name);
    if (r && r.width > 0 && r.height > 0) return r;
    if (Date.now() > end) throw new Error(`UI element ${name} did not show within ${ms} ms`);
    await page.waitForTimeout(100);
  }
}

// Waits until a named element shows and has stopped moving (pages slide and scale in): the
// same rectangle twice, 150 ms apart; after `ms` of motion, where it is then.
export async function waitForStillUi(page, name, ms = 10000) {
  const end = Date.now() + ms;
  let last = await waitForUi(page, name, ms);
  for (;;) {
    await page.waitForTimeout(150);
    const r = await waitForUi(page, name, Math.max(1000, end - Date.now()));
    if (JSON.stringify(r) === JSON.stringify(last) || Date.now() > end) return r;
    last = r;
  }
}

// Taps a UI text field until the page lays its text box over it (a tap while the page fades
// in is ignored); resolves to the field's rectangle and the box.
export async function openTextField(page, name, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const field = await waitForStillUi(page, name, Math.max(1000, end - Date.now()));
    await page.touchscreen.tap(field.x + field.width / 2, field.y + field.height / 2);
    const box = await page.waitForSelector('#captive-text-input', { timeout: 2500 }).catch(() => null);
    if (box) return { field, box };
    if (Date.now() > end) throw new Error(`tapping ${name} brought up no text box within ${ms} ms`);
  }
}

// Taps a named button at its centre. With `until`, taps again (a page still fading in ignores
// taps) until that element shows; a button gone meanwhile was taken, and its page is awaited.
export async function tapUi(page, name, until = null, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const r = await waitForUi(page, name, Math.max(1000, end - Date.now()));
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    if (!until) return r;
    const step = Date.now() + 2500;
    while (Date.now() < step) {
      if (await uiRect(page, until)) return r;
      await page.waitForTimeout(100);
    }
    if (!(await uiRect(page, name))) {
      await waitForUi(page, until, Math.max(1000, end - Date.now()));
      return r;
    }
    if (Date.now() > end) throw new Error(`tapping ${name} did not bring up ${until} within ${ms} ms`);
  }
}

const GUIDE_OK = 'Canvas/GuidePanel/Card/OkButton';

export async function dismissGuide(page) {
  // The first start shows a guide over the menu. Its card scales in, and a tap that lands while
  // it grows can miss the button: tap once it holds still, and again only if it stays. A loaded
  // machine may take seconds to draw the frame that closes it, and then it is simply gone.
  const end = Date.now() + 30000;
  let last = null;
  for (;;) {
    const r = await uiRect(page, GUIDE_OK);
    if (!r) return;
    if (Date.now() > end) throw new Error('the guide did not close within 30 s of taps');
    const still = last && r.width > 0 && r.height > 0 && JSON.stringify(r) === JSON.stringify(last);
    last = r;
    if (!still) {
      await page.waitForTimeout(150);
      continue;
    }
    await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    await page.waitForFunction((n) => !Module.captiveUiQuery(n), GUIDE_OK, { timeout: 8000 }).catch(() => {});
    last = null;
  }
}

// A touch drag through CDP (playwright has no touch move): start, moves, end. The finger stays
// down `holdMs`, and then while `holdWhile()` holds, up to `maxHoldMs` (a loaded machine draws
// few frames a second, and the game's clock follows its frames).
export async function touchDrag(page, from, to, { steps = 10, holdMs = 0, holdWhile = null, maxHoldMs = holdMs } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 5, radiusY: 5, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(16);
  }
  const start = Date.now();
  while (Date.now() < start + holdMs || (holdWhile && Date.now() < start + maxHoldMs && await holdWhile())) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(to) });
    await page.waitForTimeout(100);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Runs the native binary; resolves to {code, trace, stdout, stderr}. The trace goes to stdout.
export function runNative(args, ms = 300000) {
  if (!fs.existsSync(NATIVE)) throw new Error(`${NATIVE} is missing: build the native game first (make build)`);
  const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'captive-native-'));
  return new Promise((resolve, reject) => {
    const child = spawn(NATIVE, [...args, '--user-dir', userDir, '--trace', '-'], {
      stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, LANG: 'C.UTF-8' },
    });
    let stdout = '', stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; if (stderr.length > 1 << 20) stderr = stderr.slice(-(1 << 19)); });
    const timer = setTimeout(() => { child.kill('SIGKILL'); }, ms);
    child.on('error', reject);
    child.on('exit', (code, signal) => {
      clearTimeout(timer);
      fs.rmSync(userDir, { recursive: true, force: true });
      if (signal) return reject(new Error(`${NATIVE} ${args.join(' ')}: killed by ${signal} (over ${ms} ms?)`));
      const trace = stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l)).filter((o) => o.event);
      resolve({ code, trace, stdout, stderr });
    });
  });
}

export function shot(name) {
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  return path.join(SCREENSHOTS, name);
}

// One server and one browser for a test file's tests (started before them, stopped after).
export async function openSession() {
  requireBuild();
  const server = await startServer();
  const browser = await launchBrowser();
  return { browser, server };
}

export async function closeSession({ browser, server }) {
  await browser?.close();
  await server?.stop();
}
