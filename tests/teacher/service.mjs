// A velto-service of its own for a test: a fresh data folder, a free loopback port, --demo, and
// the demo accounts it prints.
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import net from "node:net";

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

export async function startService(binary, extra = []) {
  const dataDir = mkdtempSync(join(tmpdir(), "velto-teacher-"));
  const port = await freePort();
  const child = spawn(binary, ["--listen", `127.0.0.1:${port}`, "--data-dir", dataDir, "--demo", ...extra],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let err = "";
  child.stderr.on("data", (d) => { err += d; });
  const ready = new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      out += d;
      if (out.includes("listening on")) resolve();
    });
    child.on("exit", (code) => reject(new Error(`velto-service ended (${code}): ${err}`)));
  });
  await ready;
  const account = (role) => {
    const line = out.split("\n").find((l) => l.startsWith(`demo ${role}: `));
    const [email, password] = line.slice(`demo ${role}: `.length).trim().split(" ");
    return { email, password };
  };
  return {
    url: `http://127.0.0.1:${port}`,
    dataDir,
    teacher: account("teacher"),
    parent: account("parent"),
    async stop() {
      child.kill("SIGTERM");
      await new Promise((r) => child.once("exit", r));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export async function signIn(page, service, who) {
  await page.goto(`${service.url}/teacher/login`);
  await page.fill("#email", who.email);
  await page.fill("#password", who.password);
  await page.click("button[type=submit]");
}

// A made-up term for a class of the demo teacher (velto-seed-term); the new class's id.
export function seedTerm(service, seedBinary, pupils = 25) {
  const out = execFileSync(seedBinary, ["--data-dir", service.dataDir, "--teacher", service.teacher.email,
                                        "--pupils", String(pupils), "--sequences", "60"],
                           { encoding: "utf8" });
  return Number(/^class (\d+):/.exec(out)[1]);
}

// What the service has stored, read from its database file with Debian's sqlite3 as rows of
// objects: the answer the pages are checked against.
export function query(service, sql) {
  const out = execFileSync("sqlite3", ["-json", "-readonly", join(service.dataDir, "velto.sqlite"), sql],
                           { encoding: "utf8" });
  return out.trim() ? JSON.parse(out) : [];
}
