// The web build in Debian's headless Chromium, driven by playwright-core (no browser download):
//   node web/tests/browser-test.mjs [BUILD_WEB]
// 1. the page loads the bundle from an asset host on another loopback port and the autoplayer
//    plays a sequence to its dialog, printing its session record as one line of JSON;
// 2. a reload keeps the explorer's XP (the next sequence's save adds to it);
// 3. with the asset host stopped, a reload still plays from the bundle cached in IndexedDB.
// Screenshots of phase selection and of a game go to BUILD_WEB/screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from '../serve.js';
import { Console, firstTap, isRecord, launch } from './page-console.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const SEQUENCE_MS = Number(process.env.VELTO_WEB_SEQUENCE_MS || 300000);
const SHOTS = path.join(WEB, 'screenshots');
fs.mkdirSync(SHOTS, { recursive: true });

const savedXp = (text) => {
  const m = /^Saving: (\d+)$/.exec(text);
  return m ? Number(m[1]) : null;
};

async function playOneSequence(page, con, url, label, shots) {
  const from = con.mark();
  const started = Date.now();
  await page.goto(url);
  await firstTap(page, con, from);
  const menu = await con.wait('phase selection', (t) => t === 'Setting colors', from, 120000);
  const menuMs = menu.at - started;
  if (shots) {
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(SHOTS, 'phase-select.png') });
  }
  if (shots) {
    await con.wait('a game', (t) => t === 'starting game', from, 60000);
    await page.waitForTimeout(4000);
    await page.screenshot({ path: path.join(SHOTS, 'game.png') });
  }
  const recordLine = await con.wait('session record', (t) => isRecord(t) !== null, from, SEQUENCE_MS);
  const record = isRecord(recordLine.text);
  const xpLine = con.lines.slice(from).find((l) => savedXp(l.text) !== null);
  const errors = con.errors(from);
  assert.equal(errors.length, 0, `${label}: the page failed: ${errors.map((e) => e.text).join('; ')}`);
  console.log(`${label}: first menu after ${menuMs} ms, sequence of phase ${record.phase} "${record.sound}" ` +
    `played in ${Math.round((recordLine.at - menu.at) / 1000)} s, ${record.games.length} games, xp ${record.xp}`);
  return { record, menuMs, savedXp: xpLine ? savedXp(xpLine.text) : null, from };
}

async function main() {
  for (const f of ['index.html', 'velto.js', 'velto.wasm', 'velto.data', 'assethost/velto/assets/version'])
    assert.ok(fs.existsSync(path.join(WEB, f)), `${WEB}/${f} is missing; run make web first`);

  const site = await serve(WEB);
  let assets = await serve(path.join(WEB, 'assethost'), { cors: site.url });
  const browser = await launch();
  let failed = false;
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const con = new Console(page);
    // The test follows the game's per-step lines, which the page writes only with debug-log.
    const query = (seed) =>
      `${site.url}/?autoplay=1&seed=${seed}&wrong-share=0&debug-log=1&asset-host=${assets.url}`;

    // 1. The bundle from the asset host; the autoplayer's record on the console.
    const first = await playOneSequence(page, con, query(7), 'first visit', true);
    assert.ok(con.lines.slice(first.from).some((l) => l.text.startsWith('[Assets] Downloading assets')),
      'the first visit downloads the bundle from the asset host');
    const video = con.lines.slice(first.from);
    const started = video.find((l) => l.text === 'should play video');
    const ended = video.find((l) => l.text === 'should of played video');
    assert.ok(started && ended, 'the first visit plays the first-run video');
    assert.ok(!video.some((l) => /^Video: .*(cannot|not played)/.test(l.text)),
      'the browser plays the first-run video');
    // The video is 5 s long: a page that skipped it would go on at once.
    assert.ok(ended.at - started.at > 3000, 'the first-run video plays to its end');
    assert.ok(Array.isArray(first.record.games) && first.record.games.length > 0, 'the record lists its games');
    assert.ok(first.savedXp !== null && first.savedXp > 0, 'a won sequence saves the explorer\'s XP');
    // The copy to IndexedDB after the last save must be done before the page goes.
    await page.waitForFunction(() => (window.veltoSaved || 0) > 0, null, { timeout: 30000 });
    await page.waitForTimeout(1000);

    // 2. A reload keeps the XP: the next won sequence saves the old XP plus what it earned.
    const second = await playOneSequence(page, con, query(8), 'reload', false);
    assert.equal(second.savedXp, first.savedXp + second.record.xp,
      `after a reload the XP goes on from ${first.savedXp}`);
    assert.ok(!con.lines.slice(second.from).some((l) => l.text.startsWith('[Assets] Downloading assets')),
      'a reload uses the cached bundle');
    await page.waitForTimeout(1000);

    // 3. With the asset host stopped, the cached bundle still plays.
    await new Promise((resolve) => assets.close(resolve));
    const third = await playOneSequence(page, con, query(9), 'host stopped', false);
    assert.ok(third.record.games.length > 0, 'a sequence is played offline');
    console.log(`web tests passed; page load to first menu ${first.menuMs} ms (first visit), ` +
      `${second.menuMs} ms (cached)`);
  } catch (e) {
    failed = true;
    console.error('web tests FAILED: ' + (e.stack || e.message));
  } finally {
    await browser.close();
    site.close();
    assets.close?.();
  }
  process.exit(failed ? 1 : 0);
}

main();
