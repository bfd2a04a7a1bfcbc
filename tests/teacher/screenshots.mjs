// Screenshots of a class's map after a made-up term, at tablet and phone width:
//   node screenshots.mjs SERVICE_URL EMAIL PASSWORD CLASS_ID OUT_DIR
import { launch } from "./browser.mjs";

const [url, email, password, classId, out] = process.argv.slice(2);
const browser = await launch();
for (const [name, viewport] of [["tablet", { width: 1024, height: 768 }], ["phone", { width: 390, height: 844 }]]) {
  const page = await browser.newPage({ viewport });
  await page.goto(`${url}/teacher/login`);
  await page.fill("#email", email);
  await page.fill("#password", password);
  await page.click("button[type=submit]");
  await page.goto(`${url}/teacher/classes/${classId}`);
  await page.screenshot({ path: `${out}/teacher-class-${name}.png`, fullPage: false });
  await page.screenshot({ path: `${out}/teacher-class-${name}-full.png`, fullPage: true });
  const pupil = await page.locator("ul.pupils a").first().getAttribute("href");
  await page.goto(`${url}${pupil}`);
  await page.locator("a.cell").first().click();
  await page.waitForSelector("#detail h2");
  await page.screenshot({ path: `${out}/teacher-pupil-${name}.png`, fullPage: true });
  await page.close();
}
await browser.close();
