// The site as a visitor's browser keeps it: installable to a home screen (the manifest and the
// service worker meet Chromium's own installability checks), playable with no network after the
// first visit, and a new version of the site replaces the cache of the old one.
import {test} from "node:test";
import assert from "node:assert/strict";
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {openGame, openProfile, site, viewPoint, waitFor, waitForLog} from "./browser.mjs";

const PLAY = [0.5, 0.535];
const LEVEL_01_01 = [0.227, 0.467];

// A fresh browser profile and a copy of the site that a test may change, removed afterwards.
async function withProfile(body) {
  const scratch = mkdtempSync(join(tmpdir(), "td-web-"));
  const folder = join(scratch, "site");
  cpSync(site, folder, {recursive: true});
  const context = await openProfile(join(scratch, "profile"), folder, {viewport: {width: 1280, height: 720}});
  try {
    await body(context, folder);
  } finally {
    await context.close();
    rmSync(scratch, {recursive: true, force: true});
  }
}

// Waits until the page is controlled by the site's service worker; the names of the caches then.
async function controlled(page) {
  await waitFor(() => page.evaluate(() => navigator.serviceWorker.controller !== null), "the service worker to take the page");
  return page.evaluate(() => caches.keys());
}

function cacheNameOf(folder) {
  return /const CACHE = "([^"]+)"/.exec(readFileSync(join(folder, "service-worker.js"), "utf8"))[1];
}

test("the site is installable: its manifest parses whole and its service worker is active", {timeout: 60000}, async () => {
  await withProfile(async (context) => {
    const log = [];
    const page = await openGame(context, context.base, log);
    await controlled(page);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, [], "the manifest parses without errors");
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, "Turret Defense");
    assert.ok(["fullscreen", "standalone", "minimal-ui"].includes(parsed.display), `display: ${parsed.display}`);
    assert.equal(new URL(parsed.start_url, manifest.url).href, context.base);
    for (const size of ["192x192", "512x512"]) {
      const icon = parsed.icons.find((entry) => entry.sizes === size && entry.type === "image/png");
      assert.ok(icon, `a ${size} PNG icon`);
      const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer()).slice(16, 24)),
                                        new URL(icon.src, manifest.url).href);
      const [width, height] = size.split("x").map(Number);
      assert.deepEqual(bytes, [0, 0, width >> 8, width & 255, 0, 0, height >> 8, height & 255], `the ${size} icon's own size`);
    }
    // Chromium's own verdict: the checks a browser makes before it offers to add the site to the home screen.
    const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  });
});

test("after a first visit the game loads and plays with no network", {timeout: 90000}, async () => {
  await withProfile(async (context) => {
    const log = [];
    const page = await openGame(context, context.base, log);
    const [cache] = await controlled(page);
    assert.match(cache, /^turret-defense-/);
    await context.setOffline(true);
    context.requests.length = 0;
    log.length = 0;
    await page.reload();
    await page.waitForFunction(() => window.firstFrameAt !== undefined, null, {timeout: 30000});
    await page.waitForTimeout(1000);
    await page.mouse.click(...await viewPoint(page, PLAY));
    await page.waitForTimeout(3000);
    await page.mouse.click(...await viewPoint(page, LEVEL_01_01));
    await waitForLog(log, /Scenes\/World1\/01-01/);
    // The browser's own check for a new service worker is the one request that goes past the
    // emulated offline state (and would fail offline, leaving the cached site in place).
    assert.deepEqual(context.requests.filter((path) => path !== "/service-worker.js"), [], "nothing reached the server");
    assert.ok(!log.some((line) => /page error|Aborted|RuntimeError|No offline copy/.test(line)), log.join("\n"));
  });
});

test("a new version of the site replaces the old one's cache", {timeout: 60000}, async () => {
  await withProfile(async (context, folder) => {
    const page = await openGame(context, context.base, []);
    const old = cacheNameOf(folder);
    assert.deepEqual(await controlled(page), [old]);
    // A new build: its files (here the service worker alone) make a new cache name.
    const next = `${old}-next`;
    const worker = join(folder, "service-worker.js");
    writeFileSync(worker, readFileSync(worker, "utf8").replace(old, next));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
    await waitFor(async () => {
      const names = await page.evaluate(() => caches.keys());
      return names.length === 1 && names[0] === next;
    }, `the caches to be [${next}] alone`);
    const served = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).length, next);
    assert.ok(served >= 10, `the new cache holds the site's files (${served})`);
  });
});
