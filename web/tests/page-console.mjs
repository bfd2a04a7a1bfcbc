// What the browser tests share: the page's console, read line by line, and Chromium from Debian.
import { chromium } from 'playwright-core';

const T0 = Date.now();
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

export const ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

// Headless Chromium from Debian (never a download), with sound held back until the page is
// touched, as in a real browser.
export function launch() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
}

// One browser profile kept in a folder, as a tablet keeps it between restarts.
export function launchProfile(folder, options = {}) {
  return chromium.launchPersistentContext(folder, { executablePath: CHROMIUM, headless: true, args: ARGS, ...options });
}

// The child's first tap (a click, a touch tap or the Space key) once the page asks for it, and
// the page's word that sound is unlocked. Nothing of the test runs in the page before it: a script
// run by the test counts as a gesture.
export async function firstTap(page, con, from, how = 'click') {
  await con.wait('the page asking for a tap', (t) => t === '[Page] sound waits for a tap', from, 120000);
  const v = page.viewportSize();
  const x = Math.round(v.width / 2), y = Math.round(v.height / 2);
  if (how === 'touch') await page.touchscreen.tap(x, y);
  else if (how === 'key') await page.keyboard.press('Space');
  else await page.mouse.click(x, y);
  return con.wait('sound unlocked', (t) => t.startsWith('[Page] sound unlocked by a '), from, 10000);
}

export function isRecord(text) {
  if (!text.startsWith('{')) return null;
  try {
    const r = JSON.parse(text);
    return r && typeof r === 'object' && 'games' in r ? r : null;
  } catch {
    return null;
  }
}

// Every console line of the page, and waits for the first one after `from` that matches.
export class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    // The page sends a frame's lines as one message.
    page.on('console', (m) => m.text().split('\n').forEach((t) => this.add(t)));
    page.on('pageerror', (e) => this.add('[pageerror] ' + e.message));
    page.on('response', (r) => {
      if (r.status() >= 400) this.add(`[http ${r.status()}] ${r.url()}`);
    });
  }
  add(text) {
    // A test that asked for the per-step lines (debug-log) reads them by their own text.
    const line = { text: text.replace(/^\[debug\] /, ''), at: Date.now() };
    this.lines.push(line);
    if (process.env.VELTO_WEB_VERBOSE) console.log(`  page ${line.at - T0}: ${text}`);
    for (const w of [...this.waiters]) if (w.test(line)) w.done(line);
  }
  mark() {
    return this.lines.length;
  }
  wait(what, match, from, ms) {
    const found = this.lines.slice(from).find((l) => match(l.text));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const w = {
        test: (l) => match(l.text),
        done: (l) => {
          clearTimeout(timer);
          this.waiters.splice(this.waiters.indexOf(w), 1);
          resolve(l);
        },
      };
      const timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        const tail = this.lines.slice(-25).map((l) => '    ' + l.text).join('\n');
        reject(new Error(`no ${what} within ${ms / 1000} s; the page's last lines:\n${tail}`));
      }, ms);
      this.waiters.push(w);
    });
  }
  errors(from) {
    return this.lines.slice(from).filter((l) => /\[pageerror\]|Aborted|RuntimeError/.test(l.text));
  }
}
