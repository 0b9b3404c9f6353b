// Screenshots of the web game's menu and of a level, at a phone's viewport (915 x 412 CSS
// pixels at 3x) and at 2340 x 1080, as the page shows them in headless Chromium.
//   node shots.js --site build-web --out FOLDER
"use strict";
const fs = require("fs");
const path = require("path");
const { launch, parseSize, openGame, waitForExit, startSite } = require("./browser");

// Each picture is the page once its scenario has ended: the last frame stays on the canvas.
const SHOTS = [
  { name: "menu", scenario: "seed 1\nload Menu\nframes 40\nexpect-scene Menu\n" },
  {
    name: "level",
    scenario: 'seed 1\nset-string Mode "Snow"\nset-int Level 0\nset-int FreeMode 0\nsave\n' +
      "load MorvakGame\nseconds 2\nexpect-scene MorvakGame\n",
  },
];
const SIZES = ["915x412@3", "2340x1080@1"];

async function main() {
  const argv = process.argv.slice(2);
  let site = "build-web", out = "screenshots";
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--site") site = argv[++i];
    else if (argv[i] === "--out") out = argv[++i];
  }
  fs.mkdirSync(out, { recursive: true });
  const { server, base } = await startSite(site);
  const browser = await launch();
  let failed = 0;
  try {
    for (const sizeText of SIZES) {
      const size = parseSize(sizeText);
      for (const shot of SHOTS) {
        const { page, context } = await openGame(browser, base, {
          size, play: { scenario: shot.scenario, seed: 1, name: shot.name + ".txt", render: true },
        });
        const code = await waitForExit(page, 300000);
        const file = path.join(out, `${shot.name}-${size.width}x${size.height}@${size.ratio}.png`);
        if (code === 0) {
          await page.screenshot({ path: file, captureBeyondViewport: false });
          const bytes = fs.statSync(file).size;
          console.log(`web: screenshot ${file} (${bytes} bytes)`);
        } else {
          ++failed;
          console.log(`web: screenshot ${shot.name} at ${sizeText}: the scene did not come up (exit ${code})`);
        }
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error("shots.js: " + e.message);
  process.exit(2);
});
