// Typing on a phone: a tap on a UI text field lays the page's own text box over it (the only
// thing that brings up a phone's keyboard); what is typed there is the field's text, and Enter
// ends the edit and takes the box away.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  phoneContext, waitForReady, uiRect, tapUi, waitForUi, openTextField, openSession, closeSession, dismissGuide
} from './lib.mjs';

const FIELD = 'Canvas/Pages/Feedback/Form/Input';

let browser, server;
before(async () => ({ browser, server } = await openSession()));
after(() => closeSession({ browser, server }));

describe('a text field on a phone', () => {
  test('takes what is typed in the page text box over it, keys and all', { timeout: 120000 }, async () => {
    const context = await phoneContext(browser);
    const page = await context.newPage();
    try {
      // The feedback page: the menu's one free-text field.
      await page.goto(server.url + '?set=debug.menuPage=7');
      await waitForReady(page, 90000);
      await dismissGuide(page);
      await waitForUi(page, FIELD);
      assert.equal(await page.$('#captive-text-input'), null, 'no text box before the field is tapped');

      const { field, box } = await openTextField(page, FIELD);
      const placed = await box.boundingBox();
      assert.ok(Math.abs(placed.x - field.x) < 2 && Math.abs(placed.y - field.y) < 2, 'the box lies over the field');
      assert.ok(await page.evaluate(() => document.activeElement?.id === 'captive-text-input'), 'the box has the focus');

      // W A S D and Escape are game keys on the window: typed in the box they are only text.
      await page.keyboard.type('Was it & you?');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#captive-text-input', { state: 'detached', timeout: 5000 });
      const text = await page.evaluate(() => {
        const n = Module.ccall('captive_ui_text', 'string', ['string'], ['Canvas/Pages/Feedback/Form/Input']);
        return n;
      });
      assert.equal(text, 'Was it & you?');
      assert.ok(await uiRect(page, FIELD), 'still on the feedback page: no key reached the menu');
    } finally {
      await context.close();
    }
  });
});
