// The browser build's figures, measured: the compressed download (wasm, script, content package,
// gzip -9), the time from the page's load to the game's first frame in headless Chromium (median
// of five fresh visits), the frame rate of the main menu (frames drawn in five seconds), and the
// frame rate through the whole of 02-08 played in real time from its reference plan in a
// 1280x720 window (the median and the lowest one-second count; its last round is the busiest),
// with where its frames go: the page's own work a frame, and the processor time of Chromium's GPU
// process, where WebGL runs on SwiftShader and the page is composited.
// Run by scripts/measure-web after a build; the 02-08 play takes a little over three minutes.
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";
import {execFileSync} from "node:child_process";
import {cpus, loadavg} from "node:os";
import {openBrowser, root, site} from "../../tests/web/browser.mjs";

const download = ["turret-defense.wasm", "turret-defense.js", "turret-defense.data"]
  .map((file) => [file, gzipSync(readFileSync(join(site, file)), {level: 9}).length]);
const total = download.reduce((sum, [, bytes]) => sum + bytes, 0);
for (const [file, bytes] of download) console.log(`${file}: ${(bytes / 1e6).toFixed(2)} MB compressed`);
console.log(`download: ${(total / 1e6).toFixed(2)} MB compressed (target 4 MB)`);

const browser = await openBrowser();
const firstFrames = [];
for (let visit = 0; visit < 5; ++visit) {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await context.newPage();
  await page.goto(browser.base);
  await page.waitForFunction(() => window.firstFrameAt !== undefined, null, {timeout: 30000});
  firstFrames.push(await page.evaluate(() => window.firstFrameAt));
  if (visit === 4) {
    await page.waitForTimeout(2000);
    const frames = await page.evaluate(() => new Promise((done) => {
      let count = 0;
      const game = window.turretDefense;
      const previous = game.postMainLoop;
      game.postMainLoop = () => { ++count; if (previous) previous(); };
      setTimeout(() => done(count), 5000);
    }));
    console.log(`main menu: ${(frames / 5).toFixed(1)} frames a second`);
  }
  await context.close();
}
firstFrames.sort((a, b) => a - b);
console.log(`first frame: ${(firstFrames[2] / 1000).toFixed(2)} s after the page's load (median of 5; target 2 s)`);

const plan = readFileSync(join(root, "tests/fixtures/plans/02-08.jsonl"), "utf8");
const length = Math.max(...plan.trim().split("\n").map((line) => JSON.parse(line).at || 0));
const page = await browser.newPage({viewport: {width: 1280, height: 720}});
await page.goto(`${browser.base}harness/harness.html`);
const gpuBefore = processorSeconds("gpu-process");
const started = Date.now();
const {perSecond, work} = await page.evaluate(([p, s]) => playWindowed("02-08", p, s).then(({perSecond, work}) =>
  ({perSecond, work: [0.5, 0.99, 1].map((share) => work[Math.min(work.length - 1, Math.floor(share * work.length))])})),
  [plan, length + 4]);
const gpuCores = (processorSeconds("gpu-process") - gpuBefore) / ((Date.now() - started) / 1000);
const sorted = [...perSecond].sort((a, b) => a - b);
const last = [...perSecond.slice(-30)].sort((a, b) => a - b);
console.log(`02-08 played through (${perSecond.length} s): median ${sorted[sorted.length >> 1]}, lowest ${sorted[0]} ` +
            `frames a second (the last 30 s: median ${last[last.length >> 1]}, lowest ${last[0]})`);
console.log(`02-08's frames in the page (the game's update and drawing calls): median ${work[0].toFixed(2)} ms, ` +
            `99th percentile ${work[1].toFixed(2)} ms, longest ${work[2].toFixed(1)} ms`);
console.log(`Chromium's GPU process (WebGL on SwiftShader, and the page's compositing) meanwhile: ` +
            `${gpuCores.toFixed(2)} processor cores on average`);
console.log(`load average at the end: ${loadavg().map((load) => load.toFixed(1)).join(" ")} on ${cpus().length} cores`);
await browser.close();

// The processor time (user and system, in seconds) of this run's Chromium processes of one kind
// (--type=gpu-process, ...), read from /proc: the processes descended from this one.
function processorSeconds(type) {
  const table = execFileSync("ps", ["-e", "-o", "pid=,ppid=,args="]).toString().trim().split("\n")
    .map((line) => line.trim().split(/\s+/));
  const ours = new Set([String(process.pid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of table) {
      if (ours.has(parent) && !ours.has(pid)) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  let ticks = 0;
  for (const [pid, , ...args] of table) {
    if (!ours.has(pid) || !args.includes(`--type=${type}`)) continue;
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // the process ended meanwhile
    }
  }
  return ticks / 100;  // the kernel's clock ticks (USER_HZ, 100 on Linux)
}
