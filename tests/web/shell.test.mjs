// The page around the game: what a browser that cannot run it sees, what a failed download
// shows and how Retry recovers, the command line taken from the address, the phone frame.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { phoneContext, waitForReady, watchConsole, openSession, closeSession } from './lib.mjs';

let browser, server;
before(async () => ({ browser, server } = await openSession()));
after(() => closeSession({ browser, server }));

async function withPage(fn, contextOptions = {}) {
  const context = await phoneContext(browser, contextOptions);
  try {
    const page = await context.newPage();
    return await fn(page, context);
  } finally {
    await context.close();
  }
}

test('this browser gives a WebGL 2 context (the other tests need it)', { timeout: 30000 }, async () => {
  await withPage(async (page) => {
    await page.goto(server.url + 'manifest.webmanifest');
    const version = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      return gl && gl.getParameter(gl.VERSION);
    });
    assert.match(String(version), /^WebGL 2\.0/);
  });
});

test('a browser without WebGL 2 or WebAssembly gets a page saying so and downloads nothing', { timeout: 60000 }, async () => {
  const cases = [
    { name: 'no WebGL 2', init: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : real.call(this, type, ...rest);
      };
    }, says: /WebGL 2/ },
    { name: 'no WebGL2RenderingContext at all', init: () => {
      HTMLCanvasElement.prototype.getContext = () => null;
      delete window.WebGL2RenderingContext;
    }, says: /no WebGL 2/ },
    { name: 'no WebAssembly', init: () => { delete window.WebAssembly; }, says: /WebAssembly/ },
  ];
  for (const c of cases) {
    await withPage(async (page) => {
      const gameRequests = [];
      page.on('request', (r) => { if (/captive\.(js|wasm|data)$/.test(new URL(r.url()).pathname)) gameRequests.push(r.url()); });
      await page.addInitScript(c.init);
      await page.goto(server.url);
      await page.waitForSelector('#unsupported:not([hidden])', { timeout: 10000 });
      const text = await page.textContent('#unsupported');
      assert.match(text, /can.t run Captive/, c.name);
      assert.match(text, c.says, c.name);
      assert.equal(await page.isVisible('#loading'), false, c.name);
      assert.deepEqual(gameRequests, [], `${c.name}: nothing of the game is fetched`);
    });
  }
});

test('a failed download of any file shows a message with Retry, and Retry then starts the game', { timeout: 240000 }, async () => {
  const cases = [
    { file: 'captive.data', fail: (route) => route.fulfill({ status: 404, body: 'gone' }), says: /404.*captive\.data/ },
    { file: 'captive.js', fail: (route) => route.fulfill({ status: 503, body: 'busy' }), says: /503.*captive\.js/ },
    { file: 'captive.wasm', fail: (route) => route.abort('connectionreset'), says: /network failed.*captive\.wasm/ },
    { file: 'captive.data', fail: (route) => route.fulfill({ status: 200, body: 'short' }), says: /captive\.data arrived incomplete/ },
  ];
  for (const c of cases) {
    await withPage(async (page) => {
      const con = watchConsole(page);
      let failing = true;
      await page.route('**/' + c.file, (route) => (failing ? c.fail(route) : route.continue()));
      await page.goto(server.url + '?trace=1');
      await page.waitForSelector('#error:not([hidden])', { timeout: 30000 });
      assert.match(await page.textContent('#error-text'), c.says, c.file);
      assert.equal(await page.textContent('#retry'), 'Retry');
      assert.equal(await page.evaluate(() => window.captiveReadyAt), undefined, 'not started on a failed file');
      failing = false;
      await page.tap('#retry');
      await waitForReady(page, 90000);
      assert.equal(await page.isVisible('#error'), false);
      await con.waitFor('scene_loaded', (e) => e.event === 'scene_loaded', 10000);
    });
  }
});

test('a download that stalls gets the message instead of hanging', { timeout: 60000 }, async () => {
  await withPage(async (page) => {
    await page.addInitScript(() => { window.captiveStallMs = 1500; });
    await page.route('**/captive.data', () => { /* never answered */ });
    const start = Date.now();
    await page.goto(server.url);
    await page.waitForSelector('#error:not([hidden])', { timeout: 20000 });
    assert.match(await page.textContent('#error-text'), /captive\.data stopped for 2 seconds/);
    assert.ok(Date.now() - start < 15000);
  });
});

test('the address becomes the command line', { timeout: 30000 }, async () => {
  const cases = [
    ['?trace=1', ['--trace', '-']],
    ['?headless=1&scene=1&seed=3', ['--headless', '--scene', '1', '--seed', '3']],
    ['?pref=Difficulty=Practice&pref=GameMode=Classic&set=debug.traceFps=true', ['--pref', 'Difficulty=Practice', '--pref', 'GameMode=Classic', '--set', 'debug.traceFps=true']],
    ['?trace=0&headless=false&help', ['--help']],
    ['?autoplay=gate&pref=Name=J%C3%BCrg%20X', ['--autoplay', 'gate', '--pref', 'Name=Jürg X']],
  ];
  await withPage(async (page) => {
    // Held back: only the shell's reading of the address is looked at here.
    await page.route('**/captive.*', () => {});
    for (const [query, args] of cases) {
      await page.goto(server.url + query);
      assert.deepEqual(await page.evaluate(() => Module.arguments), args, query);
    }
  });
});

test('the program rejects a bad option: exit 2 logged and shown, no hang', { timeout: 90000 }, async () => {
  await withPage(async (page) => {
    const con = watchConsole(page);
    await page.goto(server.url + '?no-such-option=1');
    await page.waitForFunction(() => window.captiveExitCode !== undefined, null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.captiveExitCode), 2);
    assert.ok(con.lines.includes('captive: exit 2'), con.lines.slice(-5).join('\n'));
    assert.equal(con.lines.filter((l) => l.startsWith('captive: exit')).length, 1, 'the exit is logged once');
    assert.ok(con.lines.some((l) => /no-such-option/.test(l)), 'the program says what it rejected');
    await page.waitForSelector('#error:not([hidden])');
    assert.match(await page.textContent('#error-text'), /code 2/);
  });
});

test('on a phone held upright the page asks for landscape; the page never scrolls or opens a menu; a tap goes full screen, a mouse locks the pointer', { timeout: 120000 }, async () => {
  await withPage(async (page) => {
    await page.route('**/captive.*', () => {});
    await page.goto(server.url);
    assert.equal(await page.isVisible('#rotate'), true, 'portrait: the prompt shows');
    await page.setViewportSize({ width: 844, height: 390 });
    assert.equal(await page.isVisible('#rotate'), false, 'landscape: it goes');
  }, { viewport: { width: 390, height: 844 } });

  await withPage(async (page) => {
    await page.goto(server.url);
    await waitForReady(page, 60000);
    assert.equal(await page.isVisible('#rotate'), false);
    const state = await page.evaluate(() => {
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      const opened = document.getElementById('canvas').dispatchEvent(menu);
      window.scrollTo(0, 500);
      const probe = getComputedStyle(document.getElementById('safe-area-probe'));
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      return {
        opened, scrollY: window.scrollY, touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
        probe: probe.position + ' ' + probe.visibility, canvas: [canvas.width, canvas.height],
        viewport: document.querySelector('meta[name=viewport]').content, canvasIsModule: Module.canvas === document.getElementById('canvas'),
      };
    });
    assert.deepEqual(state, {
      opened: false, scrollY: 0, touchAction: 'none', probe: 'fixed hidden', canvas: [844, 390],
      viewport: state.viewport, canvasIsModule: true,
    });
    assert.match(state.viewport, /user-scalable=no/);
    // The first tap takes the page to full screen; a touch never locks the pointer.
    await page.touchscreen.tap(420, 200);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.pointerLockElement), null);
  });

  // On a desktop a click locks the pointer to the canvas, but only while the game asks for
  // the mouse (not in the menu, which needs its cursor).
  await withPage(async (page) => {
    const locked = () => page.evaluate(() => document.pointerLockElement === document.getElementById('canvas'));
    await page.goto(server.url);
    await waitForReady(page, 60000);
    await page.mouse.click(640, 360);
    await page.waitForTimeout(500);
    assert.equal(await locked(), false, 'the menu keeps its cursor');
    // Stands in for the game taking the mouse for looking around.
    await page.evaluate(() => { Module.captivePointerLockAllowed = () => true; });
    await page.mouse.click(640, 360);
    await page.waitForFunction(() => document.pointerLockElement === document.getElementById('canvas'), null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  }, { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, hasTouch: false, isMobile: false });
});
