// The web game's figures (bench/web):
//   web_download_gzip    everything a first visit loads (the page's requests and the service
//                        worker's, which caches the game as it installs), each answer gzip'd
//   web_first_frame      navigation to the first frame the game drew, over loopback (median of 3)
//   web_level_frame_p95  frame time in a level with prey at 915 x 412, 95th percentile over 10 s
//   web_heap             the wasm memory after that level
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { launch, parseSize, openGame, startSite } = require("./browser");

const line = (name, value, unit, target) =>
  console.log(`${name}: ${value} ${unit} (target <= ${target} ${unit})`);

async function main() {
  const argv = process.argv.slice(2);
  let site = "build-web";
  for (let i = 0; i < argv.length; ++i) if (argv[i] === "--site") site = argv[++i];

  const { server, base } = await startSite(site);
  const browser = await launch();
  try {
    const size = parseSize("915x412@1");
    // What a first visit loads: every file the server sends, to the page and to the service
    // worker alike (a "not modified" sends none), from a fresh profile until the game runs, the
    // worker is installed and nothing more is asked for a second. Each counts as its file
    // gzip'd (what a static host sends); the local server itself sends them plain.
    const asked = [];
    const onRequest = (req, res) => res.on("finish", () => { if (res.statusCode === 200) asked.push(req.url); });
    server.on("request", onRequest);
    {
      const { page, context } = await openGame(browser, base, { size });
      await page.waitForFunction("window.Module && Module.morvakFrames > 0", { timeout: 60000, polling: 20 });
      await page.evaluate(() => navigator.serviceWorker.ready);
      for (let seen = -1; seen !== asked.length; ) {
        seen = asked.length;
        await new Promise((r) => setTimeout(r, 1000));
      }
      await context.close();
    }
    server.off("request", onRequest);
    const gzipped = new Map();
    let gzip = 0;
    for (const url of asked) {
      let name = decodeURIComponent(new URL(url, base).pathname);
      if (name.endsWith("/")) name += "index.html";
      const file = path.join(site, name);
      if (!gzipped.has(file))
        gzipped.set(file, fs.existsSync(file) ? zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length : 0);
      gzip += gzipped.get(file);
    }
    line("web_download_gzip", (gzip / 1e6).toFixed(2), "MB", 5);

    const firsts = [];
    for (let i = 0; i < 3; ++i) {
      const { page, context } = await openGame(browser, base, { size });
      await page.waitForFunction("window.Module && Module.morvakFirstFrameMs > 0", { timeout: 60000, polling: 20 });
      firsts.push(await page.evaluate("Module.morvakFirstFrameMs"));
      await context.close();
    }
    firsts.sort((a, b) => a - b);
    line("web_first_frame", Math.round(firsts[1]), "ms", 1500);

    // A level with prey (the first run's level: one deer), played by nobody, for 2 s to settle
    // and then 10 s of frames.
    const level = await browser.createBrowserContext();
    const p = await level.newPage();
    await p.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.ratio });
    await p.evaluateOnNewDocument(() => { window.morvakArgs = ["--scene", "MorvakGame"]; });
    await p.goto(base + "index.html", { waitUntil: "load", timeout: 60000 });
    await p.waitForFunction("window.Module && Module.morvakFrames > 0", { timeout: 60000, polling: 50 });
    const result = await p.evaluate(() => new Promise((resolve) => {
      const times = [];
      let last = 0;
      const start = performance.now();
      const tick = (t) => {
        if (t - start > 2000) {
          if (last) times.push(t - last);
          last = t;
        }
        if (t - start < 12000) requestAnimationFrame(tick);
        else resolve({ times, heap: Module.HEAPU8.length, frames: Module.morvakFrames });
      };
      requestAnimationFrame(tick);
    }));
    await level.close();
    const times = result.times.sort((a, b) => a - b);
    const p95 = times.length ? times[Math.min(times.length - 1, Math.floor(times.length * 0.95))] : NaN;
    line("web_level_frame_p95", p95.toFixed(1), "ms", 16.7);
    line("web_heap", Math.round(result.heap / 1048576), "MB", 192);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error("bench.js: " + e.message);
  process.exit(1);
});
