// The page around the game: turns the page's address into the game's command line, loads the
// game's files with a bar that shows the share loaded, keeps the data folder on IndexedDB (one tab
// at a time owns it), and unlocks sound with the child's first tap or key.
//
//   ?autoplay=N   the autoplayer plays N sequences (1 when N is 1) and prints each record
//   &seed=N  &asset-host=URL  &service=URL  &wrong-share=X  &autoplay-phase=N  &autoplay-sound=KEY
//   &autoplay-pupil=NAME  &scene=NAME   as the options of the same names
//   &debug-log    also the per-step diagnostic lines (as --debug-log)
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var DATA = '/data';
  // A file of the page that sends nothing for this long has failed.
  var STALL_MS = 15000;
  var build = window.veltoBuild || {
    js: { name: 'velto.js' }, wasm: { name: 'velto.wasm' }, data: { name: 'velto.data' }
  };
  var args = ['--data-dir', DATA,
              '--asset-host', params.get('asset-host') || (location.origin + '/assethost')];
  var autoplay = params.get('autoplay');
  if (autoplay && autoplay !== '0') args.push('--autoplay', autoplay);
  ['seed', 'service', 'support-email', 'wrong-share', 'autoplay-phase', 'autoplay-sound', 'autoplay-pupil',
   'scene'].forEach(function (k) {
    if (params.has(k)) args.push('--' + k, params.get(k));
  });
  if (params.has('debug-log')) args.push('--debug-log');

  var el = function (id) { return document.getElementById(id); };
  var status = el('status'), statusText = el('status-text'), bar = el('bar'), retry = el('retry');
  var tap = el('tap'), fullscreen = el('fullscreen');
  var started = performance.now();
  var failed = false;

  // The game's lines of one frame go to the console as one message: a console line costs about a
  // millisecond with developer tools attached, and a word list logged line by line took seconds.
  // Ordinary lines are debug output; only errors are shown as errors.
  var lines = [], errors = [];
  function flushLines() {
    if (lines.length) console.debug(lines.join('\n'));
    if (errors.length) console.error(errors.join('\n'));
    lines = [];
    errors = [];
  }
  function queueLine(text, isError) {
    if (!lines.length && !errors.length) queueMicrotask(flushLines);
    (isError ? errors : lines).push(text);
  }

  function showFailure(message) {
    if (failed) return;
    failed = true;
    console.error('[Page] ' + message);
    status.hidden = false;
    statusText.textContent = message;
    bar.hidden = true;
    retry.hidden = false;
    retry.focus();
  }
  retry.addEventListener('click', function () { location.reload(); });

  // ---- The stores: one tab owns the data folder. A newer tab asks the owner to hand it over; the
  // owner copies what it has to IndexedDB, stops, and offers to take it back. Two tabs writing
  // their own copies of the folder would each undo the other's progress.
  var STORES = 'velto-stores';
  var channel = 'BroadcastChannel' in window ? new BroadcastChannel(STORES) : null;
  var owner = false, handedOver = false, releaseStores = null;

  // Copies of the data folder to IndexedDB never overlap: a save during a copy asks for one more.
  // Only the files changed since the last copy are written, in one IndexedDB transaction.
  var syncing = false, again = false, whenSynced = [];
  function persist() {
    if (handedOver) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('[Storage] cannot save to IndexedDB: ' + err);
      else window.veltoSaved = (window.veltoSaved || 0) + 1;
      if (again) { again = false; persist(); return; }
      var waiting = whenSynced;
      whenSynced = [];
      waiting.forEach(function (f) { f(); });
    });
  }
  function afterLastCopy(then) {
    if (!syncing && !again) then(); else whenSynced.push(then);
  }

  function notice(text, button, action) {
    el('notice-text').textContent = text;
    var b = el('notice-button');
    b.textContent = button;
    b.onclick = action;
    el('notice').hidden = false;
  }

  function handOver() {
    if (!owner || handedOver) return;
    if (window.Module && Module.pauseMainLoop) Module.pauseMainLoop();
    var ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'running') ctx.suspend();
    afterLastCopy(function () {
      handedOver = true;
      owner = false;
      console.debug('[Storage] handed the stores to another tab');
      notice('Velto is open in another tab.', 'Play here', function () { location.reload(); });
      if (releaseStores) releaseStores();
    });
  }
  if (channel) channel.onmessage = function (e) { if (e.data === 'take') handOver(); };

  function takeStores(then) {
    if (!navigator.locks) { owner = true; then(); return; }
    var asking = null;
    if (channel) {
      channel.postMessage('take');
      // An owner that was itself still starting when the first ask came hears the next one.
      asking = setInterval(function () { channel.postMessage('take'); }, 2000);
    }
    navigator.locks.request(STORES, function () {
      if (asking) clearInterval(asking);
      owner = true;
      then();
      return new Promise(function (release) { releaseStores = release; });
    });
  }
  // A tab that goes to the background may be closed without notice: what it has goes now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && owner && window.FS) persist();
  });

  // ---- Sound: browsers hold it back until the page is touched. Every tap, click or key tries to
  // unlock it and goes on to the game as well.
  var unlockedWaiters = [];
  function audioContext() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  function soundLocked() {
    var ctx = audioContext();
    return !!ctx && ctx.state !== 'running';
  }
  function unlockSound(e) {
    if (e.type === 'keydown' && e.key !== ' ' && e.key !== 'Enter') return;
    var ctx = audioContext();
    if (!ctx) return;
    var done = function () {
      if (ctx.state !== 'running') return;
      if (!tap.hidden) console.debug('[Page] sound unlocked by a ' + e.type);
      tap.hidden = true;
      var waiting = unlockedWaiters;
      unlockedWaiters = [];
      waiting.forEach(function (f) { f(); });
    };
    if (ctx.state === 'running') { done(); return; }
    ctx.resume().then(done, function () {});
  }
  ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlockSound, { capture: true, passive: true });
  });
  function whenSoundUnlocked(then) {
    if (!soundLocked()) then(); else unlockedWaiters.push(then);
  }

  // ---- Full screen where the browser offers it (not on an iPhone).
  if (document.fullscreenEnabled) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function (e) {
        console.error('[Page] no full screen: ' + e);
      });
    });
  }

  // ---- The network: the outbox tries again as soon as the browser is back online.
  window.addEventListener('online', function () {
    if (window.Module && Module._velto_network_back) Module._velto_network_back();
  });

  // ---- Text fields: an <input> over each field the game draws, so that a tablet's keyboard
  // opens, and typing, paste and autofill work. The game draws the text; the element is clear.
  var fieldInputs = [];
  function placeTextFields(list) {
    var canvas = Module.canvas, box = canvas.getBoundingClientRect();
    var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    while (fieldInputs.length > list.length) {
      var gone = fieldInputs.pop();
      gone.remove();
    }
    list.forEach(function (f, i) {
      var input = fieldInputs[i];
      if (!input) {
        input = document.createElement('input');
        input.className = 'velto-field';
        input.addEventListener('input', function () { Module.ccall('velto_field_text', null, ['number', 'string'], [i, input.value]); });
        input.addEventListener('focus', function () { Module._velto_field_focus(i); });
        input.addEventListener('blur', function () { Module._velto_field_blur(i); });
        input.addEventListener('keydown', function (e) {
          if (e.key === 'Enter') { e.preventDefault(); Module._velto_field_key(i, 1); }
        });
        document.body.appendChild(input);
        fieldInputs[i] = input;
      }
      if (input.type !== f.type) input.type = f.type;
      input.autocomplete = f.type === 'password' ? 'current-password' : f.type === 'email' ? 'username' : 'off';
      input.setAttribute('autocapitalize', f.type === 'text' ? 'words' : 'off');
      input.spellcheck = false;
      if (f.limit > 0) input.maxLength = f.limit; else input.removeAttribute('maxlength');
      if (input.value !== f.text) input.value = f.text;
      input.style.left = (box.left + f.x * sx) + 'px';
      input.style.top = (box.top + f.y * sy) + 'px';
      input.style.width = (f.w * sx) + 'px';
      input.style.height = (f.h * sy) + 'px';
      if (!f.focused && document.activeElement === input) input.blur();
      else if (f.focused && document.activeElement !== input) input.focus({ preventScroll: true });
    });
  }

  // ---- Loading: the wasm and the data with their progress, then the script.
  var loaded = { wasm: 0, data: 0 };
  function showProgress() {
    var total = (build.wasm.size || 0) + (build.data.size || 0);
    if (!total) return;
    var share = Math.min(100, Math.round(100 * (loaded.wasm + loaded.data) / total));
    bar.firstElementChild.style.width = share + '%';
    bar.setAttribute('aria-valuenow', String(share));
  }

  // The bytes of one of the page's files; fails when the server refuses it or sends nothing for
  // STALL_MS, so that a child is never left on "Loading…".
  function fetchFile(which) {
    var file = build[which];
    var control = new AbortController();
    var timer = null;
    var stalled = function () { control.abort(); };
    var arm = function () { clearTimeout(timer); timer = setTimeout(stalled, STALL_MS); };
    arm();
    return fetch(file.name, { signal: control.signal }).then(function (res) {
      if (!res.ok) throw new Error('HTTP status ' + res.status);
      if (!res.body || !res.body.getReader) return res.arrayBuffer();
      var reader = res.body.getReader(), parts = [], got = 0;
      var pump = function () {
        return reader.read().then(function (step) {
          arm();
          if (step.done) return;
          parts.push(step.value);
          got += step.value.length;
          loaded[which] = got;
          showProgress();
          return pump();
        });
      };
      return pump().then(function () {
        var bytes = new Uint8Array(got), at = 0;
        parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
        return bytes.buffer;
      });
    }).then(function (buffer) {
      clearTimeout(timer);
      return buffer;
    }, function (err) {
      clearTimeout(timer);
      throw new Error(file.name + ': ' + (control.signal.aborted ? 'no data for ' + STALL_MS / 1000 + ' s' : err.message));
    });
  }

  function loadScript(name) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = name;
      s.async = true;
      s.onload = resolve;
      s.onerror = function () { reject(new Error(name + ': could not be loaded')); };
      document.body.appendChild(s);
    });
  }

  // Where a control of the game is on the page, in CSS pixels ({x, y, width, height}), or null.
  window.veltoControlBox = function (path) {
    var text = window.Module && Module.ccall ? Module.ccall('velto_control_rect', 'string', ['string'], [path]) : '';
    if (!text) return null;
    var v = text.split(' ').map(Number), canvas = Module.canvas, box = canvas.getBoundingClientRect();
    var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    var area = Module.veltoArea || { x: 0, y: 0 };
    return { x: box.left + (area.x + v[0]) * sx, y: box.top + (area.y + v[1]) * sy, width: v[2] * sx, height: v[3] * sy };
  };

  var dataBuffer = null;
  window.Module = {
    arguments: args,
    canvas: el('canvas'),
    veltoPersist: persist,
    veltoSoundLocked: soundLocked,
    veltoWhenSoundUnlocked: whenSoundUnlocked,
    veltoTextFields: placeTextFields,
    // The game writes every line to stderr, its errors marked "[error] ".
    print: function (text) { queueLine(text, false); },
    printErr: function (text) { queueLine(text, text.startsWith('[error] ')); },
    setStatus: function () {},
    // The data was fetched by the page, with its progress and its time limit.
    getPreloadedPackage: function () { var d = dataBuffer; dataBuffer = null; return d; },
    preRun: [function () {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      Module.addRunDependency('velto-data');
      takeStores(function () {
        FS.syncfs(true, function (err) {
          if (err) console.error('[Storage] cannot read IndexedDB, starting empty: ' + err);
          Module.removeRunDependency('velto-data');
        });
      });
    }],
    onRuntimeInitialized: function () {
      status.hidden = true;
      console.debug('[Page] runtime ready after ' + Math.round(performance.now() - started) + ' ms');
      // The game opens its sound as it starts, just after this.
      setTimeout(function () {
        if (!soundLocked()) return;
        tap.hidden = false;
        console.debug('[Page] sound waits for a tap');
      }, 300);
    },
    onAbort: function (what) {
      showFailure('Velto stopped: ' + what);
    }
  };

  Promise.all([fetchFile('wasm'), fetchFile('data')]).then(function (files) {
    Module.wasmBinary = files[0];
    dataBuffer = files[1];
    statusText.textContent = 'Starting…';
    return loadScript(build.js.name);
  }).catch(function (err) {
    showFailure('Velto could not be loaded (' + err.message + '). Please check the connection and try again.');
  });

  // The page works offline once its files are cached by the service worker.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.error('[Page] no offline copy: ' + e);
    });
  }
})();
