// The page around the game: checks what the browser can do before anything is downloaded,
// fetches the script, the wasm and the data with one progress bar, hands them to the
// Emscripten runtime, and turns its failures into messages instead of a blank page.
'use strict';
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  // The staged page carries the sizes and hashes of this build (see stage.mjs).
  const build = window.captiveBuild || { id: 'dev', files: {} };
  // A download that brings no byte for this long is treated as failed.
  const STALL_MS = window.captiveStallMs || 20000;
  const GAME_FILES = ['captive.js', 'captive.wasm', 'captive.data'];

  // ---- Browser checks, before any download --------------------------------------------
  function missingFeature() {
    let wasm = false;
    try {
      // The smallest valid module: also catches browsers that expose the object but forbid it.
      wasm = typeof WebAssembly === 'object' &&
        new WebAssembly.Module(Uint8Array.of(0, 97, 115, 109, 1, 0, 0, 0)) instanceof WebAssembly.Module;
    } catch (e) { wasm = false; }
    if (!wasm) return 'It has no WebAssembly, or WebAssembly is turned off.';
    let gl = null;
    try { gl = document.createElement('canvas').getContext('webgl2'); } catch (e) { gl = null; }
    if (!gl) {
      return typeof WebGL2RenderingContext === 'undefined'
        ? 'It has no WebGL 2, which the game draws with.'
        : 'WebGL 2 is turned off or not available on this device or graphics driver.';
    }
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return null;
  }

  const missing = missingFeature();
  if (missing) {
    $('loading').hidden = true;
    $('unsupported-text').textContent = missing;
    $('unsupported').hidden = false;
    window.captiveUnsupported = missing;
    console.error('captive: unsupported browser: ' + missing);
    return;
  }

  // ---- Page behaviour on phones ---------------------------------------------------------
  const isTouch = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  if (isTouch) document.documentElement.classList.add('touch');
  // Text fields the game lays over the canvas keep their own selection and menu.
  const stop = (e) => { if (!(e.target instanceof HTMLInputElement || e.target instanceof HTMLTextAreaElement)) e.preventDefault(); };
  document.addEventListener('contextmenu', stop);
  document.addEventListener('gesturestart', stop);            // Safari's pinch zoom
  document.addEventListener('dblclick', stop);
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('selectstart', stop);

  // Full screen and landscape need a user gesture: the first tap asks for both.
  let fullscreenAsked = false;
  function goFullscreen() {
    if (fullscreenAsked || document.fullscreenElement || document.webkitFullscreenElement) return;
    fullscreenAsked = true;
    const el = document.documentElement;
    const request = el.requestFullscreen ? () => el.requestFullscreen({ navigationUI: 'hide' })
      : el.webkitRequestFullscreen ? () => el.webkitRequestFullscreen() : null;
    if (!request) return;
    Promise.resolve().then(request).then(() => {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(() => { fullscreenAsked = false; });           // refused: ask again on the next tap
  }
  // A touch grants the gesture on its end, a mouse on its press.
  document.addEventListener('pointerup', (e) => { if (e.pointerType !== 'mouse') goFullscreen(); });
  document.addEventListener('touchend', () => goFullscreen());
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType !== 'mouse' || document.pointerLockElement === canvas) return;
    // The game may keep the cursor free (menus): it says so through this hook.
    if (typeof Module.captivePointerLockAllowed === 'function' && !Module.captivePointerLockAllowed()) return;
    try {
      const r = canvas.requestPointerLock();
      if (r && r.catch) r.catch(() => {});
    } catch (err) { /* refused: the mouse still works unlocked */ }
  });

  // ---- Screens --------------------------------------------------------------------------
  const bar = $('progress');
  function setProgress(fraction, text) {
    const pct = Math.max(0, Math.min(100, Math.round(fraction * 1000) / 10));
    bar.firstElementChild.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', String(Math.round(pct)));
    if (text !== undefined) $('status').textContent = text;
    window.captiveProgress = pct;
  }

  let retryWaiters = null;
  // Shows the message and resolves once the player asks to try again.
  function waitForRetry(title, text) {
    $('error-title').textContent = title;
    $('error-text').textContent = text;
    $('error').hidden = false;
    const button = $('retry');
    button.textContent = 'Retry';
    button.focus();
    if (!retryWaiters) {
      retryWaiters = new Promise((resolve) => {
        button.onclick = () => {
          $('error').hidden = true;
          retryWaiters = null;
          window.captiveError = null;
          resolve();
        };
      });
    }
    window.captiveError = text;
    return retryWaiters;
  }
  // Past the point where the runtime can be restarted in place: only a reload helps.
  function fatal(title, text) {
    $('loading').hidden = true;
    $('error-title').textContent = title;
    $('error-text').textContent = text;
    $('error').hidden = false;
    const button = $('retry');
    button.textContent = 'Reload';
    button.onclick = () => location.reload();
    window.captiveError = text;
  }

  // ---- Downloads ------------------------------------------------------------------------
  class DownloadError extends Error {}
  const progress = {};          // name -> {received, total}
  function reportProgress() {
    let received = 0, total = 0, known = true;
    for (const name of GAME_FILES) {
      const p = progress[name] || { received: 0, total: 0 };
      received += p.received;
      if (p.total) total += p.total; else known = false;
    }
    const mb = (n) => (n / 1048576).toFixed(1);
    // Downloads fill 90% of the bar; starting the game takes the rest.
    if (known && total > 0) setProgress(0.9 * received / total, `Downloading ${mb(received)} of ${mb(total)} MB`);
    else setProgress(Math.min(0.85, 0.9 * (1 - 1 / (1 + received / 4194304))), `Downloading ${mb(received)} MB`);
  }

  function networkError(name, err) {
    if (err instanceof DownloadError) return err;
    return new DownloadError(navigator.onLine === false
      ? `You are offline, and ${name} is not stored on this device yet.`
      : `The network failed while downloading ${name}.`);
  }

  // Fetches a file as a stream of chunks, counting them and failing on an HTTP error,
  // a network error or a stall. Returns the body as a stream and the reason it failed, if it did.
  async function openDownload(name) {
    const expected = build.files[name] ? build.files[name].size : 0;
    const controller = new AbortController();
    let timer = 0, stalled = false;
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { stalled = true; controller.abort(); }, STALL_MS);
    };
    const explain = (err) => (stalled
      ? new DownloadError(`The download of ${name} stopped for ${Math.round(STALL_MS / 1000)} seconds.`)
      : networkError(name, err));
    progress[name] = { received: 0, total: expected };
    reportProgress();
    arm();
    let response;
    try {
      response = await fetch(name, { signal: controller.signal, credentials: 'same-origin' });
    } catch (err) { clearTimeout(timer); throw explain(err); }
    if (!response.ok) {
      clearTimeout(timer);
      controller.abort();
      throw new DownloadError(`The server answered ${[response.status, response.statusText].join(' ').trim()} for ${name}.`);
    }
    // Content-Length counts compressed bytes; the stream yields decoded ones.
    const length = Number(response.headers.get('Content-Length')) || 0;
    const total = expected || (response.headers.get('Content-Encoding') ? 0 : length);
    progress[name].total = total;
    const reader = response.body.getReader();
    let received = 0;
    let failure = null;           // a consumer of the stream sees only a generic error
    const stream = new ReadableStream({
      async pull(out) {
        let chunk;
        try { chunk = await reader.read(); } catch (err) {
          clearTimeout(timer);
          out.error(failure = explain(err));
          return;
        }
        if (chunk.done) {
          clearTimeout(timer);
          if (expected && received !== expected) {
            out.error(failure = new DownloadError(`${name} arrived incomplete (${received} of ${expected} bytes).`));
          } else {
            out.close();
          }
          return;
        }
        arm();
        received += chunk.value.byteLength;
        progress[name].received = received;
        reportProgress();
        out.enqueue(chunk.value);
      },
      cancel() { clearTimeout(timer); controller.abort(); },
    });
    return { stream, failure: () => failure };
  }

  async function downloadBytes(name) {
    const { stream, failure } = await openDownload(name);
    try {
      return new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (err) {
      throw failure() || networkError(name, err);
    }
  }

  async function downloadWasm() {
    const { stream, failure } = await openDownload('captive.wasm');
    // Compiling while the bytes arrive hides most of the compile time behind the download.
    const response = new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
    try {
      if (WebAssembly.compileStreaming) return await WebAssembly.compileStreaming(response);
      return await WebAssembly.compile(await response.arrayBuffer());
    } catch (err) {
      if (failure()) throw failure();
      throw new DownloadError(`captive.wasm is damaged (${err.message}).`);
    }
  }

  // One entry a file: a pending or finished download is shared, a failed one is started anew.
  const jobs = {
    'captive.js': { start: () => downloadBytes('captive.js'), promise: null },
    'captive.wasm': { start: downloadWasm, promise: null },
    'captive.data': { start: () => downloadBytes('captive.data'), promise: null },
  };
  function job(name) {
    const j = jobs[name];
    if (!j.promise) {
      j.promise = j.start();
      j.promise.catch(() => { j.promise = null; });
    }
    return j.promise;
  }
  function startAll() { for (const name of GAME_FILES) job(name).catch(() => {}); }

  // Keeps asking for the files until all arrive; every failure shows a message with a retry.
  async function fetchWithRetry(names) {
    for (;;) {
      try {
        return await Promise.all(names.map(job));
      } catch (err) {
        if (!(err instanceof DownloadError)) throw err;
        if (reloadForNewBuild()) return new Promise(() => {});
        console.error('captive: ' + err.message);
        await waitForRetry('Download failed', err.message + ' Check the connection and try again.');
        startAll();
      }
    }
  }

  // ---- The Emscripten module ------------------------------------------------------------
  function commandLine(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      const on = value === '' || value === '1' || value === 'true';
      const off = value === '0' || value === 'false';
      if (key === 'trace') {
        if (on) args.push('--trace', '-'); else if (!off) args.push('--trace', value);
      } else if (key === 'headless') {
        if (on) args.push('--headless'); else if (!off) args.push('--headless', value);
      } else if (value === '') {
        args.push('--' + key);
      } else {
        args.push('--' + key, value);
      }
    }
    return args;
  }

  const args = commandLine(location.search);
  const headless = args.includes('--headless');
  let dataBytes = null;
  const stderrTail = [];
  let ready = false;

  const Module = window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    // The engine's log goes to stderr with its level in front; keep that level in the
    // console so info lines do not show up as errors.
    printErr: (text) => {
      if (text.startsWith('[info]')) console.info(text);
      else if (text.startsWith('[warning]')) console.warn(text);
      else console.error(text);
      stderrTail.push(text);
      if (stderrTail.length > 4) stderrTail.shift();
    },
    // The file packager asks for its package here before it would fetch it itself.
    getPreloadedPackage(name, size) {
      if (!dataBytes) return null;
      if (size && dataBytes.byteLength !== size) console.warn(`captive: ${name} has ${dataBytes.byteLength} bytes, the script expects ${size}`);
      const buffer = dataBytes.buffer;
      dataBytes = null;                                  // the runtime owns it now
      return buffer;
    },
    instantiateWasm(imports, receiveInstance) {
      (async () => {
        for (;;) {
          const [module] = await fetchWithRetry(['captive.wasm']);
          let instance;
          try {
            instance = await WebAssembly.instantiate(module, imports);
          } catch (err) {
            fatal('The game could not start', `captive.wasm does not fit captive.js (${err.message}). Reload to fetch both again.`);
            return;
          }
          setProgress(0.95, 'Starting');
          receiveInstance(instance, module);
          return;
        }
      })().catch((err) => fatal('The game could not start', String(err && err.message || err)));
      return {};                                          // instantiated asynchronously
    },
    setStatus: () => {},
    monitorRunDependencies: () => {},
    onRuntimeInitialized() {
      setProgress(0.97, headless ? 'Running without drawing' : 'Starting');
    },
    // Called by the game once the first frame of its first scene is on screen.
    captiveReady() {
      if (ready) return;
      ready = true;
      window.captiveReadyAt = performance.now();
      setProgress(1, '');
      $('loading').classList.add('done');
      setTimeout(() => { $('loading').hidden = true; }, 350);
      canvas.focus({ preventScroll: true });
      registerServiceWorker();
    },
    onExit(code) {
      // Both the game and the runtime report the exit: the first one counts.
      if (window.captiveExitCode !== undefined) return;
      console.log('captive: exit ' + code);
      window.captiveExitCode = code;
      if (code !== 0) {
        fatal('The game stopped', `It exited with code ${code}.` + (stderrTail.length ? ' ' + stderrTail[stderrTail.length - 1] : ''));
      }
    },
    onAbort(what) {
      window.captiveAborted = String(what);
      fatal('The game crashed', String(what || 'It stopped unexpectedly.') + ' Reload to start again.');
    },
  };

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || build.id === 'dev') return;
    const known = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.register('sw.js')
      // Each start looks for a newer build; the browser's own check comes late or not at all.
      .then((registration) => (known ? registration.update() : null))
      .catch((err) => console.warn('captive: no offline copy: ' + err.message));
  }

  // A new build taking over while this page still downloads would mix two builds' files.
  let scriptStarted = false;
  const startController = 'serviceWorker' in navigator ? navigator.serviceWorker.controller : null;
  // Under a worker, a file failing this build's check is most likely the next build's, fetched
  // as that build took over (its worker, or the network once it dropped this build's cache).
  // One reload per build brings one whole build; a second failure is shown.
  const RELOADED = 'captive-reloaded-' + build.id;
  function reloadForNewBuild() {
    if (!startController || scriptStarted) return false;
    try {
      if (sessionStorage.getItem(RELOADED)) return false;
      sessionStorage.setItem(RELOADED, '1');
    } catch (e) { return false; }
    location.reload();
    return true;
  }
  if (startController) {
    navigator.serviceWorker.addEventListener('controllerchange', () => { if (!scriptStarted) location.reload(); });
  }

  function runScript(bytes) {
    scriptStarted = true;
    const text = new TextDecoder().decode(bytes) + '\n//# sourceURL=captive.js\n';
    const url = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    const script = document.createElement('script');
    script.src = url;
    script.onload = () => URL.revokeObjectURL(url);
    script.onerror = () => fatal('The game could not start', 'captive.js could not be run.');
    document.body.appendChild(script);
  }

  async function boot() {
    setProgress(0, 'Downloading');
    startAll();
    const [script, data] = await fetchWithRetry(['captive.js', 'captive.data']);
    dataBytes = data;
    runScript(script);
  }
  if (headless) window.captiveHeadless = true;
  boot().catch((err) => fatal('The game could not start', String(err && err.message || err)));
})();
