// A family's road against a real velto-service, with the game itself (velto, headless, played by
// the autoplayer) and the family's page in Debian's Chromium. One test a run:
//   node family-road.test.mjs TEST_NAME VELTO_SERVICE VELTO [SCREENSHOT_DIR]
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { assertAccessible } from "../teacher/axe.mjs";
import { launch } from "../teacher/browser.mjs";
import { signIn } from "../teacher/service.mjs";

const [name, serviceBinary, velto, shots] = process.argv.slice(2);
const parent = { email: "family@home.test", password: "a long family password" };

// One run of the game on this device's data folder; its own line of summary is returned.
function play(service, device, child, sequences = 1, seed = 1) {
  return summary(playLog(service, device, child, sequences, seed));
}
// registered: the data folder is a family's already, so the parent's sign-in is left out.
function playLog(service, device, child, sequences = 1, seed = 1, registered = false) {
  const register = registered ? [] : ["--autoplay-parent", `${parent.email} ${parent.password}`];
  return execFileSync(velto, ["--headless", "--data-dir", device, "--service", service.url,
                              "--autoplay", String(sequences), "--seed", String(seed),
                              ...register, "--autoplay-child", child],
                      { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"], timeout: 240000 });
}
function summary(log) {
  return log.split("\n").find((l) => l.startsWith("autoplay: ")) ?? "";
}

// The children's names as the device keeps them (its preference keys), in the family's order.
function deviceChildren(device) {
  const db = join(device, "playerprefs.db");
  const ids = JSON.parse(execFileSync("sqlite3", [db, "SELECT value FROM prefs WHERE key = 'family-children'"],
                                      { encoding: "utf8" }).trim() || "[]");
  return ids.map((id) => execFileSync("sqlite3", [db, `SELECT value FROM prefs WHERE key = 'child-${id}-name'`],
                                      { encoding: "utf8" }).trim());
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

// velto-service on its port and data folder; stop() ends it and keeps the folder, so it can start
// again as after an outage.
async function serve(service) {
  const child = spawn(serviceBinary, ["--listen", `127.0.0.1:${service.port}`, "--data-dir",
                                      service.dataDir, "--quiet"],
                      { stdio: ["ignore", "pipe", "pipe"] });
  await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => { out += d; if (out.includes("listening on")) resolve(); });
    child.on("exit", (code) => reject(new Error(`velto-service ended (${code})`)));
  });
  service.stop = async () => { child.kill("SIGTERM"); await new Promise((r) => child.once("exit", r)); };
}

async function childSection(page, childName) {
  const section = page.locator("section.child", { has: page.locator(`h2:text-is("${childName}")`) });
  assert.equal(await section.count(), 1, `the family's page names ${childName}`);
  return section;
}

const tests = {
  async TwoChildrenOnOneTabletEachHaveTheirMap(page, service, device) {
    assert.match(play(service, device, "Mia", 1, 3), /1 sequence/);
    assert.match(play(service, device, "Leo", 1, 4), /1 sequence/);

    await signIn(page, service, parent);
    assert.equal(new URL(page.url()).pathname, "/teacher/family");
    assert.equal(await page.textContent("header .brand"), "Velto for families");
    assert.doesNotMatch(await page.textContent("main"), /class/i);
    for (const child of ["Mia", "Leo"]) {
      const section = await childSection(page, child);
      assert.match(await section.locator("p.muted").textContent(), /Last played .* · 1 sequence$/);
      assert.ok(await section.locator("a.cell").count() >= 1, `${child}'s played sound is filled`);
    }
    if (shots) await page.screenshot({ path: join(shots, "family-page.png"), fullPage: true });
    await assertAccessible(page, "the family's page with two children's maps");

    // A square opens what the child chose there, in place.
    const mia = await childSection(page, "Mia");
    await mia.locator("a.cell").first().click();
    await page.waitForSelector("#detail h2");
    assert.match(await page.textContent("#detail h2"), /^Mia · /);
    await assertAccessible(page, "the family's page with a square's detail open");
  },

  async ThreeSequencesPlayedOfflineArriveOnceTheServiceIsBack(page, service, device) {
    assert.match(play(service, device, "Mia", 1, 5), /1 sequence/);
    await service.stop();
    assert.match(play(service, device, "Mia", 3, 6), /3 sequences/, "the child plays on offline");
    await serve(service);
    // The next start sends what waits, then its own sequence.
    assert.match(play(service, device, "Mia", 1, 7), /1 sequence/);
    await signIn(page, service, parent);
    const mia = await childSection(page, "Mia");
    assert.match(await mia.locator("p.muted").textContent(), /· 5 sequences$/);
  },
};

tests.AChildAddedOnThePagePlaysOnTheDeviceAndARenameFollows = async (page, service, device) => {
  assert.match(play(service, device, "Mia", 1, 8), /1 sequence/);
  await signIn(page, service, parent);
  await page.waitForURL(/\/teacher\/family/);
  // The explorer who played before the registration is the family's first child, beside Mia.
  const first = deviceChildren(device);
  assert.deepEqual(first, ["Guest Explorer", "Mia"]);

  // The parent adds Zoe with the page's own form.
  await page.click("#child-name");
  await page.keyboard.type("Zoe");
  await page.click("button:text-is('Add a child')");
  await page.waitForURL(/\/teacher\/family$/);
  let zoe = await childSection(page, "Zoe");
  assert.equal(await zoe.locator("p.muted").textContent(), "Not played yet");
  await assertAccessible(page, "the family's page with a child added on it");
  // A name the game could not show is refused in words, and nothing is added.
  await page.fill("#child-name", "Zoe");
  await page.click("button:text-is('Add a child')");
  assert.match(await page.locator("p.notice").innerText(), /Zoe is here already/);
  assert.equal(await page.locator("section.child").count(), 3);

  // The device learns of Zoe when it starts, and plays as her: no second Zoe on either side.
  const log = playLog(service, device, "Zoe", 1, 9, true);
  assert.match(summary(log), /1 sequence/);
  assert.doesNotMatch(log, /a parent adds the child/, "Zoe came from the page, not the settings");
  assert.deepEqual(deviceChildren(device), [...first, "Zoe"]);
  await page.goto(`${service.url}/teacher/family`);
  zoe = await childSection(page, "Zoe");
  assert.match(await zoe.locator("p.muted").textContent(), /· 1 sequence$/, "stored under the page's Zoe");
  assert.equal(await page.locator("section.child").count(), 3);

  // A rename on the page, with real clicks, is the device's name on its next run.
  await zoe.locator("summary:text-is('Rename Zoe')").click();
  await zoe.locator("input[name=name]").fill("Zoey");
  await zoe.locator("button:text-is('Save the name')").click();
  await page.waitForURL(/\/teacher\/family$/);
  await childSection(page, "Zoey");
  await page.locator("summary:text-is('Rename Mia')").click();
  if (shots) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, "family-page-add-child.png") });
    // Mia's buttons with her rename open, and the end of her map above them.
    const box = await (await childSection(page, "Mia")).locator(".child-actions").boundingBox();
    const top = Math.max(0, box.y - 200);
    await page.screenshot({ path: join(shots, "family-page-child-actions.png"), fullPage: true,
                            clip: { x: 0, y: top, width: 1024, height: box.y + box.height + 24 - top } });
  }
  await assertAccessible(page, "the family's page with a rename open");
  await page.setViewportSize({ width: 390, height: 844 });
  if (shots) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(shots, "family-page-add-child-phone.png") });
  }
  await assertAccessible(page, "the family's page on a phone");
  await page.setViewportSize({ width: 1024, height: 768 });

  // Removing asks on a page of its own, which says what goes where.
  await (await childSection(page, "Mia")).locator("a:text-is('Remove Mia from the family…')").click();
  await page.waitForURL(/\/remove$/);
  assert.match(await page.textContent("main"), /the next time it reaches the service/);
  if (shots) await page.screenshot({ path: join(shots, "family-remove-child.png"), fullPage: true });
  await assertAccessible(page, "the page that asks before removing a child");
  await page.click("text=No, go back");
  await page.waitForURL(/\/teacher\/family$/);

  const renamed = playLog(service, device, "Zoey", 1, 10, true);
  assert.match(summary(renamed), /1 sequence/);
  assert.doesNotMatch(renamed, /a parent adds the child/);
  assert.deepEqual(deviceChildren(device), [...first, "Zoey"]);
  await page.reload();
  assert.match(await (await childSection(page, "Zoey")).locator("p.muted").textContent(), /· 2 sequences$/);

  // Mia removed on the page leaves the device at its next start, with her results there.
  await (await childSection(page, "Mia")).locator("a:text-is('Remove Mia from the family…')").click();
  await page.click("button:text-is('Yes, remove Mia')");
  await page.waitForURL(/\/teacher\/family$/);
  assert.equal(await page.locator("section.child").count(), 2);
  assert.match(play(service, device, "Zoey", 1, 11), /1 sequence/);
  assert.deepEqual(deviceChildren(device), ["Guest Explorer", "Zoey"]);
};

const service = { port: await freePort(), dataDir: mkdtempSync(join(tmpdir(), "velto-family-")) };
service.url = `http://127.0.0.1:${service.port}`;
await serve(service);
const device = mkdtempSync(join(tmpdir(), "velto-family-device-"));
const browser = await launch();
try {
  await tests[name](await browser.newPage({ viewport: { width: 1024, height: 768 } }), service, device);
} finally {
  await browser.close();
  await service.stop();
  rmSync(service.dataDir, { recursive: true, force: true });
  rmSync(device, { recursive: true, force: true });
}
