// The teacher's pages in Debian's Chromium against a real velto-service, with a sequence saved by
// the game's own client. One test a run:
//   node teacher-page.test.mjs TEST_NAME VELTO_SERVICE GAME_CLIENT
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { launch } from "./browser.mjs";
import { signIn, startService } from "./service.mjs";

const [name, serviceBinary, gameClient] = process.argv.slice(2);

function saveSequence(service, pupil, phase, sound, right, wrongSpelling) {
  execFileSync(gameClient, [service.url, service.teacher.email, service.teacher.password, pupil,
                            String(phase), sound, String(right), wrongSpelling], { stdio: "pipe" });
}

async function addPupil(page, service, pupilName) {
  await page.goto(`${service.url}/teacher/classes`);
  await page.click("ul.classes a >> nth=0");
  await page.fill("#pupil-name", pupilName);
  await page.click("text=Add pupil");
  await page.waitForSelector(`ul.pupils a:text-is("${pupilName}")`);
}

const tests = {
  async SignInAddPupilAndSeeASavedSequence(page, service) {
    await signIn(page, service, { email: service.teacher.email, password: "not the password" });
    assert.match(await page.textContent(".notice"), /do not match/);
    await signIn(page, service, service.teacher);
    assert.equal(new URL(page.url()).pathname, "/teacher/classes");
    await addPupil(page, service, "Noor");

    saveSequence(service, "Noor", 3, "sh", 3, "s");
    await page.click('ul.pupils a:text-is("Noor")');
    const cell = page.locator('a.cell[aria-label^="Phase 3 sh:"]');
    assert.equal(await cell.locator(".share").textContent(), "75%");
    assert.equal(await cell.locator(".counts").textContent(), "3/4");
    assert.match(await cell.getAttribute("aria-label"), /nearly, 3 of 4 right, 1 sequence, 1 won/);
    assert.equal(await page.locator("a.cell").count(), 1, "cells never played stay blank");

    // The class map and what to teach next have it too.
    await page.click("main p a");
    assert.match(await page.textContent("ol.teach-list"), /sh\s+phase 3/);
  },

  async WrongAnswersAndTheCsv(page, service) {
    await signIn(page, service, service.teacher);
    await addPupil(page, service, "Ivo");
    saveSequence(service, "Ivo", 3, "sh", 2, "ch");
    await page.click('ul.pupils a:text-is("Ivo")');

    // With the keyboard alone: to the square, then Enter.
    const cell = page.locator('a.cell[aria-label^="Phase 3 sh:"]');
    await cell.focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("#detail h2");
    const detail = await page.textContent("#detail");
    assert.match(detail, /Ivo · phase 3 · sh/);
    assert.match(detail, /Find the sound\s+tapped ch/);

    await page.goto(`${service.url}/teacher/classes`);
    await page.click("ul.classes a >> nth=0");
    const href = await page.getAttribute("a[download]", "href");
    const csv = await (await page.request.get(`${service.url}${href}`)).text();
    assert.match(csv, /^pupil,phase,sound,right,attempts,share,sequences,won\r\n/);
    assert.match(csv, /\r\nIvo,3,sh,2,3,0\.67,1,1\r\n/);

    // Signed out, the same address shows nothing of the class.
    await page.click("text=Sign out");
    const reply = await page.request.get(`${service.url}${href}`, { maxRedirects: 0 });
    assert.equal(reply.status(), 303);
    assert.doesNotMatch(await reply.text(), /Ivo/);
  },
};

const service = await startService(serviceBinary);
const browser = await launch();
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  // Nothing may load from elsewhere: every request the page makes goes to the service.
  const foreign = [];
  page.on("request", (r) => { if (!r.url().startsWith(service.url)) foreign.push(r.url()); });
  const test = tests[name];
  if (!test) throw new Error(`no test ${name}`);
  await test(page, service);
  assert.deepEqual(foreign, []);
  console.log(`ok ${name}`);
} catch (e) {
  failed = true;
  console.error(`FAILED ${name}: ${e.stack || e}`);
} finally {
  await browser.close();
  await service.stop();
}
process.exit(failed ? 1 : 0);
