// axe-core's check of one page as it stands, for any page test: the serious and critical faults,
// each with the elements it found them on. The script is run through the browser's debugging
// channel, which the pages' Content-Security-Policy does not govern, so the pages need no
// exception for it.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

export async function accessibilityFaults(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
  return results.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.impact} ${v.id}: ${v.help} (${v.nodes.length}× e.g. ${v.nodes[0].target.join(" ")})`);
}

// Fails with every fault listed, naming the page.
export async function assertAccessible(page, what) {
  const faults = await accessibilityFaults(page);
  if (faults.length) throw new Error(`axe-core on ${what} (${page.url()}):\n  ${faults.join("\n  ")}`);
}
