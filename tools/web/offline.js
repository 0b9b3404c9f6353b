// The installed game plays offline: a first visit lets the service worker cache this version,
// then, with the network cut, a reload still starts the game and draws frames.
//   node offline.js --site build-web
"use strict";
const { launch, startSite } = require("./browser");

async function main() {
  const argv = process.argv.slice(2);
  let site = "build-web";
  for (let i = 0; i < argv.length; ++i) if (argv[i] === "--site") site = argv[++i];
  const { server, base } = await startSite(site);
  const browser = await launch();
  let ok = false;
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 915, height: 412 });
    await page.goto(base + "index.html", { waitUntil: "load", timeout: 60000 });
    await page.waitForFunction("window.Module && Module.morvakFrames > 0", { timeout: 120000, polling: 100 });
    // Installed and caching: the worker controls the page once it is active.
    await page.waitForFunction("navigator.serviceWorker && navigator.serviceWorker.controller", { timeout: 60000, polling: 100 }).catch(() => {});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();
    // The network is gone: nothing answers on that port any more, kept connections included.
    server.close();
    server.closeAllConnections();
    const again = await context.newPage();
    await again.setViewport({ width: 915, height: 412 });
    await again.goto(base + "index.html", { waitUntil: "load", timeout: 60000 });
    await again.waitForFunction("window.Module && Module.morvakFrames > 10", { timeout: 120000, polling: 100 });
    ok = true;
    console.log("web: offline: the game started from the service worker's cache with the server gone");
    await context.close();
  } catch (e) {
    console.log("web: offline: the game did not start without the server: " + e.message);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(ok ? 0 : 1);
}

main().catch((e) => {
  console.error("offline.js: " + e.message);
  process.exit(2);
});
