// Debian's headless Chromium, driven by puppeteer-core: WebGL 2 through SwiftShader, and the
// game played from a page served on 127.0.0.1. Every wait is bounded.
"use strict";
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("./serve");

async function launch() {
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--mute-audio",
    "--autoplay-policy=no-user-gesture-required",
    "--disable-dev-shm-usage",
    "--no-first-run",
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
  ];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.MORVAK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    protocolTimeout: 180000,
    timeout: 60000,
  });
}

// Parses "915x412@3" (the ratio is optional, 1 by default).
function parseSize(text) {
  const m = /^(\d+)x(\d+)(?:@(\d+(?:\.\d+)?))?$/.exec(text || "");
  if (!m) throw new Error("a size is WxH or WxH@RATIO, not '" + text + "'");
  return { width: +m[1], height: +m[2], ratio: m[3] ? +m[3] : 1 };
}

// Opens the game in a fresh browser profile (no saves, no cache) at `size`; `play` (a
// scenario) is handed to the page before it starts. Resolves to { page, context, lines }.
async function openGame(browser, base, { size, play, touch, onLine }) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const lines = [];
  const take = (text) => {
    lines.push(text);
    if (onLine) onLine(text);
  };
  page.on("console", (msg) => take(msg.text()));
  page.on("pageerror", (e) => take("page error: " + (e.stack || e.message)));
  await page.setViewport({
    width: size.width, height: size.height, deviceScaleFactor: size.ratio,
    hasTouch: !!touch, isMobile: !!touch, isLandscape: size.width >= size.height,
  });
  if (play) await page.evaluateOnNewDocument((p) => { window.morvakPlay = p; }, play);
  await page.goto(base + "index.html", { waitUntil: "load", timeout: 60000 });
  return { page, context, lines };
}

// Waits, at most `ms`, for the scenario's exit code; null when the time ran out.
async function waitForExit(page, ms) {
  try {
    await page.waitForFunction("window.morvakExitCode !== undefined", { timeout: ms, polling: 250 });
  } catch (e) {
    return null;
  }
  return page.evaluate("window.morvakExitCode");
}

async function startSite(site) {
  const server = await serve(path.resolve(site), 0);
  return { server, base: "http://127.0.0.1:" + server.address().port + "/" };
}

// The options of the scenario players: --site DIR, --size WxH[@RATIO], --timeout SECONDS and,
// where `touch` is given, --touch; the rest are scenario files (at least one).
function parseScenarioOptions(argv, defaults) {
  const o = { site: "build-web", ...defaults, size: parseSize(defaults.size), files: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--site") o.site = argv[++i];
    else if (a === "--touch" && "touch" in defaults) o.touch = true;
    else if (a === "--size") o.size = parseSize(argv[++i]);
    else if (a === "--timeout") o.timeout = parseFloat(argv[++i]);
    else o.files.push(a);
  }
  if (!o.files.length) throw new Error("no scenario file given");
  return o;
}

module.exports = { launch, parseSize, parseScenarioOptions, openGame, waitForExit, startSite };
