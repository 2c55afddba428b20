// The window build in a page of its own (tests/web/harness.html), 01-01 started directly, its
// trace read as it is printed and its state dumped when it quits (Ctrl+Q): a hidden tab is an
// application pause and a visible one a resume, as a minimised and restored desktop window;
// emulated touch pinches the camera in and drags it as on a phone.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {openBrowser, setHidden, waitFor} from "./browser.mjs";

let browser;
before(async () => { browser = await openBrowser(); });
after(() => browser.close());

// 01-01 in the window build on a 1280x720 page; resolves once its first frame is shown.
async function startLevel(options = {}) {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}, ...options});
  const page = await context.newPage();
  page.on("pageerror", (error) => assert.fail(`page error: ${error.message}`));
  await page.goto(`${browser.base}harness/harness.html`);
  await page.evaluate(() => startWindowed(["--scene", "01-01", "--seed", "1", "--data-dir", "/tmp/data",
                                           "--trace", "-", "--dump", "/end.json"]).then(() => undefined));
  await waitFor(() => page.evaluate(() => traceLines().some((line) => line.kind === "startup")), "the first frame", 30000);
  return {context, page, trace: () => page.evaluate(() => traceLines())};
}

// Quits through the game's own path (Ctrl+Q) and answers its end state.
async function quit(page) {
  // Held over a few frames each: the game reads the keys once a frame.
  await page.keyboard.down("Control");
  await page.keyboard.press("q", {delay: 100});
  await page.keyboard.up("Control");
  await waitFor(() => page.evaluate(() => window.ended !== undefined), "the game to quit");
  assert.equal(await page.evaluate(() => window.ended), 0);
  return page.evaluate(() => JSON.parse(new TextDecoder().decode(window.game.FS.readFile("/end.json"))));
}

const entity = (state, path) => state.entities.find((candidate) => candidate.path === path);
const component = (found, type) => found.components.find((candidate) => candidate.type === type).fields;

test("a hidden tab pauses the game and a visible one resumes it, as a minimised desktop window", {timeout: 60000}, async () => {
  const {context, page, trace} = await startLevel();
  await page.waitForTimeout(1000);
  const since = (await trace()).length;
  await setHidden(page, true);
  // At once, in the visibility change itself: a hidden tab may get no frame at all.
  const hidden = (await trace()).slice(since);
  assert.deepEqual(hidden.filter((line) => line.kind === "application").map((line) => line.paused), [true]);
  assert.ok(hidden.some((line) => line.kind === "event" && line.name === "OnPauseGame"), "the match pauses");
  await page.waitForTimeout(500);
  await setHidden(page, false);
  const shown = (await trace()).slice(since);
  assert.deepEqual(shown.filter((line) => line.kind === "application").map((line) => line.paused), [true, false]);
  // The frames go on, and the match waits in its pause panel for the player, as on the desktop.
  const frame = (await page.evaluate(() => traceLines().at(-1))).frame;
  await page.waitForTimeout(500);
  const state = await quit(page);
  assert.ok(state.frame > frame, `frames after the resume (${frame} then ${state.frame})`);
  assert.equal(entity(state, "LevelUI/PausePanel").activeInHierarchy, true, "the pause panel is up");
  await context.close();
});

test("two fingers spread zoom the camera in and one finger drags it, as on a phone", {timeout: 60000}, async () => {
  const {context, page} = await startLevel({hasTouch: true});
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent",
                                           {type, touchPoints: points.map(([x, y], id) => ({x, y, id}))});
  await page.waitForTimeout(1000);
  // A quick spread, as a player's pinch is: the camera steps in as the fingers part.
  await touch("touchStart", [[590, 360], [690, 360]]);
  for (let step = 1; step <= 4; ++step) {
    await page.waitForTimeout(40);
    await touch("touchMove", [[590 - step * 40, 360], [690 + step * 40, 360]]);
  }
  await page.waitForTimeout(40);
  await touch("touchEnd", []);
  await page.waitForTimeout(300);
  // Then one finger drags the ground to the right: the camera moves left.
  await touch("touchStart", [[500, 360]]);
  for (let step = 1; step <= 10; ++step) {
    await page.waitForTimeout(30);
    await touch("touchMove", [[500 + step * 25, 360]]);
  }
  await touch("touchEnd", []);
  await page.waitForTimeout(300);
  const camera = entity(await quit(page), "Main Camera");
  const zoom = component(camera, "CameraZoom");
  const size = component(camera, "Camera").orthographicSize;
  assert.ok(size < zoom.max && size >= zoom.min, `zoomed in: ${size} (from ${zoom.max})`);
  assert.ok(camera.position[0] < 0, `dragged left: ${camera.position}`);
  await context.close();
});
