// The page's game and a real classroom service on loopback, in Debian's headless Chromium:
//   node web/tests/classroom-test.mjs [BUILD_WEB] [DESKTOP_BUILD]
// The service (the desktop build's velto-service, on a fresh SQLite folder, allowing only the
// page's origin) gets a school, a teacher, a class and one pupil through its admin commands. The
// teacher links the page on its Enroll screen (typed into the game's own form); after a reload the
// autoplayer signs the pupil in on pupil login and plays a sequence, and the signed session record
// must be in the service's database under that pupil. Then two sequences with the browser offline,
// a reload, and the network back: both records arrive once, within 30 s.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { serve } from '../serve.js';
import { Console, firstTap, isRecord, launch } from './page-console.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const DESKTOP = path.resolve(process.argv[3] || 'build');
const SERVICE = path.join(DESKTOP, 'server', 'velto-service');
const SEQUENCE_MS = Number(process.env.VELTO_WEB_SEQUENCE_MS || 300000);
const ROOT = path.join(WEB, 'classroom-test');
const DATA = path.join(ROOT, 'service');
const SHOTS = path.join(WEB, 'screenshots');

const SCHOOL = 'Hill Primary';
const TEACHER = 'teacher@school.test';
const PASSWORD = 'correct horse';
const PUPIL = 'Amara';

function admin(...args) {
  return execFileSync(SERVICE, ['admin', '--data-dir', DATA, ...args],
    { input: PASSWORD + '\n', encoding: 'utf8' });
}

// Rows of the service's own database, read with Debian's sqlite3 while the service runs.
function query(sql) {
  return execFileSync('sqlite3', ['-readonly', path.join(DATA, 'velto.sqlite'), sql], { encoding: 'utf8' }).trim();
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function startService(origin) {
  const port = await freePort();
  const child = spawn(SERVICE, ['--listen', `127.0.0.1:${port}`, '--data-dir', DATA,
                                '--allow-origin', origin], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  for (let i = 0; i < 300 && !/listening on/.test(out); i++) {
    if (child.exitCode !== null) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.match(out, /listening on/, `velto-service did not start:\n${out}`);
  child.url = `http://127.0.0.1:${port}`;
  child.output = () => out;
  return child;
}

async function eventually(what, test, ms) {
  const until = Date.now() + ms;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > until) throw new Error(`${what} within ${ms / 1000} s`);
    await new Promise((r) => setTimeout(r, 250));
  }
}

// A point of the game's canvas, given in the Enroll screen's own layout: the form follows the
// screen's height (1080 units high), centred, with y upwards.
async function formPoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  const scale = box.height / 1080;
  return { x: box.x + box.width / 2 + x * scale, y: box.y + box.height / 2 - y * scale };
}

async function tapForm(page, x, y) {
  const p = await formPoint(page, x, y);
  await page.mouse.click(p.x, p.y);
  await page.waitForTimeout(300);
}

async function main() {
  assert.ok(fs.existsSync(SERVICE), `${SERVICE} is missing; run make build first`);
  assert.ok(fs.existsSync(path.join(WEB, 'velto.wasm')), `${WEB}/velto.wasm is missing; run make web first`);
  fs.rmSync(ROOT, { recursive: true, force: true });
  fs.mkdirSync(DATA, { recursive: true });
  fs.mkdirSync(SHOTS, { recursive: true });
  admin('add-school', '--name', SCHOOL);
  admin('add-teacher', '--school', SCHOOL, '--email', TEACHER, '--name', 'Ms Hill', '--password-stdin');
  admin('add-class', '--teacher', TEACHER, '--name', 'Robins');
  admin('add-pupil', '--teacher', TEACHER, '--class', 'Robins', '--name', PUPIL);

  const site = await serve(WEB);
  const assets = await serve(path.join(WEB, 'assethost'), { cors: site.url });
  const service = await startService(site.url);
  const browser = await launch();
  let failed = false;
  try {
    const page = await (await browser.newContext({ viewport: { width: 1280, height: 720 } })).newPage();
    const con = new Console(page);
    const common = `service=${service.url}&asset-host=${assets.url}`;

    // 1. The teacher links the page on the Enroll screen, as on a tablet.
    let from = con.mark();
    await page.goto(`${site.url}/?scene=Enroll&${common}`);
    await con.wait('the Enroll screen', (t) => t.startsWith('[Page] runtime ready'), from, 120000);
    await page.waitForTimeout(1500);
    await tapForm(page, 0, 200);  // the e-mail field
    await page.keyboard.type(TEACHER, { delay: 20 });
    await tapForm(page, 0, 40);  // the password field
    await page.keyboard.type(PASSWORD, { delay: 20 });
    await tapForm(page, -460, -75);  // the consent box
    await page.screenshot({ path: path.join(SHOTS, 'enroll.png') });
    await tapForm(page, -270, -285);  // "Sign in as a teacher"
    await con.wait('the enrolment', (t) => t === 'Device enrolled', from, 60000);
    assert.equal(query('SELECT COUNT(*) FROM devices WHERE revoked_at IS NULL'), '1',
      'the service enrolled one device');
    // The device's key and identity are copied to IndexedDB before the page goes.
    await page.waitForFunction(() => (window.veltoSaved || 0) > 0, null, { timeout: 30000 });
    await page.waitForTimeout(1000);

    // 2. After a reload the device is still linked: pupil login, then a sequence as the pupil.
    from = con.mark();
    await page.goto(`${site.url}/?autoplay=1&seed=3&wrong-share=0&autoplay-pupil=${PUPIL}&${common}`);
    await firstTap(page, con, from);
    const ended = await con.wait('session record',
      (t) => isRecord(t) !== null || t.startsWith('[error] autoplay:'), from, SEQUENCE_MS);
    const record = isRecord(ended.text);
    assert.ok(record, `the autoplayer stopped: ${ended.text}`);
    const errors = con.errors(from);
    assert.equal(errors.length, 0, `the page failed: ${errors.map((e) => e.text).join('; ')}`);
    const stored = await eventually('no session in the service\'s database',
      () => query('SELECT p.name, s.phase, s.sound FROM sessions s JOIN pupils p ON p.id = s.pupil_id'), 60000);
    assert.equal(stored, `${PUPIL}|${record.phase}|${record.sound}`, 'the service stored the pupil\'s session');
    console.log(`classroom: enrolled on the Enroll screen; ${PUPIL}'s sequence of phase ${record.phase} ` +
      `"${record.sound}" stored by the service`);

    // 3. The pupil plays two sequences with the network gone, the page is reloaded (from its
    // service worker), and the network comes back: both records arrive, once each.
    const sessions = () => Number(query('SELECT COUNT(*) FROM sessions'));
    assert.equal(sessions(), 1);
    await page.evaluate(() => navigator.serviceWorker.ready);
    from = con.mark();
    await page.goto(`${site.url}/?autoplay=2&seed=5&wrong-share=0&debug-log=1&autoplay-pupil=${PUPIL}&${common}`);
    const start = await con.wait('the start', (t) => t === '[Page] sound waits for a tap' || t === 'Setting colors', from, 120000);
    if (start.text !== 'Setting colors') await firstTap(page, con, from);
    await con.wait('the pupil signed in', (t) => t === 'Setting colors', from, 120000);
    await page.context().setOffline(true);
    // The autoplayer prints each record, and the client each body it posts: two records are two
    // different texts.
    const records = new Set();
    await con.wait('two offline records', (t) => isRecord(t) !== null && records.add(t).size === 2, from, 2 * SEQUENCE_MS);
    await page.waitForFunction(() => (window.veltoSaved || 0) > 0, null, { timeout: 30000 });
    await page.waitForTimeout(1000);
    assert.equal(sessions(), 1, 'nothing reached the service while offline');
    from = con.mark();
    await page.goto(`${site.url}/?${common}`);
    await con.wait('the reloaded page', (t) => t.startsWith('[Page] runtime ready'), from, 60000);
    await page.waitForTimeout(2000);
    const back = Date.now();
    await page.context().setOffline(false);
    await eventually('the two offline records in the service', () => sessions() === 3, 30000);
    const arrived = Date.now() - back;
    await page.waitForTimeout(5000);
    assert.equal(sessions(), 3, 'each offline record arrives once');
    console.log(`classroom: two sequences played offline arrived ${(arrived / 1000).toFixed(1)} s after the network came back`);
  } catch (e) {
    failed = true;
    console.error('classroom test FAILED: ' + (e.stack || e.message));
    console.error('velto-service said:\n' + service.output().split('\n').slice(-20).join('\n'));
  } finally {
    await browser.close();
    site.close();
    assets.close();
    service.kill();
  }
  process.exit(failed ? 1 : 0);
}

main();
