// Cold start to page loaded, and the memory of the whole process tree once loaded: the host with
// its WebKit processes beside Debian's chromium in --app mode showing the same built interface.
// Run under a display (run.sh uses xvfb-run). Prints "row <measure> <host> <chromium>" lines.
//   node cold_start.mjs <host binary> <web/dist> <web project> [rounds]
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";

const [hostArg, distArg, webRoot, roundsArg] = process.argv.slice(2);
const hostBin = path.resolve(hostArg);
const distDir = path.resolve(distArg);
const rounds = Number(roundsArg ?? 3);
const { chromium } = createRequire(path.resolve(webRoot, "package.json"))("playwright-core");
const patienceMs = 120_000;

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".webp": "image/webp",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".webmanifest": "application/manifest+json",
};

function serveDist() {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    const rel = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(distDir, path.normalize(rel));
    if (!file.startsWith(path.resolve(distDir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Proportional set size of a process and all its descendants, in MB.
function pssOfTree(root) {
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  let kb = 0;
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    try {
      const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      kb += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // gone or not ours
    }
    stack.push(...(children.get(pid) ?? []));
  }
  return kb / 1024;
}

function waitForLine(stream, pattern) {
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`no ${pattern} within ${patienceMs} ms`)), patienceMs);
    stream.on("data", (chunk) => {
      text += chunk;
      const m = pattern.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m);
      }
    });
  });
}

async function stop(child) {
  const exited = new Promise((resolve) => child.once("exit", resolve));
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    return;
  }
  await exited;
}

async function hostRound(workDir) {
  const started = Date.now();
  const child = spawn(hostBin, [], {
    cwd: workDir,
    detached: true,
    env: { ...process.env, TESSAM_REPORT_LOAD: "1" },
    stdio: ["ignore", "pipe", "ignore"],
  });
  try {
    const m = await waitForLine(child.stdout, /page loaded at (\d+)/);
    return { ms: Number(m[1]) - started, mb: pssOfTree(child.pid) };
  } finally {
    await stop(child);
  }
}

async function chromiumRound(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tessam-bench-chromium-"));
  const started = Date.now();
  const args = [`--app=${url}`, `--user-data-dir=${profile}`, "--no-first-run", "--no-default-browser-check",
    "--remote-debugging-port=0", "--window-size=1280,800"];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid() === 0) args.push("--no-sandbox");
  const child = spawn("/usr/bin/chromium", args, { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  try {
    const m = await waitForLine(child.stderr, /DevTools listening on (ws:\/\/\S+)/);
    const browser = await chromium.connectOverCDP(m[1]);
    const deadline = Date.now() + patienceMs;
    let loadedAt = 0;
    while (!loadedAt && Date.now() < deadline) {
      const page = browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith(url));
      if (page) {
        loadedAt = await page.evaluate(() => performance.timing.loadEventEnd).catch(() => 0);
      }
      if (!loadedAt) await new Promise((resolve) => setTimeout(resolve, 20));
    }
    if (!loadedAt) throw new Error("chromium never loaded the page");
    const mb = pssOfTree(child.pid);
    await browser.close().catch(() => {});
    return { ms: loadedAt - started, mb };
  } finally {
    await stop(child);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serveDist();
const url = `http://127.0.0.1:${server.address().port}/`;
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), "tessam-bench-host-"));
const host = [];
const browser = [];
try {
  // One unmeasured round each, so both start with their libraries in the page cache.
  await hostRound(workDir);
  await chromiumRound(url);
  for (let i = 0; i < rounds; i++) {
    host.push(await hostRound(workDir));
    browser.push(await chromiumRound(url));
  }
} finally {
  server.close();
  fs.rmSync(workDir, { recursive: true, force: true });
}
console.log(`row cold_start_ms ${median(host.map((r) => r.ms))} ${median(browser.map((r) => r.ms))}`);
console.log(`row memory_pss_mb ${median(host.map((r) => r.mb)).toFixed(1)} ${median(browser.map((r) => r.mb)).toFixed(1)}`);
