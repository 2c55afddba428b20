// A tab closed in the middle of a level: its session stays in the browser's storage (the game
// copies it there every second), and the page opened again offers to resume the level and puts
// it back.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {openBrowser, openGame, viewPoint, waitForLog} from "./browser.mjs";

// Buttons, as fractions of the game's view at 16:9.
const MENU_PLAY = [0.5, 0.535];
const FIRST_LEVEL = [0.195, 0.396];
const LOADER_PLAY = [0.5, 0.835];
const RESUME = [0.5, 0.514];

let browser;
before(async () => { browser = await openBrowser(); });
after(() => browser.close());

async function click(page, point) {
  await page.mouse.click(...await viewPoint(page, point));
}

test("a tab closed in a level is offered again and resumed when the page opens again", {timeout: 120000}, async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  const firstLog = [];
  const first = await openGame(context, browser.base, firstLog);
  await first.waitForTimeout(1500);
  await click(first, MENU_PLAY);
  await first.waitForTimeout(4000);  // the iris to the world selector
  await click(first, FIRST_LEVEL);
  await waitForLog(firstLog, /Scenes\/World1\/01-01/);
  await first.waitForTimeout(3000);  // the level loads behind the bar
  await click(first, LOADER_PLAY);
  await first.waitForTimeout(9000);  // the iris, then a few seconds of the first round
  await first.close();

  const secondLog = [];
  const second = await openGame(context, browser.base, secondLog);
  await waitForLog(secondLog, /The last session did not end; it is kept as .*interrupted\.tdreplay/);
  await second.waitForTimeout(1500);
  await click(second, RESUME);
  await waitForLog(secondLog, /The interrupted level is resumed after [0-9]+ frames \(01-01 1\/3\)/, 30000);
  assert.ok(![...firstLog, ...secondLog].some((line) => /page error|Aborted|RuntimeError|diverged/.test(line)),
            [...firstLog, ...secondLog].join("\n"));
  await context.close();
});
