// Debian's Chromium, headless, driven by playwright-core, with the site served on the loopback
// address: the site at /, the test pages at /harness/. Browsers on phones hold sound until the
// first gesture; headless Chromium is told to do the same.
import {chromium} from "playwright-core";
import assert from "node:assert/strict";
import {fileURLToPath} from "node:url";
import {dirname, join, resolve} from "node:path";
import {serve} from "../../web/serve.mjs";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.TD_SITE || join(root, "build/web/site");

const launchOptions = {
  executablePath: process.env.TD_CHROMIUM || "/usr/bin/chromium",
  // WebGL on the processor (SwiftShader): the machines that run the tests have no graphics card.
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=user-gesture-required"],
};

// Serves `folder` (the site by default) and the test pages; `requests` lists the paths asked for.
async function serveSite(folder) {
  const requests = [];
  const server = await serve({"/": folder, "/harness/": join(root, "tests/web")}, 0, (path) => requests.push(path));
  return {server, requests, base: `http://127.0.0.1:${server.address().port}/`};
}

// A browser whose pages are private (incognito-like) contexts; browser.base is the site's address.
export async function openBrowser(folder = site) {
  const served = await serveSite(folder);
  return withServer(await chromium.launch(launchOptions), served);
}

// A browser with a lasting profile in `profile` (a folder): what a visitor's browser is, and what
// the installability checks need. context.base is the site's address.
export async function openProfile(profile, folder = site, options = {}) {
  const served = await serveSite(folder);
  return withServer(await chromium.launchPersistentContext(profile, {...launchOptions, ...options}), served);
}

// `opened` (a browser or a context) with the site's address and requests; closing it stops the server.
function withServer(opened, {server, requests, base}) {
  opened.base = base;
  opened.requests = requests;
  const close = opened.close.bind(opened);
  opened.close = async () => {
    await close();
    server.close();
  };
  return opened;
}

// Opens the game's page in `context` and waits for the game to start; what the page logs goes to `log`.
export async function openGame(context, base, log) {
  const page = await context.newPage();
  page.on("console", (message) => log.push(message.text()));
  page.on("pageerror", (error) => log.push(`page error: ${error.message}`));
  await page.goto(base);
  await page.waitForFunction(() => window.firstFrameAt !== undefined, null, {timeout: 30000});
  return page;
}

// Waits until `check` answers something true, at most `timeout` milliseconds; that answer.
export async function waitFor(check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const answer = await check();
    if (answer) return answer;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

export async function waitForLog(log, pattern, timeout = 15000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (log.some((line) => pattern.test(line))) return;
    await new Promise((done) => setTimeout(done, 100));
  }
  assert.fail(`the game never logged ${pattern}:\n${log.slice(-15).join("\n")}`);
}

// Makes the page hidden or visible, as switching tabs or locking the phone does: the document's
// visibility changes and its visibilitychange event is sent.
export function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, "hidden", {configurable: true, get: () => h});
    Object.defineProperty(document, "visibilityState", {configurable: true, get: () => (h ? "hidden" : "visible")});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Where a point of the game's view (fractions of the canvas) is on the page.
export async function viewPoint(page, [fx, fy]) {
  const canvas = await page.locator("#canvas").boundingBox();
  return [canvas.x + fx * canvas.width, canvas.y + fy * canvas.height];
}
