// Start-up cost of the frame: what the browser downloads before the frame first renders, and how
// long that takes in headless Chromium, each beside a baseline page of the same build that
// renders nothing (the same boot page whose one module only marks the moment it ran).
import { existsSync, readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";

const webRoot = resolve(import.meta.dirname, "..", "..");
const distDir = join(webRoot, "dist");
const RUNS = Number(process.env.BENCH_RUNS ?? 7);

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".webmanifest": "application/manifest+json",
};

function baselinePage(indexHtml) {
  return indexHtml
    .replace(/<script type="module"[^>]*><\/script>/g, "")
    .replace(/<link rel="(?:stylesheet|modulepreload)"[^>]*>/g, "")
    .replace("</body>", '<script type="module" src="./bench-baseline.js"></script></body>');
}

const baselineModule =
  'document.getElementById("boot-splash")?.remove(); window.__tessamRendered = performance.now();\n';

/** Serves web/dist (and the baseline page) on a free loopback port. */
export function serve() {
  const indexHtml = readFileSync(join(distDir, "index.html"), "utf8");
  const virtual = {
    "/bench-baseline.html": ["text/html; charset=utf-8", baselinePage(indexHtml)],
    "/bench-baseline.js": ["text/javascript; charset=utf-8", baselineModule],
  };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    if (virtual[path]) {
      res.writeHead(200, { "Content-Type": virtual[path][0] }).end(virtual[path][1]);
      return;
    }
    const file = normalize(join(distDir, path === "/" ? "index.html" : path));
    if (!file.startsWith(distDir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res
      .writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" })
      .end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

// Marks the moment the frame's root element first appears in the page.
const frameWatcher = () => {
  const seen = () => {
    if (window.__tessamRendered === undefined && document.querySelector("[data-frame]")) {
      window.__tessamRendered = performance.now();
    }
  };
  new MutationObserver(seen).observe(document, { childList: true, subtree: true });
};

async function measure(browser, url) {
  const context = await browser.newContext({ locale: "en-US" });
  await context.addInitScript(() => localStorage.setItem("tessam_lang_confirmed", "true"));
  await context.addInitScript(frameWatcher);
  const page = await context.newPage();
  const files = [];
  page.on("response", async (response) => {
    try {
      const body = await response.body();
      files.push({ url: response.url(), bytes: body.length, gzip: gzipSync(body).length });
    } catch {
      /* a response without a body (redirect, aborted) adds nothing */
    }
  });
  await page.goto(url);
  await page.waitForFunction(() => window.__tessamRendered !== undefined, null, { timeout: 30_000 });
  const renderedMs = await page.evaluate(() => window.__tessamRendered);
  const nav = await page.evaluate(() => performance.getEntriesByType("navigation")[0]?.startTime ?? 0);
  // Let responses that had already arrived finish reading their bodies.
  await page.waitForLoadState("load");
  await context.close();
  return { ms: renderedMs - nav, files };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const sum = (files, key) => files.reduce((total, f) => total + f[key], 0);
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

/** Names of what the initial load must not contain: 3D, charts and the loadable dictionaries. */
function heavyFiles(files) {
  const dictionary = /\/assets\/(?!index-)[a-z]{2,3}(?:-latn)?-[A-Za-z0-9_-]{8}\.js$/;
  return files
    .filter((f) => /three|echarts|Globe3D|CountryMap/i.test(f.url) || dictionary.test(f.url))
    .map((f) => f.url.replace(/^.*\/assets\//, ""));
}

export default async function benchFrame() {
  if (!existsSync(join(distDir, "index.html"))) {
    console.log("frame: web/dist is missing; run `npm run build` first");
    return;
  }
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update"],
  });
  try {
    const frame = [];
    const baseline = [];
    // Interleaved, so drift of the machine's load affects both sides alike.
    for (let i = 0; i < RUNS; i++) {
      baseline.push(await measure(browser, `${base}/bench-baseline.html`));
      frame.push(await measure(browser, `${base}/`));
    }
    const frameFiles = frame[0].files;
    const baseFiles = baseline[0].files;
    const frameMs = median(frame.map((r) => r.ms));
    const baseMs = median(baseline.map((r) => r.ms));
    console.log(
      `frame: initial download ${frameFiles.length} files, ${kb(sum(frameFiles, "bytes"))} (${kb(sum(frameFiles, "gzip"))} gzip)`,
    );
    console.log(
      `       baseline ${baseFiles.length} files, ${kb(sum(baseFiles, "bytes"))} (${kb(sum(baseFiles, "gzip"))} gzip)`,
    );
    console.log(
      `       gzip bytes ratio frame/baseline: ${(sum(frameFiles, "gzip") / sum(baseFiles, "gzip")).toFixed(2)}`,
    );
    console.log(
      `frame: first render ${frameMs.toFixed(1)} ms, baseline ${baseMs.toFixed(1)} ms (median of ${RUNS})`,
    );
    console.log(`       time ratio frame/baseline: ${(frameMs / baseMs).toFixed(2)}`);
    const heavy = heavyFiles(frameFiles);
    console.log(
      heavy.length === 0
        ? "frame: no 3D, chart or loadable dictionary module in the initial load"
        : `frame: WARNING initial load includes ${heavy.join(", ")}`,
    );
  } finally {
    await browser.close();
    await new Promise((ok) => server.close(ok));
  }
}

if (import.meta.url === `file://${process.argv[1]}`) await benchFrame();
