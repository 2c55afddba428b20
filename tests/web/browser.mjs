// Debian's Chromium, headless, driven by playwright-core, with the site served on the loopback
// address: the site at /, the test pages at /harness/.
import {chromium} from "playwright-core";
import {fileURLToPath} from "node:url";
import {dirname, join, resolve} from "node:path";
import {serve} from "../../web/serve.mjs";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.TD_SITE || join(root, "build/web/site");

export async function openBrowser() {
  const server = await serve({"/": site, "/harness/": join(root, "tests/web")});
  const browser = await chromium.launch({
    executablePath: process.env.TD_CHROMIUM || "/usr/bin/chromium",
    // WebGL on the processor (SwiftShader): the machines that run the tests have no graphics card.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
  browser.base = `http://127.0.0.1:${server.address().port}/`;
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    server.close();
  };
  return browser;
}
