// Globe picking: the country under a point by its outline (the small countries' own outlines,
// then the world topology's, with a box test before each polygon test) beside the plain
// nearest-centre search it replaced, measured in the same run over the same points.
// A pick runs once per rendered frame while the pointer is over the globe.
// Run from web/: node scripts/bench/pick.mjs
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { rolldown } from "rolldown";

const webRoot = resolve(import.meta.dirname, "..", "..");
const tmp = mkdtempSync(join(tmpdir(), "tessam-pick-bench-"));

async function loadOutlines() {
  const bundle = await rolldown({
    input: join(webRoot, "src/features/home/globe/outlines.ts"),
    logLevel: "silent",
  });
  const file = join(tmp, "outlines.mjs");
  await bundle.write({ file, format: "esm" });
  return import(pathToFileURL(file).href);
}

function timeIt(fn, minMs = 400) {
  fn();
  let runs = 0;
  const start = performance.now();
  while (performance.now() - start < minMs || runs < 3) {
    fn();
    runs++;
  }
  return (performance.now() - start) / runs;
}

try {
  const { countryAt, nearestCountry, outlinesFromTopology, smallCountryOutlines } = await loadOutlines();
  const topology = JSON.parse(
    readFileSync(join(webRoot, "node_modules/world-atlas/countries-110m.json"), "utf8"),
  );
  const list = [...smallCountryOutlines(), ...outlinesFromTopology(topology)];
  // Evenly spread points over the sphere (a Fibonacci lattice): land and sea in their real shares.
  const N = 2000;
  const points = [];
  for (let i = 0; i < N; i++) {
    const lat = (Math.asin(-1 + (2 * (i + 0.5)) / N) * 180) / Math.PI;
    const lng = ((((i * 137.50776405) % 360) + 360) % 360) - 180;
    points.push([lat, lng]);
  }
  let sink = 0;
  const polygonMs = timeIt(() => {
    for (const [lat, lng] of points) sink += countryAt(lat, lng, list);
  });
  const centreMs = timeIt(() => {
    for (const [lat, lng] of points) sink += nearestCountry(lat, lng, list);
  });
  const perPick = (ms) => ((ms / N) * 1000).toFixed(1);
  console.log(`bench-pick: ${list.length} countries, ${N} points spread over the sphere`);
  console.log(`  point-in-polygon pick   ${perPick(polygonMs)} µs per pick`);
  console.log(`  nearest-centre baseline ${perPick(centreMs)} µs per pick`);
  console.log(
    `  ratio ${(polygonMs / centreMs).toFixed(1)}×; a 60 Hz frame is 16 667 µs, the pick budget 500 µs`,
  );
  // Keeps the picks from being optimised away.
  if (sink < 0) console.log(sink);
  if ((polygonMs / N) * 1000 > 500) {
    console.error("bench-pick: a pick takes longer than 500 µs");
    process.exitCode = 1;
  }
} finally {
  rmSync(tmp, { recursive: true, force: true });
}
