// The sixteen reference plans, played headless in the page in Chromium, end in the very states
// recorded natively (tests/fixtures/plans/digests.sha256).
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {readFileSync, readdirSync} from "node:fs";
import {join} from "node:path";
import {openBrowser, root} from "./browser.mjs";

const plans = join(root, "tests/fixtures/plans");
const recorded = new Map(readFileSync(join(plans, "digests.sha256"), "utf8").trim().split("\n")
  .map((line) => line.split(/\s+/)).map(([digest, file]) => [file.replace(/\.json$/, ""), digest]));

let browser;
let page;
before(async () => {
  browser = await openBrowser();
  page = await browser.newPage();
  await page.goto(`${browser.base}harness/harness.html`);
});
after(() => browser.close());

for (const file of readdirSync(plans).filter((name) => name.endsWith(".jsonl")).sort()) {
  const scene = file.replace(/\.jsonl$/, "");
  test(`${scene} ends in the browser as natively`, {timeout: 180000}, async () => {
    const plan = readFileSync(join(plans, file), "utf8");
    const result = await page.evaluate(([s, p]) => playHeadless(s, p), [scene, plan]);
    assert.equal(result.status, 0, result.log);
    assert.equal(result.digest, recorded.get(scene), `the end state differs\n${result.log}`);
  });
}
