// The rooms in the browser against the makers' service on a loopback port, with the engine's
// JavaScript client on the other side: the lobby lists its room and a tap joins it, a room
// hosted from the page reaches it, and a service gone silent (frozen: the browser answers no
// ping of its own to the page) brings the page back to the menu with the cause.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  ROOT, phoneContext, waitForReady, watchConsole, waitForUi, tapUi, openTextField, openSession, closeSession, dismissGuide
} from './lib.mjs';

const LOBBY_BUTTON = 'Canvas/Pages/Shop/LobbyButton';
const PANELS = 'Canvas/Panels/';
const JS_CLIENT = path.join(ROOT, 'server/tools/jsclient.mjs');

let browser, server, service;
const children = [];

// Spawns node with `args`; resolves once a stdout line passes `ready`, with the child and its output.
function startNode(args, env, ready, ms = 15000) {
  const child = spawn(process.execPath, args, { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'pipe'] });
  children.push(child);
  const out = { text: '' };
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${args.join(' ')} gave no ready line in ${ms} ms: ${out.text}`)), ms);
    child.stdout.on('data', (d) => {
      out.text += d;
      const m = out.text.split('\n').map((l) => ready(l)).find(Boolean);
      if (m) { clearTimeout(timer); resolve({ child, out, match: m }); }
    });
    child.stderr.on('data', (d) => { out.text += d; });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`${args.join(' ')} exited ${code}: ${out.text}`)); });
  });
}

async function startService() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'captive-rooms-web-'));
  const { child, match } = await startNode([path.join(ROOT, 'server/src/main.js')], { PORT: '0', DATA_DIR: dataDir, LOG_LEVEL: 'warn' },
    (line) => /"msg":"listening".*?"port":(\d+)/.exec(line));
  return { child, base: `http://127.0.0.1:${match[1]}`, ws: `ws://127.0.0.1:${match[1]}`, dataDir };
}

before(async () => {
  ({ browser, server } = await openSession());
  service = await startService();
});
after(async () => {
  for (const c of children) if (c.exitCode === null) { c.kill('SIGCONT'); c.kill('SIGKILL'); }
  if (service) fs.rmSync(service.dataDir, { recursive: true, force: true });
  await closeSession({ browser, server });
});

const uiText = (page, name) => page.evaluate((n) => Module.ccall('captive_ui_text', 'string', ['string'], [n]), name);

// A phone page on the menu's online page, pointed at the service, in the lobby scene.
async function openLobby(context) {
  const page = await context.newPage();
  const con = watchConsole(page);
  const set = (k, v) => `&set=${encodeURIComponent(`${k}=${v}`)}`;
  await page.goto(server.url + '?trace=1' + set('debug.menuPage', 5) + set('rooms.regions', JSON.stringify({ eu: service.base })) +
    set('rooms.timeoutSeconds', 2));
  await waitForReady(page, 90000);
  await dismissGuide(page);
  await con.waitFor('the lobby of the service', (e) => e.event === 'rooms_listed', 20000).catch(() => {});
  await tapUi(page, LOBBY_BUTTON, 'Canvas/Tabs/Tab0', 30000);
  await con.waitFor('the room list', (e) => e.event === 'rooms_listed', 20000);
  return { page, con };
}

describe('the rooms in the browser, with the JavaScript client on the other side', () => {
  let context;
  before(async () => { context = await phoneContext(browser); });
  after(async () => { await context?.close(); });

  test('the lobby lists a room the JavaScript client hosts, and a tap on it joins it', { timeout: 180000 }, async () => {
    const host = await startNode([JS_CLIENT, 'host', service.ws, 'Barn', JSON.stringify({ RoomCode: 'JSJSJS', IsVisible: true, Impostors: 1 })],
      {}, (l) => l.startsWith('hosted'));
    const { page, con } = await openLobby(context);
    await con.waitFor('the hosted room listed', (e) => e.event === 'rooms_listed' && e.visible === 1, 20000);
    // The one listing sits at the top of the list.
    const list = await waitForUi(page, PANELS + 'Rooms/List');
    const entry = { x: list.x + list.width / 2, y: list.y + (32 / 440) * list.height };
    // The lobby fades in and fills its list over a few frames: tap until the room is joined.
    const joined = await (async () => {
      for (const until = Date.now() + 20000; ;) {
        await page.touchscreen.tap(entry.x, entry.y);
        try {
          return await con.waitFor('the room joined', (e) => e.event === 'room_joined', 1500);
        } catch (e) {
          if (Date.now() > until) throw e;
        }
      }
    })();
    assert.deepEqual({ name: joined.name, code: joined.code }, { name: 'Barn', code: 'JSJSJS' });
    await con.waitFor('the room scene', (e) => e.event === 'scene_loaded' && e.index === 3, 20000);
    const until = Date.now() + 10000;
    while ((await uiText(page, 'Canvas/Players')).split('\n').filter(Boolean).length < 2 && Date.now() < until) await page.waitForTimeout(200);
    assert.equal((await uiText(page, 'Canvas/Players')).split('\n').filter(Boolean).length, 2, 'the host and the page');
    assert.equal(await uiText(page, 'Canvas/Name'), 'Barn');
    host.child.stdin.end();
    await page.close();
  });

  test('a room hosted from the page reaches the JavaScript client; a frozen service sends the page to the menu with the cause', { timeout: 240000 }, async () => {
    // It sees the room only once the page below has loaded and hosted it: its wait spans all that.
    const watcher = startNode([JS_CLIENT, 'watch', service.ws, 'Cellar'], {}, (l) => l.startsWith('seen ') && l, 150000);
    const { page, con } = await openLobby(context);
    await tapUi(page, 'Canvas/Tabs/Tab1', PANELS + 'Host/HostButton');
    await openTextField(page, PANELS + 'Host/NameInput');
    await page.keyboard.type('Cellar');
    await page.keyboard.press('Enter');
    await tapUi(page, PANELS + 'Host/HostButton');
    const joined = await con.waitFor('the hosted room joined', (e) => e.event === 'room_joined', 20000);
    assert.equal(joined.name, 'Cellar');
    const { match } = await watcher;
    const listing = JSON.parse(match.slice('seen '.length));
    assert.equal(listing.metadata.name, 'Cellar');
    assert.equal(listing.metadata.properties.RoomCode, joined.code);
    assert.equal(listing.metadata.properties.IsVisible, true);
    assert.match(joined.code, /^[A-Z]{6}$/);
    await con.waitFor('the room scene', (e) => e.event === 'scene_loaded' && e.index === 3, 20000);

    // Frozen, the service keeps its sockets open and says nothing: only the keep-alive tells.
    const frozenAt = con.trace.length;
    service.child.kill('SIGSTOP');
    let dropped;
    try {
      dropped = await con.waitFor('the silence noticed', (e) => e.event === 'disconnected' && con.trace.indexOf(e) >= frozenAt, 15000);
    } finally {
      service.child.kill('SIGCONT');
    }
    assert.equal(dropped.cause, 'ServerTimeout');
    await con.waitFor('the menu', (e) => e.event === 'scene_loaded' && e.index === 0 && con.trace.indexOf(e) >= frozenAt, 20000);
    const shown = Date.now() + 5000;
    while (!(await uiText(page, 'Canvas/MessageBox/Line')) && Date.now() < shown) await page.waitForTimeout(100);
    assert.equal(await uiText(page, 'Canvas/MessageBox/Line'), 'Disconnected from server. ServerTimeout');
    await page.close();
  });
});
