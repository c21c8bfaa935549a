// Globe benchmark: script time per frame at "near" zoom with every label, the markers and the arcs,
// time to first frame, and the JS heap after 60 s, in headless Chromium (software WebGL). The
// baseline is three-globe drawing the same countries' outlines, labels and arcs in the same run;
// results are printed as ratios against it.
//   node scripts/bench/globe.mjs [--frames 200] [--heap-seconds 60]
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
const FRAMES = arg("--frames", 200);
const HEAP_SECONDS = arg("--heap-seconds", 60);
const root = join(webRoot, "node_modules", ".tmp", "globe-bench");
const src = (p) => JSON.stringify(join(webRoot, "src", p));

// Both pages count frames the same way: one requestAnimationFrame counter of their own.
const COUNTER = `
window.__bench = { frames: 0, firstFrameAt: null };
const count = () => { window.__bench.frames += 1; requestAnimationFrame(count); };
requestAnimationFrame(count);
`;

const OURS = `
import { createRoot } from "react-dom/client";
import Globe3D from ${src("features/home/globe/Globe3D.tsx")};
${COUNTER}
const first = () => (window.__TESSAM_GLOBE__?.inspect().frames ? (window.__bench.firstFrameAt = performance.now()) : requestAnimationFrame(first));
requestAnimationFrame(first);
createRoot(document.getElementById("root")).render(
  <div style={{ width: "100vw", height: "100vh" }}>
    <Globe3D hotspots={[]} isDay={false} userLat={30} userLng={105} onCountryClick={() => {}} />
  </div>,
);
window.__near = () => {};
`;

const BASELINE = `
import ThreeGlobe from "three-globe";
import { PerspectiveCamera, Scene, WebGLRenderer, AmbientLight } from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { feature } from "topojson-client";
import topology from "world-atlas/countries-110m.json";
import dayUrl from ${src("generated/globe/earth-day.webp")};
import { COUNTRY_LABELS } from ${src("features/home/globe/countryTables.ts")};
import { TRADE_ARCS } from ${src("features/home/globe/arcs.ts")};
${COUNTER}
const countries = feature(topology, topology.objects.countries).features.filter((f) => f.properties.name !== "Antarctica");
const globe = new ThreeGlobe()
  .globeImageUrl(dayUrl)
  .polygonsData(countries)
  .polygonCapColor(() => "rgba(0,0,0,0)")
  .polygonSideColor(() => "rgba(0,0,0,0)")
  .polygonStrokeColor(() => "#d4af37")
  .polygonAltitude(0.002)
  .labelsData(COUNTRY_LABELS)
  .labelLat((d) => d.lat)
  .labelLng((d) => d.lng)
  .labelText((d) => d.name)
  .labelSize(1.2)
  .labelDotRadius(0.3)
  .labelColor(() => "#ffffff")
  .arcsData(TRADE_ARCS.map(([a, b, c, d]) => ({ startLng: a, startLat: b, endLng: c, endLat: d })))
  .arcColor(() => "#f5a623")
  .arcAltitude(0.1)
  .arcDashLength(0.2)
  .arcDashGap(1)
  .arcDashAnimateTime(5000);
const renderer = new WebGLRenderer({ antialias: true, alpha: true });
renderer.setSize(innerWidth, innerHeight);
document.getElementById("root").appendChild(renderer.domElement);
const scene = new Scene();
scene.add(globe, new AmbientLight(0xffffff, 3));
const camera = new PerspectiveCamera(45, innerWidth / innerHeight, 0.1, 2000);
camera.position.set(0.3 * 350, 0.5 * 350, 350);
const controls = new OrbitControls(camera, renderer.domElement);
controls.enableDamping = true;
controls.autoRotate = true;
controls.autoRotateSpeed = 0.3;
renderer.setAnimationLoop(() => {
  controls.update();
  renderer.render(scene, camera);
  window.__bench.firstFrameAt ??= performance.now();
});
window.__near = () => camera.position.setLength(150);
`;

async function buildPage(name, entry) {
  const dir = join(root, name);
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    join(dir, "index.html"),
    '<!doctype html><html><head><meta charset="utf-8"><style>html,body{margin:0;overflow:hidden;background:#000}</style></head><body><div id="root"></div><script type="module" src="./main.jsx"></script></body></html>',
  );
  writeFileSync(join(dir, "main.jsx"), entry);
  await build({
    root: dir,
    base: "./",
    configFile: false,
    logLevel: "error",
    plugins: [react()],
    build: {
      outDir: join(dir, "dist"),
      emptyOutDir: true,
      assetsInlineLimit: 0,
      chunkSizeWarningLimit: 8192,
    },
  });
  return join(dir, "dist");
}

function serve(dir) {
  const types = {
    ".html": "text/html",
    ".js": "text/javascript",
    ".json": "application/json",
    ".webp": "image/webp",
    ".css": "text/css",
  };
  const server = createServer((req, res) => {
    const p = join(
      dir,
      decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/$/, "/index.html"),
    );
    if (!p.startsWith(dir) || !existsSync(p) || !statSync(p).isFile()) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": types[extname(p)] ?? "application/octet-stream" });
    createReadStream(p).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

const metric = async (cdp, name) =>
  (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === name)?.value ?? 0;

async function measure(browser, dir, ours) {
  const server = await serve(dir);
  const page = await browser.newPage({ viewport: { width: 800, height: 500 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.__bench.firstFrameAt !== null, null, { timeout: 120_000 });
  const firstFrameMs = await page.evaluate(() => window.__bench.firstFrameAt);
  if (ours) {
    await page.waitForFunction(() => window.__TESSAM_GLOBE__?.inspect().outlines > 0, null, {
      timeout: 120_000,
    });
    await page.mouse.move(400, 250);
    for (let i = 0; i < 6; i++) await page.mouse.wheel(0, -400);
    await page.waitForFunction(() => window.__TESSAM_GLOBE__.inspect().builtLabels === 174, null, {
      timeout: 120_000,
    });
  } else {
    await page.evaluate(() => window.__near());
  }
  // Let the zoom and any rebuild settle before counting.
  const settleFrom = await page.evaluate(() => window.__bench.frames);
  await page.waitForFunction((n) => window.__bench.frames > n + 10, settleFrom, { timeout: 120_000 });
  const f0 = await page.evaluate(() => window.__bench.frames);
  const s0 = await metric(cdp, "ScriptDuration");
  await page.waitForFunction((n) => window.__bench.frames >= n, f0 + FRAMES, {
    timeout: 600_000,
    polling: 500,
  });
  const f1 = await page.evaluate(() => window.__bench.frames);
  const s1 = await metric(cdp, "ScriptDuration");
  const started = await page.evaluate(() => performance.now());
  const wait = Math.max(0, HEAP_SECONDS * 1000 - started);
  await page.waitForFunction((until) => performance.now() >= until, started + wait, {
    timeout: wait + 60_000,
    polling: 1000,
  });
  const heap = await metric(cdp, "JSHeapUsedSize");
  await page.close();
  server.close();
  return { scriptMsPerFrame: ((s1 - s0) * 1000) / (f1 - f0), firstFrameMs, heapMB: heap / 1048576 };
}

rmSync(root, { recursive: true, force: true });
const oursDir = await buildPage("ours", OURS);
const baseDir = await buildPage("baseline", BASELINE);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  headless: true,
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--enable-precise-memory-info",
  ],
});
try {
  const base = await measure(browser, baseDir, false);
  const ours = await measure(browser, oursDir, true);
  const row = (label, key, digits) =>
    `| ${label} | ${ours[key].toFixed(digits)} | ${base[key].toFixed(digits)} | ${(ours[key] / base[key]).toFixed(2)} |`;
  console.log(`globe bench (${FRAMES} frames at near zoom, heap after ${HEAP_SECONDS} s, 800 x 500)`);
  console.log("| measure | Globe3D | three-globe | ratio |");
  console.log("|---|---|---|---|");
  console.log(row("script ms per frame", "scriptMsPerFrame", 2));
  console.log(row("time to first frame, ms", "firstFrameMs", 0));
  console.log(row("JS heap, MB", "heapMB", 1));
} finally {
  await browser.close();
}
