// The page around the game: turns the page's address into the game's command line, keeps the data
// folder on IndexedDB, and asks for a tap where the browser holds sound back until one.
//
//   ?autoplay=N   the autoplayer plays N sequences (1 when N is 1) and prints each record
//   &seed=N  &asset-host=URL  &service=URL  &wrong-share=X  &autoplay-phase=N  &autoplay-sound=KEY
//   &autoplay-pupil=NAME  &scene=NAME   as the options of the same names
//   &debug-log    also the per-step diagnostic lines (as --debug-log)
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var DATA = '/data';
  var args = ['--data-dir', DATA,
              '--asset-host', params.get('asset-host') || (location.origin + '/assethost')];
  var autoplay = params.get('autoplay');
  if (autoplay && autoplay !== '0') args.push('--autoplay', autoplay);
  ['seed', 'service', 'support-email', 'wrong-share', 'autoplay-phase', 'autoplay-sound', 'autoplay-pupil',
   'scene'].forEach(function (k) {
    if (params.has(k)) args.push('--' + k, params.get(k));
  });
  if (params.has('debug-log')) args.push('--debug-log');

  var status = document.getElementById('status');
  var tap = document.getElementById('tap');
  var started = performance.now();

  // The game's lines of one frame go to the console as one message: a console line costs about a
  // millisecond with developer tools attached, and a word list logged line by line took seconds.
  var lines = [], errors = [];
  function flushLines() {
    if (lines.length) console.log(lines.join('\n'));
    if (errors.length) console.warn(errors.join('\n'));
    lines = [];
    errors = [];
  }
  function queueLine(text, isError) {
    if (!lines.length && !errors.length) queueMicrotask(flushLines);
    (isError ? errors : lines).push(text);
  }

  // Copies of the data folder to IndexedDB never overlap: a save during a copy asks for one more.
  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('[Storage] cannot save to IndexedDB: ' + err);
      else window.veltoSaved = (window.veltoSaved || 0) + 1;
      if (again) { again = false; persist(); }
    });
  }

  // Sound waits for a first tap in browsers that require one; the loading screen then says so.
  function askForTapIfSilent() {
    var sdl = Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (!ctx || ctx.state !== 'suspended') return;
    tap.hidden = false;
    var go = function () {
      ctx.resume();
      // A first-run video that had to start muted gets its sound with the tap.
      Array.prototype.forEach.call(document.querySelectorAll('video'), function (v) { v.muted = false; });
      tap.hidden = true;
      tap.removeEventListener('pointerdown', go);
    };
    tap.addEventListener('pointerdown', go);
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    veltoPersist: persist,
    print: function (text) { queueLine(text, false); },
    printErr: function (text) { queueLine(text, true); },
    setStatus: function (text) { if (text) status.textContent = text; },
    preRun: [function () {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
      Module.addRunDependency('velto-data');
      FS.syncfs(true, function (err) {
        if (err) console.error('[Storage] cannot read IndexedDB, starting empty: ' + err);
        Module.removeRunDependency('velto-data');
      });
    }],
    onRuntimeInitialized: function () {
      status.hidden = true;
      console.log('[Page] runtime ready after ' + Math.round(performance.now() - started) + ' ms');
      setTimeout(askForTapIfSilent, 500);
    },
    onAbort: function (what) {
      status.hidden = false;
      status.textContent = 'Velto stopped: ' + what;
    }
  };
})();
