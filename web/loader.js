// Starts the game on this page: checks WebGL 2, keeps one game per browser, loads the
// program and its data with a bar of the bytes loaded, mounts the saves (IndexedDB) and
// hands the page's controls (back gesture, full screen, landscape) to the game.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const show = (id) => {
    for (const p of ["loading", "nogl", "second", "failed"]) $(p).classList.toggle("hidden", p !== id);
  };
  const fail = (why) => {
    $("why").textContent = why;
    show("failed");
    console.error("morvak: " + why);
    if (window.morvakExitCode === undefined) window.morvakExitCode = 3;  // a run that cannot go on
  };
  addEventListener("error", (e) => fail("script error: " + (e.message || e)));
  const params = new URLSearchParams(location.search);
  const play = window.morvakPlay || null;  // set by the browser tests: a scenario to play

  // WebGL 2 first: without it nothing can be drawn.
  const probe = document.createElement("canvas").getContext("webgl2");
  if (!probe) {
    show("nogl");
    return;
  }

  // The canvas at the screen's pixels, times a render scale that keeps weak phones fast: by
  // default at most about two million pixels; ?scale=0.5 ... 1 (kept for later visits) sets it.
  const realRatio = window.devicePixelRatio || 1;
  let scale = parseFloat(params.get("scale") || localStorage.getItem("morvakScale") || "0");
  if (params.get("scale")) localStorage.setItem("morvakScale", String(scale));
  const pixels = () => innerWidth * innerHeight * realRatio * realRatio;
  if (!(scale >= 0.25 && scale <= 1)) scale = Math.min(1, Math.sqrt(2.1e6 / Math.max(1, pixels())));
  Object.defineProperty(window, "devicePixelRatio", { get: () => realRatio * scale, configurable: true });

  // "Turn your phone" in portrait on a touch screen.
  const coarse = matchMedia("(pointer: coarse)").matches;
  const orient = () => $("turn").classList.toggle("hidden", !(coarse && innerHeight > innerWidth));
  addEventListener("resize", orient);
  orient();

  // Full screen and landscape, asked for on the first touch (browsers allow it only then).
  let askedFullscreen = false;
  const enterFullscreen = () => {
    if (askedFullscreen || !coarse || play) return;
    askedFullscreen = true;
    const el = document.documentElement;
    if (!el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch(() => {});
  };
  addEventListener("touchend", enterFullscreen, { passive: true });

  // The browser's back gesture is the game's back key (Escape): one history entry is kept
  // ahead, and going back from it presses Escape.
  const pressEscape = () => {
    for (const type of ["keydown", "keyup"])
      window.dispatchEvent(new KeyboardEvent(type, { key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true }));
  };
  history.pushState({ morvak: 1 }, "");
  addEventListener("popstate", () => {
    pressEscape();
    history.pushState({ morvak: 1 }, "");
  });

  // One game per browser: a second tab is refused, as a second game on one folder is.
  const oneGame = (start) => {
    if (play) return start();  // each test run has a browser profile of its own
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request("morvak-game", { ifAvailable: true }, (lock) => {
        if (!lock) {
          show("second");
          return;
        }
        start();
        return new Promise(() => {});  // held as long as the page lives
      });
      return;
    }
    // Without Web Locks (a page not served over https or from this machine): ask the other
    // tabs; one that answers within half a second is the game.
    const channel = new BroadcastChannel("morvak-game");
    let taken = false;
    channel.onmessage = (e) => {
      if (e.data === "here") taken = true;
    };
    channel.postMessage("who");
    setTimeout(() => {
      if (taken) {
        show("second");
        return;
      }
      channel.onmessage = (e) => {
        if (e.data === "who") channel.postMessage("here");
      };
      start();
    }, 500);
  };

  // Both big files fetched here, so that the bar shows their bytes.
  const sizes = window.morvakSizes || {};
  let loaded = 0;
  const total = (sizes["morvak.wasm"] || 0) + (sizes["morvak.data"] || 0);
  const progress = () => {
    const mb = (n) => (n / 1048576).toFixed(1);
    $("fill").style.width = total ? Math.min(100, (100 * loaded) / total).toFixed(1) + "%" : "0";
    $("bytes").textContent = total ? mb(loaded) + " of " + mb(total) + " MB" : mb(loaded) + " MB";
  };
  const fetchBytes = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      loaded += value.length;
      progress();
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out.buffer;
  };

  // Offline once loaded: the service worker keeps this version's files. It is installed once
  // the big files are here, so that it finds them in the browser's cache instead of loading
  // them a second time beside the page.
  const keepOffline = () => {
    if ("serviceWorker" in navigator && !play && location.protocol !== "file:")
      navigator.serviceWorker.register("sw.js").catch(() => {});
  };

  const start = () => {
    progress();
    Promise.all([fetchBytes("morvak.wasm"), fetchBytes("morvak.data")])
      .then(([wasm, data]) => {
        keepOffline();
        boot(wasm, data);
      })
      .catch((e) => fail("loading failed: " + e.message));
  };

  let syncing = false, again = false;
  const persist = () => {
    if (!window.Module || !Module.FS) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("morvak: saving to IndexedDB failed: " + err);
      if (again) {
        again = false;
        persist();
      }
    });
  };
  addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") persist();
  });
  addEventListener("pagehide", persist);

  const boot = (wasm, data) => {
    const canvas = $("canvas");
    const args = ["--data-dir", "/data"];
    const script = play ? "/scenarios/" + String(play.name || "scenario.txt").split("/").pop() : "";
    // A scenario plays as the desktop's e2e runs play it (--headless: no window, no sound);
    // by touch it needs the canvas, and draws on it.
    if (play) args.push("--seed", String(play.seed || 1), "--script", script);
    if (play && play.touch) args.push("--touch");
    else if (play && !play.render) args.push("--headless");
    // Extra options for the game (the benchmarks start a level straight away).
    if (Array.isArray(window.morvakArgs)) args.push(...window.morvakArgs.map(String));
    const size = () => [Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)];
    const [w, h] = size();
    args.push("--size", Math.max(16, w) + "x" + Math.max(16, h));
    window.Module = {
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      morvakStoreLock: true,  // granted above (Web Locks), or checked with the other tabs
      morvakPersist: persist,
      morvakFrames: 0,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        ENV.MORVAK_ASSETS = "/assets";
        ENV.SDL_VIDEODRIVER = "emscripten";
        // A test's own cross-promotion server (MORVAK_PROMO_HOST, as on the desktop).
        if (play && play.promoHost) ENV.MORVAK_PROMO_HOST = String(play.promoHost);
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        if (play) {
          FS.mkdir("/scenarios");
          FS.writeFile(script, play.scenario);
        }
        addRunDependency("morvak-saves");
        FS.syncfs(true, (err) => {
          if (err) console.error("morvak: reading the saves from IndexedDB failed: " + err);
          removeRunDependency("morvak-saves");
        });
      }],
      onRuntimeInitialized: () => {
        $("loading").classList.add("hidden");
        canvas.focus();
        Module.callMain(args);
      },
      onMorvakExit: (code) => {
        persist();
        window.morvakExitCode = code;
      },
      onAbort: (what) => fail("the game stopped: " + what),
    };
    const tag = document.createElement("script");
    tag.src = "morvak.js";
    tag.onerror = () => fail("morvak.js could not be loaded");
    document.body.appendChild(tag);
  };

  oneGame(start);
})();
