// The web build as a school's tablets and Chromebooks meet it, with real input only (playwright's
// clicks, touch taps and keys; no autoplay key for the first-tap cases) and sound held back until
// the page is touched, as a real browser does:
//   node web/tests/school-test.mjs [BUILD_WEB]
// A. At 1366x768 (mouse), 1024x768 and 768x1024 (touch): the first tap unlocks sound and starts
//    the game's intro video; the canvas fills the window from 4:3 to 21:9 and bars only outside;
//    tapping phase 1 and then a sound button puts non-silent samples on the audio output. Space
//    starts as the tap does.
// B. One browser profile: a sequence played; a second tab takes the stores over and wins one too;
//    the first tab takes them back and finds both; every server stopped, a reload starts from the
//    service worker and plays; a browser restart with the same profile still has the XP.
// C. An asset host that accepts and never answers: the "try again" screen within 30 s and no page
//    error for 120 s after. The page's wasm that never comes: a message and a retry within 20 s.
// The groups run side by side, each in its own browser.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.js';
import { Console, firstTap, isRecord, launch, launchProfile } from './page-console.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const SEQUENCE_MS = Number(process.env.VELTO_WEB_SEQUENCE_MS || 300000);
const SHOTS = path.join(WEB, 'screenshots');
fs.mkdirSync(SHOTS, { recursive: true });

// The loudest sample the page sends to its speakers since the last reset, read from an analyser
// beside every node that feeds the output.
function meterAudio() {
  const connect = AudioNode.prototype.connect;
  window.veltoPeak = 0;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const s of samples) if (Math.abs(s) > window.veltoPeak) window.veltoPeak = Math.abs(s);
      }, 20);
    }
    return result;
  };
}

async function tapControl(page, control, how) {
  let box = null;
  for (let i = 0; i < 100 && !box; i++) {
    box = await page.evaluate((c) => window.veltoControlBox(c), control);
    if (!box) await page.waitForTimeout(100);
  }
  assert.ok(box, `no control ${control} on the page`);
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  if (how === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

const savedXp = (con, from) => {
  const saves = con.lines.slice(from).map((l) => /^Saving: (\d+)$/.exec(l.text)).filter(Boolean);
  return saves.length ? Number(saves.at(-1)[1]) : null;
};

// The explorer's XP as the device keeps it: the preference store read from the page's files.
async function storedXp(page) {
  const files = await page.evaluate(() => ['playerprefs.db', 'playerprefs.db-wal'].map((f) => {
    try { return Array.from(FS.readFile('/data/' + f)); } catch { return null; }
  }));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-prefs-'));
  try {
    fs.writeFileSync(path.join(dir, 'p.db'), Buffer.from(files[0] || []));
    if (files[1]) fs.writeFileSync(path.join(dir, 'p.db-wal'), Buffer.from(files[1]));
    const out = execFileSync('sqlite3', [path.join(dir, 'p.db'), "SELECT value FROM prefs WHERE key = 'player-xp'"],
      { encoding: 'utf8' }).trim();
    return out === '' ? 0 : Number(out);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function noErrors(con, from, label) {
  const errors = con.errors(from);
  assert.equal(errors.length, 0, `${label}: the page failed: ${errors.map((e) => e.text).join('; ')}`);
}

// ---- A. Real input at three shapes, and Space.
async function realInput(site, assets) {
  const browser = await launch();
  try {
    const shapes = [
      { name: '1366x768 click', viewport: { width: 1366, height: 768 }, how: 'click' },
      { name: '1024x768 touch', viewport: { width: 1024, height: 768 }, how: 'touch' },
      { name: '768x1024 touch', viewport: { width: 768, height: 1024 }, how: 'touch' },
    ];
    await Promise.all(shapes.map(async (shape) => {
      const context = await browser.newContext({ viewport: shape.viewport, hasTouch: true });
      await context.addInitScript(meterAudio);
      const page = await context.newPage();
      const con = new Console(page);
      await page.goto(`${site.url}/?debug-log=1&asset-host=${assets.url}`);
      const unlocked = await firstTap(page, con, 0, shape.how);
      assert.match(unlocked.text, shape.how === 'touch' ? /pointerdown|touchend|pointerup/ : /pointerdown|mousedown/);
      // The intro video waited for that tap and plays with sound from it.
      const video = await page.evaluate(() => {
        const v = document.querySelector('video');
        return v && { paused: v.paused, muted: v.muted };
      });
      assert.deepEqual(video, { paused: false, muted: false }, `${shape.name}: the tap starts the intro video with sound`);
      const played = await con.wait('the end of the video', (t) => t === 'should of played video', 0, 30000);
      assert.ok(played.at - unlocked.at > 4000, `${shape.name}: the video plays from the tap to its end`);
      await con.wait('phase selection', (t) => t === 'Setting colors', 0, 60000);
      await page.waitForTimeout(500);
      await page.screenshot({ path: path.join(SHOTS, `phase-select-${shape.viewport.width}x${shape.viewport.height}.png`) });

      // The canvas takes the window; bars only where the window is narrower than 4:3.
      const fit = await page.evaluate(() => ({ canvas: [Module.canvas.width, Module.canvas.height], area: Module.veltoArea,
                                               css: [Module.canvas.clientWidth, Module.canvas.clientHeight] }));
      assert.deepEqual(fit.css, [shape.viewport.width, shape.viewport.height], `${shape.name}: the canvas fills the window`);
      const [w, h] = fit.canvas;
      if (w / h >= 4 / 3 - 0.01) assert.deepEqual([fit.area.width, fit.area.height], [w, h], `${shape.name}: no bars`);
      else assert.ok(fit.area.width === w && Math.abs(fit.area.height - (w * 3) / 4) <= 2, `${shape.name}: a 4:3 game between bars`);

      await tapControl(page, 'Stage0/BtnStage1', shape.how);
      // The phase's spoken introduction first; the sound button is heard against silence.
      await page.waitForFunction(() => window.veltoControlBox('Canvas/s'), null, { timeout: 20000 });
      await page.waitForFunction(() => {
        const quiet = window.veltoPeak < 0.005;
        window.veltoPeak = 0;
        return quiet;
      }, null, { timeout: 30000, polling: 500 });
      // One tap: a finger that lands where the button is drawn must press it, bars or not.
      await tapControl(page, 'Canvas/s', shape.how);
      await con.wait('the game', (t) => t === 'starting game', 0, 5000);
      await page.waitForFunction(() => window.veltoPeak > 0.02, null, { timeout: 5000 })
        .catch(() => { throw new Error(`${shape.name}: the sound button's tap put no sound on the output`); });
      noErrors(con, 0, shape.name);
      console.log(`real input ${shape.name}: first tap unlocked sound (${unlocked.text.split(' ').at(-1)}), ` +
        `game area ${fit.area.width}x${fit.area.height} of ${w}x${h}, sound button heard`);
      await context.close();
    }));

    // Space starts as the tap does.
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const page = await context.newPage();
    const con = new Console(page);
    await page.goto(`${site.url}/?debug-log=1&asset-host=${assets.url}`);
    const unlocked = await firstTap(page, con, 0, 'key');
    assert.match(unlocked.text, /keydown/);
    await con.wait('phase selection', (t) => t === 'Setting colors', 0, 60000);
    console.log('real input: Space unlocked sound and started the game');
    await context.close();
  } finally {
    await browser.close();
  }
}

// ---- B. One profile: two tabs, the service worker with every server stopped, a restart.
async function oneProfile(WEBDIR) {
  let site = await serve(WEBDIR);
  let assets = await serve(path.join(WEBDIR, 'assethost'), { cors: site.url });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velto-profile-'));
  const viewport = { width: 1024, height: 768 };
  let context = await launchProfile(profile, { viewport });
  const url = (seed) => `${site.url}/?autoplay=1&seed=${seed}&wrong-share=0&debug-log=1&asset-host=${assets.url}`;
  const sequence = async (page, con, label, from = con.mark()) => {
    const asked = await con.wait(`${label}: the start`, (t) => t === '[Page] sound waits for a tap' || t === 'Setting colors', from, 120000);
    if (asked.text !== 'Setting colors') await firstTap(page, con, from);
    const line = await con.wait(`${label}: the session record`, (t) => isRecord(t) !== null, from, SEQUENCE_MS);
    await con.wait(`${label}: the saved XP`, (t) => /^Saving: \d+$/.test(t), from, 30000);
    await page.waitForFunction(() => (window.veltoSaved || 0) > 0, null, { timeout: 30000 });
    noErrors(con, from, label);
    return { record: isRecord(line.text), xp: savedXp(con, from) };
  };
  try {
    const tabA = context.pages()[0] || await context.newPage();
    const conA = new Console(tabA);
    await tabA.goto(url(7));
    const first = await sequence(tabA, conA, 'tab A', 0);
    assert.equal(first.xp, first.record.xp, 'tab A starts from no XP');
    await tabA.evaluate(() => navigator.serviceWorker.ready);

    // A second tab takes the stores over: tab A stops and says so.
    const tabB = await context.newPage();
    const conB = new Console(tabB);
    await tabB.goto(url(8));
    await conA.wait('tab A handing over', (t) => t === '[Storage] handed the stores to another tab', 0, 30000);
    const second = await sequence(tabB, conB, 'tab B', 0);
    assert.equal(second.xp, first.xp + second.record.xp, 'tab B adds to the XP tab A saved');
    assert.equal(await tabA.isVisible('#notice'), true, 'tab A says Velto is open in another tab');
    // Tab A takes them back with a real click, and finds the XP of both.
    const fromA = conA.mark();
    await tabA.click('#notice-button');
    await conB.wait('tab B handing over', (t) => t === '[Storage] handed the stores to another tab', 0, 30000);
    // The click just given may already let the reloaded page have sound.
    const asked = await conA.wait('tab A\'s start', (t) => t === '[Page] sound waits for a tap' || t === 'Setting colors', fromA, 60000);
    if (asked.text !== 'Setting colors') await firstTap(tabA, conA, fromA);
    await conA.wait('tab A\'s menu', (t) => t === 'Setting colors', fromA, 60000);
    const both = first.record.xp + second.record.xp;
    assert.equal(await storedXp(tabA), both, 'the XP of both tabs is kept');
    await tabB.close();
    console.log(`two tabs: ${first.record.xp} + ${second.record.xp} XP kept`);

    // Every server stopped: the reload comes from the service worker and plays from IndexedDB.
    for (const s of [site, assets]) { s.closeAllConnections(); s.close(); }
    const fromOff = conA.mark();
    await tabA.reload();
    const offline = await sequence(tabA, conA, 'servers stopped', fromOff);
    assert.equal(offline.xp, both + offline.record.xp, 'the offline sequence adds to the XP');
    console.log(`servers stopped: the page started from its service worker and played phase ${offline.record.phase}`);
    assert.equal(await tabA.evaluate(() => !!navigator.serviceWorker.controller), true, 'the service worker served the page');

    // A browser restart with the same profile, the servers still stopped.
    await context.close();
    context = await launchProfile(profile, { viewport });
    const again = context.pages()[0] || await context.newPage();
    const conR = new Console(again);
    await again.goto(url(9));
    await firstTap(again, conR, 0);
    await conR.wait('the menu after a restart', (t) => t === 'Setting colors', 0, 60000);
    assert.equal(await storedXp(again), offline.xp, 'the XP is there after a browser restart');
    console.log(`browser restarted offline: ${offline.xp} XP`);
  } finally {
    await context.close().catch(() => {});
    site.close();
    assets.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// ---- C. Hosts that accept and never answer.
function silentServer() {
  const sockets = new Set();
  const server = net.createServer((s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.url = `http://127.0.0.1:${server.address().port}`;
    server.stop = () => { for (const s of sockets) s.destroy(); server.close(); };
    resolve(server);
  }));
}

async function silentHosts(site) {
  const silent = await silentServer();
  // The page's own site, but its wasm never comes.
  const noWasm = http.createServer(async (req, res) => {
    if (req.url.endsWith('.wasm')) return;
    const r = await fetch(site.url + req.url);
    res.writeHead(r.status, { 'Content-Type': r.headers.get('content-type') || 'application/octet-stream' });
    res.end(Buffer.from(await r.arrayBuffer()));
  });
  await new Promise((r) => noWasm.listen(0, '127.0.0.1', r));
  const browser = await launch();
  try {
    const page = await (await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true })).newPage();
    const con = new Console(page);
    const started = Date.now();
    await page.goto(`${site.url}/?debug-log=1&asset-host=${silent.url}`);
    await firstTap(page, con, 0, 'touch');
    const failed = await con.wait('the try-again screen', (t) => t.includes('[LoadAssets] Unable to download assets'), 0, 60000);
    const seconds = (failed.at - started) / 1000;
    assert.ok(seconds <= 30, `the try-again screen after ${seconds} s`);
    await page.screenshot({ path: path.join(SHOTS, 'host-never-answers.png') });

    const page2 = await (await browser.newContext({ viewport: { width: 1024, height: 768 } })).newPage();
    const con2 = new Console(page2);
    const started2 = Date.now();
    await page2.goto(`http://127.0.0.1:${noWasm.address().port}/`);
    const message = await con2.wait('the page\'s failure', (t) => t.startsWith('[Page] Velto could not be loaded'), 0, 30000);
    assert.ok(message.at - started2 <= 20000, `the page's message after ${(message.at - started2) / 1000} s`);
    assert.equal(await page2.isVisible('#retry'), true, 'a retry is offered');
    console.log(`silent hosts: try-again screen after ${seconds.toFixed(1)} s; page message after ` +
      `${((message.at - started2) / 1000).toFixed(1)} s`);

    // Nothing may reach freed memory after the requests were given up.
    await page.waitForTimeout(120000);
    noErrors(con, 0, 'silent asset host');
    assert.ok(!con.lines.some((l) => /memory access out of bounds/.test(l.text)), 'no memory fault');
    console.log('silent asset host: no page error for 120 s after');
  } finally {
    await browser.close();
    silent.stop();
    noWasm.close();
  }
}

async function main() {
  for (const f of ['index.html', 'sw.js', 'manifest.webmanifest', 'velto-page.js', 'assethost/velto/assets/version'])
    assert.ok(fs.existsSync(path.join(WEB, f)), `${WEB}/${f} is missing; run make web first`);
  const site = await serve(WEB);
  const assets = await serve(path.join(WEB, 'assethost'), { cors: site.url });
  const only = process.env.VELTO_SCHOOL_ONLY || 'ABC';
  const groups = [];
  if (only.includes('A')) groups.push(realInput(site, assets));
  if (only.includes('B')) groups.push(oneProfile(WEB));
  if (only.includes('C')) groups.push(silentHosts(site));
  const results = await Promise.allSettled(groups);
  site.close();
  assets.close();
  const failures = results.filter((r) => r.status === 'rejected');
  for (const f of failures) console.error('school test FAILED: ' + (f.reason.stack || f.reason));
  if (!failures.length) console.log('school tests passed');
  process.exit(failures.length ? 1 : 0);
}

main();
