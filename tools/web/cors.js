// A host that does not allow the page's origin (no Access-Control-Allow-Origin) answers the
// game as an unreachable host does: the cross-promotion logs "Connection Error!" and the line
// naming the address, the request ends (it does not hang) and nothing of the answer is taken.
// The same server, allowing the origin, gives the promoted app: the header alone decides.
//   node cors.js --site build-web
"use strict";
const http = require("http");
const { launch, openGame, waitForExit, startSite } = require("./browser");

const ID_PATH = "/img_cp/id-android.txt";

// Another origin: 127.0.0.1 on a port of its own. /open/... allows any origin, /closed/...
// sends no CORS header at all; both answer the same package name.
function promoServer(seen) {
  const server = http.createServer((req, res) => {
    seen.push(req.url);
    const open = req.url.startsWith("/open/");
    const headers = { "Content-Type": "text/plain", "Cache-Control": "no-store" };
    if (open) headers["Access-Control-Allow-Origin"] = "*";
    if (req.url.endsWith(ID_PATH)) res.writeHead(200, headers).end("com.example.othergame\n");
    else res.writeHead(404, headers).end("not found");
  });
  // Bounded: the server goes with this run, whatever happens.
  server.setTimeout(30000);
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

async function main() {
  const argv = process.argv.slice(2);
  let site = "build-web";
  for (let i = 0; i < argv.length; ++i) if (argv[i] === "--site") site = argv[++i];
  const { server, base } = await startSite(site);
  const seen = [];
  const promo = await promoServer(seen);
  const host = "http://127.0.0.1:" + promo.address().port;
  const browser = await launch();
  const cases = [
    {
      name: "no CORS header",
      prefix: "/closed",
      lines: [
        `within 600 expect-log "CrossPromo: ${host}/closed${ID_PATH}: "`,
        `expect-log "Connection Error!"`,
        `expect-no-log "Found Cross Promo Link"`,
      ],
    },
    {
      name: "origin allowed",
      prefix: "/open",
      lines: [`within 600 expect-log "Found Cross Promo Link: com.example.othergame"`,
              `expect-no-log "Connection Error!"`],
    },
  ];
  let failed = 0;
  try {
    for (const c of cases) {
      const before = seen.length;
      const scenario = ["seed 1", "load Menu", ...c.lines, ""].join("\n");
      const { page, context, lines } = await openGame(browser, base, {
        size: { width: 915, height: 412, ratio: 1 },
        play: { scenario, seed: 1, name: "cors.txt", promoHost: host + c.prefix },
      });
      const code = await waitForExit(page, 300000);
      await context.close();
      const asked = seen.slice(before).some((u) => u === c.prefix + ID_PATH);
      if (code === 0 && asked) {
        console.log(`web: cors: ${c.name}: passed`);
      } else {
        ++failed;
        for (const l of lines) console.log(l);
        console.log(`web: cors: ${c.name}: ` +
          (code === null ? "no end within 300 s" : code !== 0 ? `failed, exit ${code}` : "the request never reached the server"));
      }
    }
  } finally {
    await browser.close();
    server.close();
    promo.close();
    promo.closeAllConnections();
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error("cors.js: " + e.message);
  process.exit(2);
});
