// The game itself on an emulated phone: the menu, a game started by tapping the real buttons,
// the joystick moving the player, preferences surviving a reload; screenshots for a look.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  phoneContext, waitForReady, watchConsole, waitForUi, waitForStillUi, tapUi, touchDrag, shot, openSession,
  closeSession, dismissGuide
} from './lib.mjs';

const PAGES = 'Canvas/Pages/';
const LANGS = PAGES + 'Settings/Panels/LanguagePanel/Buttons/';

let browser, server;
before(async () => ({ browser, server } = await openSession()));
after(() => closeSession({ browser, server }));

// A screenshot that is one flat colour means nothing was drawn: count the colours it holds.
async function saveShot(page, name) {
  const file = shot(name);
  const png = await page.screenshot({ path: file });
  const stats = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < px.length; i += 4 * 97) {
      colours.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
      if (px[i] + px[i + 1] + px[i + 2] > 60) lit++;
    }
    return { colours: colours.size, lit: lit / (px.length / (4 * 97)) };
  }, png.toString('base64'));
  assert.ok(fs.statSync(file).size > 0);
  return stats;
}

describe('a game started from the menu by touch', () => {
  let context, page, con;
  before(async () => {
    context = await phoneContext(browser);
    page = await context.newPage();
    con = watchConsole(page);
  });
  after(async () => { await context?.close(); });

  test('the page loads and reaches the menu', { timeout: 120000 }, async () => {
    await page.goto(server.url + '?trace=1&set=debug.tracePlayer=true');
    await waitForReady(page, 90000);
    await page.waitForSelector('#loading', { state: 'hidden', timeout: 10000 });
    const loaded = await con.waitFor('scene_loaded', (e) => e.event === 'scene_loaded', 5000);
    assert.equal(loaded.index, 0);
    await dismissGuide(page);
    await waitForUi(page, PAGES + 'Home/PlayButton');
    await page.waitForTimeout(1200);        // the home page fades in
    const stats = await saveShot(page, 'menu.png');
    assert.ok(stats.colours > 20 && stats.lit > 0.02, `the menu looks blank: ${JSON.stringify(stats)}`);
  });

  test('taps on Play, Classic, Practice and Start begin a Classic game on Practice', { timeout: 180000 }, async () => {
    await tapUi(page, PAGES + 'Home/PlayButton', PAGES + 'GameMode/ClassicButton');
    await tapUi(page, PAGES + 'GameMode/ClassicButton', PAGES + 'Difficulty/Page01/Buttons/Difficulty0');
    await tapUi(page, PAGES + 'Difficulty/Page01/Buttons/Difficulty0', PAGES + 'Difficulty/StartButton');
    const before = con.trace.length;
    // A first game: the brightness calibration comes first, and Done starts the game.
    await tapUi(page, PAGES + 'Difficulty/StartButton', 'Canvas/Brightness/Calibration/OkButton');
    await page.waitForTimeout(300);
    await tapUi(page, 'Canvas/Brightness/Calibration/OkButton');
    const scene = await con.waitFor('the compound loading', (e) => e.event === 'scene_loaded' && e.index === 1, 90000);
    assert.ok(con.trace.indexOf(scene) >= before);
    await con.waitFor('controllable', (e) => e.event === 'controllable', 60000);
    // The game reports the mode and difficulty it started with.
    const chosen = con.trace.filter((e) => e.event === 'analytics').map((e) => `${e.name}:${e.value}`);
    assert.ok(chosen.includes('GameMode:Classic'), `analytics seen: ${chosen.join(', ')}`);
    assert.ok(chosen.includes('GameDifficulty:Practice'), `analytics seen: ${chosen.join(', ')}`);
    await page.waitForTimeout(1000);
    const stats = await saveShot(page, 'compound.png');
    assert.ok(stats.colours > 20 && stats.lit > 0.02, `the compound looks blank: ${JSON.stringify(stats)}`);
  });

  test('a touch drag on the joystick moves the player; without one it stays', { timeout: 120000 }, async () => {
    const positions = () => con.trace.filter((e) => e.event === 'player_position');
    const nextPosition = async () => {
      const seen = positions().length;
      await con.waitFor('a player position', () => positions().length > seen, 10000);
      return positions().at(-1);
    };
    const dist = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
    const stick = await waitForUi(page, 'Canvas/Controls/Joystick');
    const centre = { x: stick.x + stick.width / 2, y: stick.y + stick.height / 2 };

    const still0 = await nextPosition();
    await page.waitForTimeout(2000);
    const still1 = await nextPosition();
    assert.ok(dist(still0, still1) < 0.2, `the player drifted ${dist(still0, still1)} m untouched`);

    const start = await nextPosition();
    await touchDrag(page, centre, { x: centre.x, y: centre.y - stick.height * 0.45 },
      { holdMs: 2500, maxHoldMs: 20000, holdWhile: () => dist(start, positions().at(-1)) <= 1 });
    const moved = await nextPosition();
    assert.ok(dist(start, moved) > 1, `the drag moved the player ${dist(start, moved).toFixed(2)} m: ${JSON.stringify([start, moved])}`);
  });
});

test('a language chosen in the settings is still chosen after a reload', { timeout: 240000 }, async () => {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    const openLanguages = async () => {
      await waitForReady(page, 90000);
      await dismissGuide(page);
      await tapUi(page, PAGES + 'Home/SettingsButton', PAGES + 'Settings/Tabs/Tab4');
      await tapUi(page, PAGES + 'Settings/Tabs/Tab4', LANGS + 'LangFR');
      // The language panel slides up: a tap while it moves would miss the button.
      await waitForStillUi(page, LANGS + 'LangFR');
    };
    // The current language's button is drawn larger than the others.
    const larger = async () => {
      const fr = await waitForUi(page, LANGS + 'LangFR');
      const en = await waitForUi(page, LANGS + 'LangEN');
      return fr.width > en.width * 1.15 ? 'FR' : en.width > fr.width * 1.15 ? 'EN' : 'neither';
    };
    await page.goto(server.url);
    await openLanguages();
    assert.equal(await larger(), 'EN', 'an English browser starts in English');
    // The chosen button grows over a few frames; a loaded machine draws them slowly. A tap the
    // game missed is tapped again (choosing French twice changes nothing).
    for (let taps = 0; await larger() !== 'FR' && taps < 4; taps++) {
      await tapUi(page, LANGS + 'LangFR');
      const growBy = Date.now() + 5000;
      while (await larger() !== 'FR' && Date.now() < growBy) await page.waitForTimeout(100);
    }
    assert.equal(await larger(), 'FR');
    // The choice was stored at the end of its frame; the reload waits for the user folder's
    // write-back to IndexedDB to finish.
    await page.waitForFunction(() => !Module.captivePersistPending(), null, { timeout: 30000 });
    await page.reload();
    await openLanguages();
    const settleBy = Date.now() + 5000;
    while (await larger() === 'neither' && Date.now() < settleBy) await page.waitForTimeout(100);
    assert.equal(await larger(), 'FR', 'French survived the reload');
  } finally {
    await context.close();
  }
});
