// The teacher's pages in Debian's Chromium against a real velto-service: sequences saved by the
// game's own client, or a made-up term of a class of 25 (velto-seed-term) checked against what
// the service stored. Every page a test visits is checked with axe-core. One test a run:
//   node teacher-page.test.mjs TEST_NAME VELTO_SERVICE GAME_CLIENT SEED_TERM
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { assertAccessible } from "./axe.mjs";
import { launch } from "./browser.mjs";
import { query, seedTerm, signIn, startService } from "./service.mjs";

const [name, serviceBinary, gameClient, seedBinary] = process.argv.slice(2);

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

// What a class's cells are from the stored sessions: per pupil, phase and sound, the right
// answers and all answers (since a Unix time when given).
function storedCells(service, classId, since = 0) {
  return query(service, `SELECT s.pupil_id AS pupil, p.name AS name, s.phase AS phase, s.sound AS sound,
      SUM(a.success) AS right, COUNT(*) AS answers
    FROM sessions s JOIN session_attempts a ON a.session_id = s.id JOIN pupils p ON p.id = s.pupil_id
    WHERE p.class_id = ${classId} AND p.removed_at IS NULL AND s.received_at >= ${since}
    GROUP BY s.pupil_id, s.phase, s.sound ORDER BY s.pupil_id`);
}
const got = (c) => c.right * 5 >= c.answers * 4;
const percent = (c) => `${Math.round((c.right / c.answers) * 100)} %`;
const mondayOf = (now) => {
  const day = Math.floor(now / 86400);
  return (day - ((day + 3) % 7)) * 86400;
};
const cellOf = (href) => {
  const q = new URL(href, "http://x").searchParams;
  return `${q.get("phase")}/${q.get("sound")}`;
};

async function signedInToClass(page, service, classId) {
  await signIn(page, service, service.teacher);
  await page.click(`ul.classes a[href^="/teacher/classes/${classId}"]`);
  await page.waitForSelector("section.teach");
}

const tests = {
  async APupilsPictureShowsAndChanges(page, service) {
    await signIn(page, service, service.teacher);
    await page.goto(`${service.url}/teacher/classes`);
    await page.click("ul.classes a >> nth=0");
    // Chosen when the pupil is added...
    await page.fill("#pupil-name", "Mia");
    await page.selectOption("#pupil-avatar", "purple-fox");
    await page.click("text=Add pupil");
    const mia = page.locator('ul.pupils li:has(a:text-is("Mia")) .avatar');
    assert.equal(await mia.getAttribute("aria-label"), "purple fox");
    assert.equal(await mia.textContent(), "\u{1F98A}");
    // ...or left to the service, which gives one no one else in the class has.
    await addPupil(page, service, "Leo");
    const labels = await page.locator("ul.pupils li .avatar").evaluateAll(
      (pictures) => pictures.map((p) => p.getAttribute("aria-label")));
    assert.equal(new Set(labels).size, labels.length, `two pupils look alike: ${labels}`);

    // Changed on the pupil's page, and shown there and in the class.
    await page.click('ul.pupils a:text-is("Mia")');
    assert.equal(await page.getAttribute("form.avatar-form .avatar", "aria-label"), "purple fox");
    assert.equal(await page.inputValue("#pupil-avatar"), "purple-fox");
    await page.selectOption("#pupil-avatar", "blue-owl");
    await page.click("text=Change picture");
    await page.waitForSelector('form.avatar-form .avatar[aria-label="blue owl"]');
    await page.click("main p a");
    assert.equal(await mia.getAttribute("aria-label"), "blue owl");
  },

  async SignInAddPupilAndSeeASavedSequence(page, service) {
    await signIn(page, service, { email: service.teacher.email, password: "not the password" });
    assert.match(await page.textContent(".notice"), /do not match/);
    await assertAccessible(page, "the sign-in page with its message");
    await signIn(page, service, service.teacher);
    assert.equal(new URL(page.url()).pathname, "/teacher/classes");
    await assertAccessible(page, "the classes page");
    await addPupil(page, service, "Noor");

    saveSequence(service, "Noor", 3, "sh", 3, "s");
    await page.click('ul.pupils a:text-is("Noor")');
    // The square's name starts with what it shows: the sound, then the share.
    const cell = page.getByRole("link", { name: /^sh 75 % 3 of 4 today\b.*nearly, 1 sequence, 1 won/ });
    assert.equal(await cell.count(), 1);
    assert.equal(await page.locator("a.cell").count(), 1, "cells never played stay blank");
    await assertAccessible(page, "a pupil's page");

    // The class map and what to teach next have it too, Noor named under it.
    await page.click("main p a");
    const teach = page.locator("ol.teach-list > li").first();
    assert.match(await teach.locator("p.sound").textContent(), /^sh Phase 3 · digraphs 1 of 1 not yet got/);
    assert.equal(await teach.locator("ul.names").textContent(), "Noor 75 %");
  },

  async WrongAnswersAndTheCsv(page, service) {
    await signIn(page, service, service.teacher);
    await addPupil(page, service, "Ivo");
    saveSequence(service, "Ivo", 3, "sh", 2, "ch");
    await page.click('ul.pupils a:text-is("Ivo")');

    // With the keyboard alone: to the square, then Enter.
    const cell = page.getByRole("link", { name: /^sh 67 %/ });
    await cell.focus();
    await page.keyboard.press("Enter");
    await page.waitForSelector("#detail h2");
    assert.match(await page.textContent("#detail h2"), /Ivo · sh · Phase 3 · digraphs/);
    assert.deepEqual(await page.locator("#detail tbody tr td").allTextContents(),
                     ["Find the sound", "(spellings only)", "the spellings of sh", "tapped ch", "1"]);
    await assertAccessible(page, "a pupil's page with a square's detail open");

    await page.goto(`${service.url}/teacher/classes`);
    await page.click("ul.classes a >> nth=0");
    const href = await page.getAttribute("a[download]", "href");
    const reply = await page.request.get(`${service.url}${href}`);
    const csv = new TextDecoder("utf-8", { ignoreBOM: true }).decode(await reply.body());
    const today = new Date().toISOString().slice(0, 10);
    assert.match(csv, /^\uFEFFpupil,phase,sound,level,right,answers,sequences,last played\r\n/);
    assert.match(csv, new RegExp(`\r\nIvo,3,sh,nearly,2,3,1,${today}\r\n`));

    // Signed out, the same address shows nothing of the class.
    await page.click("text=Sign out");
    const out = await page.request.get(`${service.url}${href}`, { maxRedirects: 0 });
    assert.equal(out.status(), 303);
    assert.doesNotMatch(await out.text(), /Ivo/);
  },

  async TheGroupsNameTheChildrenTheServiceHasAsNotYetGot(page, service) {
    const classId = seedTerm(service, seedBinary);
    await signedInToClass(page, service, classId);
    await assertAccessible(page, "the class page of a class of 25");

    const cells = storedCells(service, classId);
    const notYet = new Map();
    for (const c of cells) {
      const key = `${c.phase}/${c.sound}`;
      if (!notYet.has(key)) notYet.set(key, { played: 0, names: [] });
      const group = notYet.get(key);
      group.played += 1;
      if (!got(c)) group.names.push({ text: `${c.name} ${percent(c)}`, share: c.right / c.answers });
    }
    // Every sound with a child not yet got, the most such children first, each named.
    const shown = await page.$$eval("ol.teach-list > li", (items) => items.map((li) => ({
      href: li.querySelector("p.sound a").getAttribute("href"),
      line: li.querySelector("p.sound").textContent,
      names: [...li.querySelectorAll("ul.names li")].map((n) => n.textContent),
    })));
    const expected = [...notYet].filter(([, g]) => g.names.length > 0);
    assert.equal(shown.length, expected.length);
    assert.ok(shown.length > 5, "a made-up term leaves many sounds to teach");
    let last = Infinity;
    for (const group of shown) {
      const want = notYet.get(cellOf(group.href));
      assert.ok(want, group.href);
      const names = [...want.names].sort((a, b) => a.share - b.share).map((n) => n.text);
      assert.deepEqual(group.names, names, group.line);
      assert.match(group.line, new RegExp(` ${names.length} of ${want.played} not yet got`));
      assert.ok(names.length <= last, "the sounds most children have not yet got come first");
      last = names.length;
    }

    // Children not seen for a week, named with the day they last played.
    const now = Date.now() / 1000;
    const quiet = query(service, `SELECT p.name AS name FROM pupils p LEFT JOIN sessions s ON s.pupil_id = p.id
        WHERE p.class_id = ${classId} GROUP BY p.id
        HAVING COALESCE(MAX(s.received_at), 0) < ${now - 7 * 86400} ORDER BY COALESCE(MAX(s.received_at), 0)`);
    assert.ok(quiet.length > 0, "the made-up term has children who stopped playing");
    assert.deepEqual(await page.locator("ul.quiet a").allTextContents(), quiet.map((q) => q.name));

    // A name leads to that child's answers on that sound; the sound to the whole class on it.
    const first = page.locator("ol.teach-list > li").first();
    const child = (await first.locator("ul.names a").first().textContent()).trim();
    await first.locator("ul.names a").first().click();
    assert.match(await page.textContent("main h2"), new RegExp(`^${child} · `));
    await assertAccessible(page, "a square's wrong answers");
    await page.goBack();
    await first.locator("p.sound a").click();
    const order = await page.locator("ul.who > li h3").allTextContents();
    assert.equal(order[0], shown[0].names[0].replace(/ \d+ %$/, ""), "the child who needs it most first");
    await assertAccessible(page, "the class on one sound");
  },

  async EveryGamesWrongAnswerShowsItsWord(page, service) {
    const classId = seedTerm(service, seedBinary);
    await signIn(page, service, service.teacher);
    const games = {
      Hangman: "Hangman", HowLettersWork: "How letters work", AlienWords: "Alien words",
      SoundButton: "Sound buttoning", MatchingPictures: "Matching pictures", PictureMatching: "Picture matching",
      TrickyWords: "Tricky words",
    };
    for (const [game, title] of Object.entries(games)) {
      const [wrong] = query(service, `SELECT s.pupil_id AS pupil, s.phase AS phase, s.sound AS sound, a.meta AS meta
          FROM sessions s JOIN session_games g ON g.session_id = s.id
          JOIN session_attempts a ON a.session_id = s.id AND a.game_index = g.game_index
          JOIN pupils p ON p.id = s.pupil_id
          WHERE p.class_id = ${classId} AND g.name = '${game}' AND a.success = 0 LIMIT 1`);
      assert.ok(wrong, `the term has a wrong answer in ${game}`);
      const meta = JSON.parse(wrong.meta);
      const word = meta.picture ?? meta.word;
      await page.goto(`${service.url}/teacher/pupils/${wrong.pupil}`);
      await page.locator(`a.cell[href*="phase=${wrong.phase}&sound=${encodeURIComponent(wrong.sound)}&"],` +
                         `a.cell[href$="phase=${wrong.phase}&sound=${encodeURIComponent(wrong.sound)}"]`).click();
      await page.waitForSelector("#detail table.wrong");
      const rows = await page.$$eval("#detail tbody tr", (trs) => trs.map((tr) =>
        [...tr.querySelectorAll("td")].map((td) => td.textContent)));
      const row = rows.find((r) => r[0] === title && r[1] === word);
      assert.ok(row, `${title}: a row with the word ${word} in ${JSON.stringify(rows)}`);
      assert.ok(row[2].length > 0 && row[3].length > 0 && row[3] !== "(not recorded)", JSON.stringify(row));
    }
    // Find the sound shows spellings, not words: the detail says what was tapped.
    const [tap] = query(service, `SELECT s.pupil_id AS pupil, s.phase AS phase, s.sound AS sound, a.meta AS meta
        FROM sessions s JOIN session_games g ON g.session_id = s.id
        JOIN session_attempts a ON a.session_id = s.id AND a.game_index = g.game_index
        JOIN pupils p ON p.id = s.pupil_id
        WHERE p.class_id = ${classId} AND g.name = 'FindTheSound' AND a.success = 0 LIMIT 1`);
    const r = await page.request.get(`${service.url}/teacher/pupils/${tap.pupil}/wrong?phase=${tap.phase}` +
                                     `&sound=${encodeURIComponent(tap.sound)}&fragment=1`);
    assert.match(await r.text(), new RegExp(`<td>tapped ${JSON.parse(tap.meta).sound}</td>`));
  },

  async ThisWeekAndThisTermChangeTheCounts(page, service) {
    const classId = seedTerm(service, seedBinary);
    await signedInToClass(page, service, classId);
    const squares = async () => Object.fromEntries(await page.$$eval("section.class-map a.cell", (cells) =>
      cells.map((a) => [a.getAttribute("href").replace(/&when=\w+/, ""), a.querySelector(".counts").textContent])));
    const all = await squares();

    await page.getByRole("link", { name: "This week" }).click();
    await page.waitForURL(/when=week/);
    assert.match(await page.textContent(".showing"), /^Showing this week \(since Mon \d+ \w+\)\.$/);
    await assertAccessible(page, "the class page for this week");
    const week = await squares();
    const since = mondayOf(Date.now() / 1000);
    const stored = new Map();
    for (const c of storedCells(service, classId, since)) {
      const key = `${c.phase}/${c.sound}`;
      const sum = stored.get(key) ?? { right: 0, answers: 0 };
      stored.set(key, { right: sum.right + c.right, answers: sum.answers + c.answers });
    }
    assert.notDeepEqual(week, all, "older sessions no longer count");
    assert.equal(Object.keys(week).length, stored.size);
    for (const [href, counts] of Object.entries(week)) {
      const s = stored.get(cellOf(href));
      assert.equal(counts, `${s.right} of ${s.answers}`, href);
    }

    // The term start, set once with the date field, then chosen like the week.
    // Open until a term start is set.
    assert.equal(await page.locator("details.term").getAttribute("open"), "");
    await page.fill("#term-start", new Date((since - 14 * 86400) * 1000).toISOString().slice(0, 10));
    await page.getByRole("button", { name: "Save" }).click();
    await page.waitForURL(/when=term/);
    assert.match(await page.textContent(".showing"), /^Showing this term \(since Mon /);
    const term = await squares();
    assert.notDeepEqual(term, week);
    assert.notDeepEqual(term, all);
    await page.getByRole("link", { name: "All time" }).click();
    assert.deepEqual(await squares(), all);
  },

  async ThePrintedPagesAreOneA4SheetEachWithoutNavigation(page, service) {
    const classId = seedTerm(service, seedBinary);
    await signedInToClass(page, service, classId);
    const pages = async () => {
      const pdf = await page.pdf({ format: "A4", printBackground: true });
      return (pdf.toString("latin1").match(/\/Type\s*\/Page(?!s)/g) ?? []).length;
    };
    assert.equal(await pages(), 1, "the class page");
    await page.emulateMedia({ media: "print" });
    for (const hidden of ["header", "nav.window", "section.pupil-list", "section.tools"])
      assert.equal(await page.locator(hidden).isVisible(), false, hidden);
    for (const shown of ["section.watch", "section.teach", "section.class-map"])
      assert.equal(await page.locator(shown).isVisible(), true, shown);
    // Back to no emulation: a PDF made under "screen" would be laid out for the screen.
    await page.emulateMedia({ media: null });
    await page.locator("ul.pupils a").first().click();
    await page.waitForSelector("section.class-map");
    assert.equal(await pages(), 1, "a pupil's page");
  },

  async EveryPageOfTeacherAndParentPassesAxe(page, service) {
    const classId = seedTerm(service, seedBinary, 6);
    await page.goto(`${service.url}/`);
    assert.equal(new URL(page.url()).pathname, "/teacher/login", "the service's address leads in");
    await assertAccessible(page, "the sign-in page");
    await signedInToClass(page, service, classId);
    await page.locator("section.class-map a.cell").first().click();
    await page.waitForSelector("#detail h2");
    await assertAccessible(page, "the class page with a sound's detail open");
    const pupil = await page.locator("ul.pupils a").first().getAttribute("href");
    const pupilId = /\/pupils\/(\d+)/.exec(pupil)[1];
    const visits = [
      `/teacher/classes/${classId}?when=week`,
      `/teacher/classes/${classId}/remove`,
      `/teacher/pupils/${pupilId}`,
      `/teacher/pupils/${pupilId}/remove`,
      `/teacher/pupils/${pupilId}/wrong?phase=1&sound=s`,
      `/teacher/classes/${classId}/sound?phase=1&sound=s`,
      "/teacher/pupils/999999",
      "/teacher/password",
    ];
    for (const path of visits) {
      await page.goto(`${service.url}${path}`);
      await assertAccessible(page, path);
    }
    await page.click("text=Sign out");
    await signIn(page, service, service.parent);
    await assertAccessible(page, "the parent's first page");
    // The family's own forms and the pages that ask before a child's removal or deletion.
    await page.fill("#child-name", "Zoe");
    await page.click("button:text-is('Add a child')");
    await page.waitForSelector("h2:text-is('Zoe')");
    await page.click("summary:text-is('Rename Zoe')");
    await assertAccessible(page, "the family's page with a child and a rename open");
    for (const link of ["Remove Zoe from the family…", "Delete Zoe's results on the service"]) {
      await page.click(`a:text-is("${link}")`);
      await assertAccessible(page, `the page after "${link}"`);
      await page.click("text=No, go back");
    }
    const family = page.locator("ul.classes a, main a[href^='/teacher/']").first();
    if (await family.count()) {
      await family.click();
      await assertAccessible(page, "a page of the parent's");
      assert.equal(await page.locator("#term-start").count(), 0, "a term is the teacher's to set");
    }
  },
  async AParentChangesTheirPasswordFromTheHeader(page, service) {
    await signIn(page, service, service.parent);
    await page.waitForURL(/\/teacher\/family/);
    await page.click("header >> text=Change password");
    await assertAccessible(page, "the password form");
    await page.fill("#current", "not it");
    await page.fill("#new", "a brand new one");
    await page.click("main button[type=submit]");
    assert.match(await page.locator("p.notice").innerText(), /not your current password/);
    await page.fill("#current", service.parent.password);
    await page.fill("#new", "a brand new one");
    await page.click("main button[type=submit]");
    await page.waitForSelector("h1:text-is('Password changed')");
    await page.click("text=Sign out");
    await signIn(page, service, service.parent);
    await page.waitForSelector("text=do not match");  // the old password is refused
    await signIn(page, service, { email: service.parent.email, password: "a brand new one" });
    await page.waitForURL(/\/teacher\/family/);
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
