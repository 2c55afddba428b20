// The real page in Chromium, held as a phone (upright and sideways, touch) and as a desktop
// (mouse): PLAY leads through the world selector into 01-01, where a machine gun is built with
// taps (its price leaves the coin counter); the page has no scroll bars; a reload finds the
// saves the first visit wrote. Screenshots go to build/web/screenshots/.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {openBrowser, openGame, root, waitForLog} from "./browser.mjs";

const shots = join(root, "build/web/screenshots");
mkdirSync(shots, {recursive: true});

// Where the game's buttons are, as fractions of the game's view (the canvas).
const PLAY = [0.5, 0.535];
const LEVEL_01_01 = [0.227, 0.467];
const LOADER_PLAY = [0.5, 0.835];
const BUILD_MENU = [0.9375, 0.864];
const MACHINE_GUN = [0.2, 0.78];
const FREE_TILE = [0.434, 0.205];
// The build view's OK button keeps to the bottom-left corner: its place in the view depends on
// the view's shape.
const OK_16_9 = [0.1625, 0.833];
const COINS = [0.13, 0.06, 0.08, 0.07];  // left, top, width, height of the coin counter's figures

let browser;
before(async () => { browser = await openBrowser(); });
after(() => browser.close());

const holds = [
  {name: "a phone held upright (390x844, touch)", viewport: {width: 390, height: 844}, touch: true, ok: [0.195, 0.858]},
  {name: "a phone held sideways (844x390, touch)", viewport: {width: 844, height: 390}, touch: true, ok: [0.1955, 0.854]},
  {name: "a desktop window (1280x720, mouse)", viewport: {width: 1280, height: 720}, touch: false, ok: OK_16_9},
];

for (const hold of holds) {
  test(`on ${hold.name} PLAY leads into 01-01, a turret is built with taps and the saves survive a reload`, {timeout: 120000}, async () => {
    const context = await browser.newContext({viewport: hold.viewport, hasTouch: hold.touch, isMobile: hold.touch,
                                              deviceScaleFactor: 1});
    const log = [];
    const page = await openGame(context, browser.base, log);
    const tag = `${hold.viewport.width}x${hold.viewport.height}`;
    const canvas = await page.locator("#canvas").boundingBox();
    // Held upright the game plays letterboxed: sideways, across the screen's width.
    assert.ok(canvas.width > canvas.height, `the game's view is ${canvas.width}x${canvas.height}`);
    assert.ok(canvas.width >= hold.viewport.width - 1 && canvas.height <= hold.viewport.height, "it fills the width");
    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth > innerWidth,
                                              document.documentElement.scrollHeight > innerHeight]);
    assert.deepEqual(scroll, [false, false], "no scroll bars");
    const press = async ([fx, fy], settle = 600) => {
      const x = canvas.x + fx * canvas.width;
      const y = canvas.y + fy * canvas.height;
      if (hold.touch) await page.touchscreen.tap(x, y);
      else await page.mouse.click(x, y);
      await page.waitForTimeout(settle);
    };
    await page.waitForTimeout(1500);
    await page.screenshot({path: join(shots, `${tag}-menu.png`)});
    await press(PLAY, 3000);
    await page.screenshot({path: join(shots, `${tag}-world-selector.png`)});
    await press(LEVEL_01_01);
    await waitForLog(log, /Scenes\/World1\/01-01/);
    await page.waitForTimeout(2500);
    await press(LOADER_PLAY, 3500);
    const coins = async () => page.screenshot({clip: {x: canvas.x + COINS[0] * canvas.width, y: canvas.y + COINS[1] * canvas.height,
                                                      width: COINS[2] * canvas.width, height: COINS[3] * canvas.height}});
    await press(BUILD_MENU, 1200);
    await press(MACHINE_GUN, 1200);
    await press(FREE_TILE, 1200);
    const before = await coins();  // 100 coins, the turret placed but not built yet
    await press(hold.ok, 1500);
    await page.screenshot({path: join(shots, `${tag}-01-01-built.png`)});
    assert.notDeepEqual(await coins(), before, "the turret's price left the coin counter");
    assert.ok(!log.some((line) => /page error|Aborted|RuntimeError/.test(line)), log.join("\n"));

    // The saves are in the browser's storage: a reload reads the same files, and makes no new ones.
    const files = () => page.evaluate(() => {
      const folder = "/saves/data/turret-defense";
      const fs = window.turretDefense.FS;
      return fs.readdir(folder).filter((name) => !name.startsWith(".") && fs.isFile(fs.stat(`${folder}/${name}`).mode))
               .sort().map((name) => [name, Array.from(fs.readFile(`${folder}/${name}`)).join(",")]);
    });
    const saved = await files();
    assert.ok(saved.length >= 2, `saves: ${saved.map(([name]) => name)}`);
    log.length = 0;
    await page.reload();
    await page.waitForFunction(() => window.turretDefense !== undefined, null, {timeout: 20000});
    await waitForLog(log, /Velto Ads was initialized|Window \d+x\d+/);
    assert.deepEqual(await files(), saved);
    assert.ok(!log.some((line) => /Creating new Power up controller/.test(line)), "the power-ups were found, not made anew");
    await context.close();
  });
}
