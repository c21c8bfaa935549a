// Market report benchmark, in headless Chromium: script time to the first render of a full report
// (advisor, 50 quotes, 10 price ranges) beside React rendering the same number of plain elements
// on the same page; the count-up animation's script time per display frame beside the same page
// idle; and the JS heap after 20 mount/unmount cycles, each with a freshly published report,
// against the heap before them.
//   node scripts/bench/report.mjs [--runs 7] [--cycles 20]
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { createReadStream, existsSync, statSync } from "node:fs";
import { extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { chromium } from "playwright-core";
import { build } from "vite";

const webRoot = resolve(fileURLToPath(import.meta.url), "..", "..", "..");
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const RUNS = arg("--runs", 7);
const CYCLES = arg("--cycles", 20);
const root = join(webRoot, "node_modules", ".tmp", "report-bench");
const src = (p) => JSON.stringify(join(webRoot, "src", p));

const PAGE = `
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { MarketReport } from ${src("features/purchase/report/MarketReport.tsx")};

// Every publish hands the component new objects, as a fresh poll answer would.
function publish(seed) {
  const quotes = Array.from({ length: 50 }, (_, i) => ({
    quote_id: "q" + seed + "-" + i,
    unit_price: 9 + ((i * 37 + seed) % 220) / 10,
    product_title: "LED bulb " + (5 + (i % 12)) + "W E27 warm white",
    is_synth: i % 4 === 0,
    seller_confirmed: i % 3 === 0,
    seller_name: "Supplier " + i,
    match_score: 0.4 + (i % 6) / 10,
    trust_score: i % 9 === 0 ? null : 50 + (i % 50),
    moq: 100 * (1 + (i % 25)),
    lead_time_days: 5 + (i % 30),
  }));
  const distribution = Array.from({ length: 10 }, (_, i) => ({
    range: (9 + i * 2.2).toFixed(1) + "-" + (11.2 + i * 2.2).toFixed(1),
    count: 1 + ((i * 7 + seed) % 9),
  }));
  const candidate = (role, label, i) => ({
    role, label, synthetic: i === 0, price: quotes[i].unit_price, supplier: quotes[i].seller_name,
    trust: 60 + i * 5.5, moq: quotes[i].moq, lead_time_days: quotes[i].lead_time_days,
    reason: "Close match with fair trust and a short lead time",
  });
  const report = {
    status: "completed",
    coverage: { fanout: 320, pending: 12, quoted: 50, response_rate: 0.156 + seed / 1e6 },
    price: { min: 9, max: 31, mean: 19.4 + seed / 1e4, median: 18.5, distribution },
    tiers: {
      "low_match(<0.5)": { count: 12, mean: 14.2 },
      premium: { count: 8, mean: 26.9 },
      "high_match(>=0.7)": { count: 30, mean: 18.75 },
    },
    note: "Prices include VAT",
    moq: { median: 1000 },
    lead_time_days: { median: 15 },
    provenance: { has_synthetic: true, synthetic_only: false, quotes_synthetic: 13, quotes_total: 50, platform_real_sellers: 37 },
    advisor: {
      verdict: { level: "good", label: "Good", headline: "Deep supply", detail: "Many suppliers fit closely" },
      funnel: { scanned: 1200, matched: 320, quoted: 50, recommended: 3 },
      top_candidates: [candidate("best_price", "Lowest price", 0), candidate("best_trust", "Most trusted", 1), candidate("fastest", "Fastest", 2)],
      strategy: [
        { key: "anchor", title: "Anchor low", advice: "Open near the lowest close quote" },
        { key: "leverage", title: "Use leverage", advice: "Name the second source" },
        { key: "volume", title: "Volume tiers", advice: "Ask for a price at 2,000 units" },
      ],
      risks: [
        { level: "high", title: "Synthetic quotes", advice: "Confirm before paying" },
        { level: "medium", title: "Spread", advice: "Check specifications match" },
        { level: "low", title: "Lead time", advice: "Agree a delivery date" },
      ],
    },
  };
  return { report, inquiry: { quotes } };
}

const noop = () => {};
let root = null;
const host = document.getElementById("root");
const mount = (element) => {
  root = createRoot(host);
  flushSync(() => root.render(element));
  return host.querySelectorAll("*").length;
};
window.__bench = {
  frames: 0,
  report(seed = 0) {
    const { report, inquiry } = publish(seed);
    return mount(
      <MarketReport report={report} inquiry={inquiry} currency="CNY" lang="en" guestToken={false}
        onLock={noop} locking={false} lockResult={null} onRequireSignIn={noop} />,
    );
  },
  // The same number of elements, each a React element with a line of text, no component logic.
  plain(n) {
    const items = [];
    for (let i = 0; i < n - 1; i++) items.push(<div key={i} className="p">{"item " + i}</div>);
    return mount(<div>{items}</div>);
  },
  unmount() { root?.unmount(); root = null; },
};
const count = () => { window.__bench.frames += 1; requestAnimationFrame(count); };
requestAnimationFrame(count);
`;

async function buildPage() {
  mkdirSync(root, { recursive: true });
  writeFileSync(
    join(root, "index.html"),
    '<!doctype html><html><head><meta charset="utf-8"></head><body><div id="root"></div><script type="module" src="./main.jsx"></script></body></html>',
  );
  writeFileSync(join(root, "main.jsx"), PAGE);
  await build({
    root,
    base: "./",
    configFile: false,
    logLevel: "error",
    plugins: [react()],
    build: { outDir: join(root, "dist"), emptyOutDir: true, assetsInlineLimit: 0 },
  });
  return join(root, "dist");
}

function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = createServer((req, res) => {
    const p = join(dir, new URL(req.url, "http://x").pathname.replace(/^\/$/, "/index.html"));
    if (!p.startsWith(dir) || !existsSync(p) || !statSync(p).isFile()) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": types[extname(p)] ?? "application/octet-stream" });
    createReadStream(p).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

const scriptSeconds = async (cdp) =>
  (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const frames = (page, n) =>
  page.evaluate(
    (n) =>
      new Promise((done) => {
        const from = window.__bench.frames;
        const wait = () =>
          window.__bench.frames >= from + n
            ? done(window.__bench.frames - from)
            : requestAnimationFrame(wait);
        requestAnimationFrame(wait);
      }),
    n,
  );

async function openPage(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(url);
  await page.waitForFunction(() => window.__bench?.frames > 2);
  return { page, cdp };
}

// Script time of one call in a fresh page, so each first render runs cold.
async function firstRender(browser, url, call, arg) {
  const { page, cdp } = await openPage(browser, url);
  const s0 = await scriptSeconds(cdp);
  const elements = await page.evaluate(([call, arg]) => window.__bench[call](arg), [call, arg]);
  const s1 = await scriptSeconds(cdp);
  await page.close();
  return { ms: (s1 - s0) * 1000, elements };
}

// Script time per frame over `n` frames, the measuring call included in both windows alike.
async function scriptPerFrame(page, cdp, n) {
  const s0 = await scriptSeconds(cdp);
  const counted = await frames(page, n);
  const s1 = await scriptSeconds(cdp);
  return ((s1 - s0) * 1000) / counted;
}

rmSync(root, { recursive: true, force: true });
const dist = await buildPage();
const server = await serve(dist);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--enable-precise-memory-info"],
});
try {
  const ours = [];
  const plain = [];
  let elements = 0;
  for (let i = 0; i < RUNS; i++) {
    const r = await firstRender(browser, url, "report", i);
    elements = r.elements;
    ours.push(r.ms);
    plain.push((await firstRender(browser, url, "plain", elements)).ms);
  }

  const { page, cdp } = await openPage(browser, url);
  // The count-up runs for 900 ms from mount; 30 frames at 60 Hz sit inside it.
  await page.evaluate(() => window.__bench.report(0));
  await frames(page, 2);
  const animating = await scriptPerFrame(page, cdp, 30);
  await page.waitForTimeout(1500);
  const idle = await scriptPerFrame(page, cdp, 30);
  await page.evaluate(() => window.__bench.unmount());

  const heap = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    await cdp.send("HeapProfiler.collectGarbage");
    return (await cdp.send("Runtime.getHeapUsage")).usedSize;
  };
  // One cycle first, so what the first mount leaves for good (module state, compiled code) is
  // in the heap before.
  const cycle = async (seed) => {
    await page.evaluate((seed) => window.__bench.report(seed), seed);
    await frames(page, 3);
    await page.evaluate(() => window.__bench.unmount());
  };
  await cycle(1);
  const before = await heap();
  for (let i = 0; i < CYCLES; i++) await cycle(i + 2);
  const after = await heap();
  await page.close();

  const m = median(ours);
  const b = median(plain);
  console.log(`report bench (${elements} elements, median of ${RUNS} cold first renders, 1280 x 900)`);
  console.log("| measure | MarketReport | baseline | ratio |");
  console.log("|---|---|---|---|");
  console.log(
    `| script ms to first render (baseline: ${elements} plain elements) | ${m.toFixed(2)} | ${b.toFixed(2)} | ${(m / b).toFixed(2)} |`,
  );
  console.log(
    `| count-up script ms per frame (baseline: same page idle) | ${animating.toFixed(3)} | ${idle.toFixed(3)} | net ${(animating - idle).toFixed(3)} ms |`,
  );
  console.log(
    `| JS heap MB after ${CYCLES} publish cycles (baseline: before) | ${(after / 1048576).toFixed(2)} | ${(before / 1048576).toFixed(2)} | ${(after / before).toFixed(2)} |`,
  );
} finally {
  await browser.close();
  server.close();
}
