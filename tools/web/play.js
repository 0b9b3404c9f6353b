// Plays scenario files in the web game in headless Chromium, with the runner and lines of
// `morvak --script`; exit 0 when every line of every file passed.
//   node play.js --site build-web [--touch] [--size WxH[@RATIO]] [--timeout SECONDS] FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const { launch, parseScenarioOptions, openGame, waitForExit, startSite } = require("./browser");

async function main() {
  const { site, touch, size, timeout, files } = parseScenarioOptions(process.argv.slice(2), {
    touch: false, size: "915x412@1", timeout: 900 });
  const { server, base } = await startSite(site);
  const browser = await launch();
  let failed = 0;
  try {
    for (const file of files) {
      const name = path.basename(file);
      const scenario = fs.readFileSync(file, "utf8");
      const started = Date.now();
      const { page, context } = await openGame(browser, base, {
        size, touch, play: { scenario, touch, seed: 1, name: file },
        onLine: (t) => console.log(t),
      });
      const code = await waitForExit(page, timeout * 1000);
      await context.close();
      const seconds = ((Date.now() - started) / 1000).toFixed(1);
      if (code === 0) {
        console.log(`web: ${name}: passed (${seconds} s)`);
      } else {
        ++failed;
        console.log(`web: ${name}: ` + (code === null ? `no end within ${timeout} s` : `failed, exit ${code}`) + ` (${seconds} s)`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`web: ${files.length - failed} of ${files.length} scenarios passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error("play.js: " + e.message);
  process.exit(2);
});
