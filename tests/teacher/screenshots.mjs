// Screenshots of the teacher's pages after a made-up term: the class page with its groups at
// laptop, tablet and phone width, a square's detail with its words, the print view of the class
// and of a pupil (and the class's PDF as Chromium prints it):
//   node screenshots.mjs SERVICE_URL EMAIL PASSWORD CLASS_ID OUT_DIR
import { launch } from "./browser.mjs";

const [url, email, password, classId, out] = process.argv.slice(2);
const browser = await launch();

async function signedInPage(viewport) {
  const page = await browser.newPage({ viewport });
  await page.goto(`${url}/teacher/login`);
  await page.fill("#email", email);
  await page.fill("#password", password);
  await page.click("button[type=submit]");
  await page.waitForURL(/\/teacher\/classes$/);
  return page;
}

for (const [name, viewport] of [["laptop", { width: 1366, height: 768 }],
                                ["tablet", { width: 1024, height: 768 }],
                                ["phone", { width: 390, height: 844 }]]) {
  const page = await signedInPage(viewport);
  await page.goto(`${url}/teacher/classes/${classId}`);
  await page.screenshot({ path: `${out}/teacher-class-${name}.png` });
  await page.screenshot({ path: `${out}/teacher-class-${name}-full.png`, fullPage: true });
  if (name === "phone") { await page.close(); continue; }

  // The first sound of what to teach next, for the class, then one child's square of it.
  await page.click("ol.teach-list p.sound a >> nth=0");
  await page.screenshot({ path: `${out}/teacher-class-sound-${name}.png`, fullPage: true });
  await page.goto(`${url}/teacher/classes/${classId}`);
  await page.click("ul.pupils a >> nth=0");
  await page.locator("a.cell.notyet, a.cell.nearly").first().click();
  await page.waitForSelector("#detail table.wrong, #detail p");
  await page.locator("#detail").scrollIntoViewIfNeeded();
  await page.screenshot({ path: `${out}/teacher-detail-${name}.png` });
  await page.close();
}

// On paper, as the print stylesheet lays it out on A4 (210 mm at 96 dpi is 794 px).
const paper = await signedInPage({ width: 794, height: 1123 });
await paper.emulateMedia({ media: "print" });
await paper.goto(`${url}/teacher/classes/${classId}`);
await paper.screenshot({ path: `${out}/teacher-class-print.png`, fullPage: true });
await paper.pdf({ path: `${out}/teacher-class-print.pdf`, format: "A4", printBackground: true });
await paper.click("ul.pupils a >> nth=0").catch(() => {});
const pupil = await paper.locator("ul.names a, ul.most a").first().getAttribute("href");
await paper.goto(`${url}${pupil.split("/wrong")[0]}`);
await paper.screenshot({ path: `${out}/teacher-pupil-print.png`, fullPage: true });
await paper.pdf({ path: `${out}/teacher-pupil-print.pdf`, format: "A4", printBackground: true });
await browser.close();
