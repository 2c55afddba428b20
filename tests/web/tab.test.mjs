// The real page as a browser tab: a second tab of the game plays without saving and says so;
// sound starts at the first gesture and the music follows its toggle; links open in a new tab,
// web addresses only; a phone's page neither scrolls nor zooms.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {openBrowser, openGame, setHidden, viewPoint, waitFor, waitForLog} from "./browser.mjs";

// Where the main menu's buttons are, as fractions of the game's view.
const MUSIC = [0.941, 0.092];
const FOLLOW_US = [0.121, 0.913];
const PRIVACY_POLICY = [0.852, 0.92];
const NOTICE = [0.2, 0.015, 0.6, 0.16];  // the save notice's box at the top: left, top, width, height
const QUIET_SPOT = [0.5, 0.4];           // between the title and PLAY: no button

let browser;
before(async () => { browser = await openBrowser(); });
after(() => browser.close());

// The two save files as the browser's storage holds them (path: when written, and their size);
// the first tab's session recording beside them changes as it plays.
function storedFiles(page) {
  return page.evaluate(() => new Promise((done, fail) => {
    const request = indexedDB.open("/saves");
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const files = {};
      const database = request.result;
      const cursor = database.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          database.close();
          return done(files);
        }
        if (at.value.contents && /\.dat$/.test(at.key)) {
          files[at.key] = `${new Date(at.value.timestamp).getTime()} ${at.value.contents.length}`;
        }
        at.continue();
      };
    };
  }));
}

async function shot(page, [left, top, width, height]) {
  const canvas = await page.locator("#canvas").boundingBox();
  return page.screenshot({clip: {x: canvas.x + left * canvas.width, y: canvas.y + top * canvas.height,
                                 width: width * canvas.width, height: height * canvas.height}});
}

test("a second tab of the game plays without saving and says so; the first one goes on saving", {timeout: 90000}, async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  const firstLog = [];
  const first = await openGame(context, browser.base, firstLog);
  const saves = "/saves/data/turret-defense";
  await waitFor(async () => Object.keys(await storedFiles(first)).filter((path) => path.startsWith(saves)).length >= 2,
                "the first tab's saves to reach the browser's storage");
  await first.waitForTimeout(1000);
  const stored = await storedFiles(first);

  const secondLog = [];
  const second = await openGame(context, browser.base, secondLog);
  await waitForLog(secondLog, /Another game is running on the data directory .*: this one plays without saving/);
  await second.waitForTimeout(1500);
  // The notice is up in the second tab alone, and it goes after its few seconds.
  assert.notDeepEqual(await shot(second, NOTICE), await shot(first, NOTICE), "the second tab shows the notice");
  await second.waitForTimeout(6500);
  assert.deepEqual(await shot(second, NOTICE), await shot(first, NOTICE), "the notice has gone");
  assert.ok(!firstLog.some((line) => /Another game is running/.test(line)), "the first tab holds the saves");

  // Hiding a tab saves the power-ups: the second tab does not, the first one does.
  await setHidden(second, true);
  await waitForLog(secondLog, /Not saving .*: another game is running on the data directory/);
  await second.waitForTimeout(1000);
  assert.deepEqual(await storedFiles(first), stored, "the second tab wrote nothing");
  await setHidden(first, true);
  await waitFor(async () => JSON.stringify(await storedFiles(first)) !== JSON.stringify(stored),
                "the first tab's save to reach the browser's storage");
  assert.ok(![...firstLog, ...secondLog].some((line) => /page error|Aborted|RuntimeError/.test(line)));
  await context.close();
});

// The loudest sample the game sent to the speakers over `milliseconds`, from now.
async function loudest(page, milliseconds) {
  const from = await page.evaluate(() => performance.now());
  await page.waitForTimeout(milliseconds);
  return page.evaluate((since) => Math.max(0, ...window.peaks.filter(([at]) => at > since).map(([, peak]) => peak)), from);
}

// Headless Chromium lets any page play sound; a phone's browser starts a page's sound only once
// the page has had a gesture (the events that count as one: a key, a mouse button pressed, a
// touch ended). The tabs here keep that rule.
function keepPhonesSoundRule(context) {
  return context.addInitScript(() => {
    let gestured = false;
    const gesture = (event) => {
      if (!event.isTrusted) return;
      if (event.type === "pointerdown" && event.pointerType !== "mouse") return;
      if (event.type === "pointerup" && event.pointerType === "mouse") return;
      gestured = true;
    };
    for (const type of ["keydown", "mousedown", "pointerdown", "pointerup", "touchend"]) {
      window.addEventListener(type, gesture, {capture: true});
    }
    const Context = window.AudioContext;
    const resume = Context.prototype.resume;
    Context.prototype.resume = function () { return gestured ? resume.call(this) : Promise.resolve(); };
    window.AudioContext = function (...options) {
      const context = new Context(...options);
      if (!gestured) context.suspend();
      return context;
    };
    window.AudioContext.prototype = Context.prototype;
  });
}

for (const hold of [{name: "click", viewport: {width: 1280, height: 720}, touch: false},
                    {name: "tap", viewport: {width: 844, height: 390}, touch: true}]) {
  test(`sound starts at the first ${hold.name} and the music follows its toggle`, {timeout: 60000}, async () => {
    const context = await browser.newContext({viewport: hold.viewport, hasTouch: hold.touch, isMobile: hold.touch});
    await keepPhonesSoundRule(context);
    const log = [];
    const page = await openGame(context, browser.base, log);
    await waitForLog(log, /Audio \d+ Hz/);
    await page.waitForTimeout(1000);
    const state = () => page.evaluate(() => window.turretDefense.SDL2.audioContext.state);
    assert.equal(await state(), "suspended", "no sound before a gesture");
    // Listens to what the game sends to the speakers, block by block.
    await page.evaluate(() => {
      const node = window.turretDefense.SDL2.audio.scriptProcessorNode;
      const play = node.onaudioprocess;
      window.peaks = [];
      node.onaudioprocess = (event) => {
        play(event);
        let peak = 0;
        for (let channel = 0; channel < event.outputBuffer.numberOfChannels; ++channel) {
          for (const sample of event.outputBuffer.getChannelData(channel)) peak = Math.max(peak, Math.abs(sample));
        }
        window.peaks.push([performance.now(), peak]);
      };
    });
    const press = async (point) => {
      const [x, y] = await viewPoint(page, point);
      if (hold.touch) await page.touchscreen.tap(x, y);
      else await page.mouse.click(x, y);
    };
    await press(QUIET_SPOT);
    await waitFor(async () => (await state()) === "running", `the sound to start at the first ${hold.name}`, 5000);
    assert.ok(await loudest(page, 1500) > 0.01, "the menu's music is heard");
    await press(MUSIC);
    await page.waitForTimeout(1000);
    assert.ok(await loudest(page, 1500) < 1e-4, "the music toggled off is silent");
    await press(MUSIC);
    await page.waitForTimeout(1000);
    assert.ok(await loudest(page, 1500) > 0.01, "the music toggled on again is heard");
    await context.close();
  });
}

test("links open in a new tab with no way back to the game, web addresses and the site's pages only", {timeout: 60000}, async () => {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  // The world outside is not reached: every other address answers a page of its own.
  await context.route((url) => url.host !== new URL(browser.base).host,
                      (route) => route.fulfill({contentType: "text/html", body: "<title>elsewhere</title>"}));
  const page = await openGame(context, browser.base, []);
  await page.waitForTimeout(1000);
  const opened = async (open) => {
    const tab = context.waitForEvent("page", {timeout: 5000});
    await open();
    const page = await tab;
    await page.waitForLoadState();
    const result = [page.url(), await page.evaluate(() => window.opener === null)];
    await page.close();
    return result;
  };
  assert.deepEqual(await opened(async () => page.mouse.click(...await viewPoint(page, FOLLOW_US))),
                   ["https://github.com/turret-defense/turret-defense", true]);
  assert.deepEqual(await opened(async () => page.mouse.click(...await viewPoint(page, PRIVACY_POLICY))),
                   [`${browser.base}content/Web/privacy.html`, true]);
  assert.deepEqual(await opened(() => page.evaluate(() => window.turretDefense.openLink("http://example.org/a"))),
                   ["http://example.org/a", true]);
  const tabs = [];
  context.on("page", (tab) => tabs.push(tab.url()));
  for (const address of ["javascript:alert(1)", "file:///etc/passwd", "data:text/html,hello", "blob:null/1", "chrome://settings"]) {
    await page.evaluate((url) => window.turretDefense.openLink(url), address);
  }
  await page.waitForTimeout(1000);
  assert.deepEqual(tabs, [], "no other address opens");
  await context.close();
});

test("a phone's page has no scroll bars and zooms neither on a double tap nor on a pinch", {timeout: 60000}, async () => {
  const context = await browser.newContext({viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true,
                                            deviceScaleFactor: 3});
  const page = await openGame(context, browser.base, []);
  const layout = () => page.evaluate(() => ({
    scale: visualViewport.scale, scrolled: [scrollX, scrollY],
    overflows: [document.documentElement.scrollWidth > innerWidth, document.documentElement.scrollHeight > innerHeight],
  }));
  const still = {scale: 1, scrolled: [0, 0], overflows: [false, false]};
  assert.deepEqual(await layout(), still);
  const styles = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name="viewport"]').content.split(/,\s*/).sort(),
    overflow: [getComputedStyle(document.documentElement).overflow, getComputedStyle(document.body).overflow],
    touchAction: getComputedStyle(document.getElementById("canvas")).touchAction,
  }));
  assert.ok(["width=device-width", "maximum-scale=1", "user-scalable=no"].every((entry) => styles.viewport.includes(entry)),
            styles.viewport.join(", "));
  assert.deepEqual(styles.overflow, ["hidden", "hidden"]);
  assert.equal(styles.touchAction, "none");

  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent",
                                           {type, touchPoints: points.map(([x, y], id) => ({x, y, id}))});
  // Below the game (held upright, the hint to turn the phone) and on the game itself.
  const hint = await page.locator("#turn").boundingBox();
  for (const [x, y] of [[hint.x + hint.width / 2, hint.y + hint.height / 2], [195, 300]]) {
    for (let tap = 0; tap < 2; ++tap) {
      await touch("touchStart", [[x, y]]);
      await touch("touchEnd", []);
      await page.waitForTimeout(80);
    }
    await page.waitForTimeout(600);
    assert.deepEqual(await layout(), still, `a double tap at ${x},${y}`);
    await touch("touchStart", [[x - 20, y], [x + 20, y]]);
    for (let step = 1; step <= 8; ++step) {
      await touch("touchMove", [[x - 20 - step * 15, y - step * 5], [x + 20 + step * 15, y + step * 5]]);
      await page.waitForTimeout(20);
    }
    await touch("touchEnd", []);
    await touch("touchStart", [[x, y]]);
    for (let step = 1; step <= 8; ++step) {
      await touch("touchMove", [[x, y - step * 30]]);
      await page.waitForTimeout(20);
    }
    await touch("touchEnd", []);
    await page.waitForTimeout(600);
    assert.deepEqual(await layout(), still, `a pinch and a swipe at ${x},${y}`);
  }
  await context.close();
});
