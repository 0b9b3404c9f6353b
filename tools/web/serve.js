// A static file server for the web game, on 127.0.0.1 only. As a program:
//   node serve.js FOLDER [PORT]     serves FOLDER and prints its address
// As a module: serve(folder, port) resolves to the listening server (port 0: any free one).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

function serve(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end("bad address");
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    // Nothing outside the folder, whatever the address says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end("outside the site");
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found: " + name);
        return;
      }
      // As static hosts answer: a validator, so that a browser asking again for a file it
      // holds (the service worker caching what the page just loaded) gets "not modified".
      const etag = '"' + st.size.toString(16) + "-" + Math.floor(st.mtimeMs).toString(16) + '"';
      const headers = {
        "Cache-Control": "no-cache",
        ETag: etag,
        "Last-Modified": st.mtime.toUTCString(),
      };
      if (req.headers["if-none-match"] === etag) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, {
        ...headers,
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
      });
      if (req.method === "HEAD") return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  const port = parseInt(process.argv[3] || "8080", 10);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("serve.js: " + (folder || "(no folder)") + " holds no index.html (build it with scripts/web)");
    process.exit(2);
  }
  serve(folder, port).then(
    (server) => console.log("serving " + folder + " at http://127.0.0.1:" + server.address().port + "/ (Ctrl-C stops)"),
    (err) => {
      console.error("serve.js: cannot listen on 127.0.0.1:" + port + ": " + err.message);
      process.exit(1);
    });
}
