// What a school's first visit costs: bytes over the wire (as sent, compressed) and the time to the
// first menu, on a line of 10 Mbit/s each way with 50 ms latency (Chromium's own throttling), and
// the bytes of a reload with the HTTP cache warm. The service worker is kept out: Chromium neither
// throttles nor reports its requests to the page, and it adds no bytes of its own (it fills its
// cache from the HTTP cache the page filled).
//   node web/tests/first-visit.mjs [BUILD_WEB] [MBIT] [LATENCY_MS]
// A measurement for the README, not a test: it fails only when the page does not reach the menu.
import path from 'node:path';
import { serve } from '../serve.js';
import { Console, firstTap, launch } from './page-console.mjs';

const WEB = path.resolve(process.argv[2] || 'build-web');
const MBIT = Number(process.argv[3] || 10);
const LATENCY = Number(process.argv[4] || 50);

async function visit(page, cdp, con, url) {
  const bytes = new Map();
  const onFinished = (e) => bytes.set(e.requestId, e.encodedDataLength);
  cdp.on('Network.loadingFinished', onFinished);
  const from = con.mark();
  const started = Date.now();
  await page.goto(url);
  const tapped = await firstTap(page, con, from);
  const ready = con.lines.slice(from).find((l) => l.text.startsWith('[Page] runtime ready'));
  const menu = await con.wait('the first menu', (t) => t === 'Setting colors', from, 300000);
  cdp.off('Network.loadingFinished', onFinished);
  const total = [...bytes.values()].reduce((a, b) => a + b, 0);
  return { total, readyMs: ready.at - started, tapMs: tapped.at - started, menuMs: menu.at - started };
}

const site = await serve(WEB);
const browser = await launch();
try {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const rate = (MBIT * 1e6) / 8;
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: LATENCY, downloadThroughput: rate, uploadThroughput: rate });
  const con = new Console(page);
  const first = await visit(page, cdp, con, `${site.url}/?debug-log=1`);
  const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
  console.log(`first visit at ${MBIT} Mbit/s, ${LATENCY} ms: ${mb(first.total)} transferred; runtime ready after ` +
    `${(first.readyMs / 1000).toFixed(1)} s, first menu ${(first.menuMs / 1000).toFixed(1)} s after the start ` +
    `(${((first.menuMs - first.tapMs) / 1000).toFixed(1)} s of it after the first tap, the intro video's 5 s among them)`);
  await page.waitForTimeout(2000);
  const again = await visit(page, cdp, con, `${site.url}/?debug-log=1`);
  console.log(`reload: ${mb(again.total)} transferred; runtime ready after ${(again.readyMs / 1000).toFixed(1)} s`);
} finally {
  await browser.close();
  site.close();
}
