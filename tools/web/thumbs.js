// Two thumbs at once, as a phone player holds the game: plays tests/web/thumbs_*.txt with
// --touch and, when the scenario prints an echo line "thumbs: ...", puts the browser's own
// touch points on the canvas through the DevTools protocol (puppeteer's touch screen, one
// handle per finger, several down together). The scenario's lines check what the game did.
//   node thumbs.js --site build-web [--size WxH[@RATIO]] FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const { launch, parseScenarioOptions, openGame, waitForExit, startSite } = require("./browser");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits for the first line from `from` on that matches `re`; resolves to [match, index].
async function lineMatching(lines, from, re, ms) {
  const end = Date.now() + ms;
  for (;;) {
    for (let i = from; i < lines.length; ++i) {
      const m = re.exec(lines[i]);
      if (m) return [m, i];
    }
    if (Date.now() > end) throw new Error("no line matching " + re + " within " + ms / 1000 + " s");
    await sleep(20);
  }
}

// "(x, y)" as the game prints a Vector2.
function vector(text) {
  const m = /\(\s*(-?[\d.e+-]+)\s*,\s*(-?[\d.e+-]+)\s*\)/.exec(text);
  if (!m) throw new Error("not a vector: " + text);
  return { x: +m[1], y: +m[2] };
}

// The fingers' part of a run, marker by marker.
async function fingers(page, lines) {
  const field = async (name) => vector((await lineMatching(lines, 0, new RegExp(name.replace(".", "\\.") + " = (.*)$"), 600000))[0][1]);
  const stickAt = await field("TouchJoystick.areaPosition");
  const stickSize = await field("TouchJoystick.areaSize");
  const padAt = await field("TouchPad.areaPosition");
  const padSize = await field("TouchPad.areaSize");
  // The game's pixels (from the bottom-left) to the page's CSS pixels (from the top-left).
  const box = await page.evaluate(() => {
    const c = document.querySelector("canvas");
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, pw: c.width, ph: c.height };
  });
  const sx = box.width / box.pw, sy = box.height / box.ph;
  const toPage = (x, y) => ({ x: box.left + x * sx, y: box.top + (box.ph - y) * sy });
  const stick = toPage(stickAt.x + stickSize.x / 2, stickAt.y + stickSize.y / 2);
  const reach = (Math.min(stickSize.x, stickSize.y) / 2) * sx;  // the knob's full travel
  // The right thumb in the pad's left part, half-way up: clear of the buttons over it.
  const pad = toPage(padAt.x + padSize.x * 0.25, padAt.y + padSize.y * 0.5);
  const ts = page.touchscreen;
  let at = 0;
  const next = async (text) => {
    const [, i] = await lineMatching(lines, at, new RegExp("^thumbs: " + text + "$"), 600000);
    at = i + 1;
  };
  // The right thumb drags to the right in small steps, as a thumb does.
  let padX = pad.x;
  const drag = async (right, steps) => {
    for (let i = 0; i < steps; ++i) {
      padX += 3;
      await right.move(padX, pad.y);
      await sleep(30);
    }
  };

  await next("both down");
  let left = await ts.touchStart(stick.x, stick.y);
  const right = await ts.touchStart(pad.x, pad.y);
  await drag(right, 4);
  await left.move(stick.x, stick.y - reach * 1.2);  // past the knob's reach: full ahead
  await drag(right, 12);

  await next("lift the left");
  await left.end();
  await drag(right, 20);

  await next("left down, right up");
  left = await ts.touchStart(stick.x, stick.y);
  await sleep(100);
  await right.end();
  await sleep(100);
  await left.move(stick.x, stick.y - reach * 1.2);

  await next("lift the left");
  await left.end();
}

async function main() {
  const { site, size, timeout, files } = parseScenarioOptions(process.argv.slice(2), {
    size: "915x412@3", timeout: 600 });
  const { server, base } = await startSite(site);
  const browser = await launch();
  let failed = 0;
  try {
    for (const file of files) {
      const name = path.basename(file);
      const scenario = fs.readFileSync(file, "utf8");
      const { page, context, lines } = await openGame(browser, base, {
        size, touch: true, play: { scenario, touch: true, seed: 1, name: file },
        onLine: (t) => console.log(t),
      });
      let why = "";
      const driving = fingers(page, lines).catch((e) => { why = e.message; });
      const code = await waitForExit(page, timeout * 1000);
      await Promise.race([driving, sleep(5000)]);
      await context.close();
      if (code === 0 && !why) {
        console.log(`web: ${name}: passed`);
      } else {
        ++failed;
        console.log(`web: ${name}: ` + (code === null ? `no end within ${timeout} s` : `failed, exit ${code}`) + (why ? ` (fingers: ${why})` : ""));
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error("thumbs.js: " + e.message);
  process.exit(2);
});
