// Writes the globe's built-in country tables (label rows, pick centroids, click codes) as a
// TypeScript source file. Run by hand when the world topology changes; the output is committed
// because the tables are part of the globe's behaviour, not a data set that ships beside it.
//   node scripts/globe/build-country-tables.mjs > src/features/home/globe/countryTables.ts
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { geoArea, geoContains } from "d3-geo";
import polylabel from "polylabel";
import { feature } from "topojson-client";

const require = createRequire(import.meta.url);
const topology = JSON.parse(readFileSync(require.resolve("world-atlas/countries-110m.json"), "utf8"));
const mappings = require("cldr-core/supplemental/codeMappings.json").supplemental.codeMappings;
const features = feature(topology, topology.objects.countries).features;

const retired = require("cldr-core/supplemental/aliases.json").supplemental.metadata.alias.territoryAlias;
const alpha2ByNumeric = new Map();
for (const [alpha2, m] of Object.entries(mappings))
  if (m._numeric && /^[A-Z]{2}$/.test(alpha2) && !(alpha2 in retired))
    alpha2ByNumeric.set(m._numeric, alpha2);

// Names without a usable code in the topology, or deliberately left without one.
const NO_CODE = new Set(["N. Cyprus", "Somaliland", "Taiwan"]);
const clickCodes = {};
for (const f of features) {
  const name = f.properties.name;
  if (NO_CODE.has(name)) continue;
  const code = name === "Kosovo" ? "XK" : alpha2ByNumeric.get(f.id);
  if (!code) throw new Error(`no code for ${name} (${f.id})`);
  clickCodes[name] = code;
}

const RANK_CODES =
  "RU CA US CN BR AU IN AR KZ CD DZ GL MX SA SD ID LY IR MN PE TD AO ML ZA NE CO ET BO MR EG TZ VE NG PK NA CL MZ TR ZM MM AF FR SS CF KE BW MA MG UA TH ES SO TM PG CM UZ YE SE IQ JP PY NO ZW DE CG MY FI VN CI IT OM PL PH NZ BF GA EC GB UG GH GN RO LA GY BY KG SN SY KH UY TN NP SR TJ BD GR NI KP ER BJ CU HN MW BG GT IS KR LR EH PT HU AZ JO AT CZ AE SL RS PA GE LK LV LT TG IE HR CR BA DO SK CH EE DK NL BT GW CN MD BE AL HT AM LS GQ BI MK SB RW NC IL BZ DJ SV FJ SI SZ KW FK BS TL GM ME JM TF QA XK BN LB PR TT VU CY PS LU".split(
    " ",
  );
const nameByCode = new Map(Object.entries(clickCodes).map(([n, c]) => [c, n]));
const featureByName = new Map(features.map((f) => [f.properties.name, f]));

const EARTH_KM2 = 6371.0088 ** 2;
const largestPolygon = (geom) =>
  geom.type === "Polygon"
    ? geom.coordinates
    : geom.coordinates.reduce((best, p) =>
        geoArea({ type: "Polygon", coordinates: p }) > geoArea({ type: "Polygon", coordinates: best })
          ? p
          : best,
      );

const TELLING_LABELS = {
  1: [95.7853, 66.0678, 16924391.6],
  3: [-96.396, 60.4769, 9984334.8],
  4: [-103.5725, 44.7557, 9494297.5],
  5: [103.4525, 36.6834, 9407891.2],
  8: [79.5399, 22.8192, 3150393.9],
  61: [137.7123, 37.5367, 404392.3],
  139: [120.9716, 23.739, 34434],
  168: [20.896, 42.579, 11220.1],
  177: [5.9661, 49.7649, 2406.6],
};
const CLASSES = [
  ["xl", 6, 7.7e6, Infinity],
  ["l", 23, 1.06e6, 3.15e6],
  ["m", 56, 208000, 998000],
  ["s", 68, 21000, 196000],
  ["xs", 21, 1000, 19400],
];
const rankOf = (pos) => (pos === 1 ? 1 : pos <= 90 ? pos + 1 : pos <= 173 ? pos + 2 : 177);

const labels = [];
let previousArea = Infinity;
let classIndex = 0;
let inClass = 0;
RANK_CODES.forEach((code, i) => {
  const pos = i + 1;
  const rank = rankOf(pos);
  const taiwan = code === "CN" && pos > 5;
  const name = taiwan ? "China" : nameByCode.get(code);
  const f = taiwan ? featureByName.get("Taiwan") : featureByName.get(name);
  if (!f) throw new Error(`no feature for ${code}`);
  while (inClass >= CLASSES[classIndex][1]) {
    classIndex += 1;
    inClass = 0;
  }
  inClass += 1;
  const [cls, , lo, hi] = CLASSES[classIndex];
  let lng, lat, area;
  if (TELLING_LABELS[rank]) [lng, lat, area] = TELLING_LABELS[rank];
  else {
    [lng, lat] = polylabel(largestPolygon(f.geometry), 0.01);
    area = geoArea(f) * EARTH_KM2;
    // The coarse outlines misjudge areas a little; keep the rows strictly descending and inside
    // their class so that rank, class and area always agree.
    area = Math.min(area, hi, previousArea * 0.995);
    area = Math.max(area, lo + (CLASSES[classIndex][1] - inClass) * 10);
  }
  previousArea = area;
  labels.push({ name, lng: +lng.toFixed(4), lat: +lat.toFixed(4), area: +area.toFixed(1), rank, cls, code });
});

const TELLING_CENTROIDS = {
  Russia: [95, 60],
  China: [105, 35],
  "United States of America": [-97, 39],
  Canada: [-106, 56],
  France: [2, 46],
  Norway: [10, 62],
  Indonesia: [113, -2],
  Chile: [-71, -30],
  "New Zealand": [171, -41],
  Fiji: [178, -17],
  Taiwan: [121, 24],
};
const VERTEX_MEAN = new Set([
  "Dem. Rep. Congo",
  "S. Sudan",
  "Macedonia",
  "Kosovo",
  "N. Cyprus",
  "Somaliland",
  "Qatar",
  "United Arab Emirates",
  "Uzbekistan",
]);
const wholeDegreeInside = (f) => {
  const [x, y] = polylabel(largestPolygon(f.geometry), 0.01);
  let best = null;
  for (let dx = -3; dx <= 3; dx++)
    for (let dy = -3; dy <= 3; dy++) {
      const p = [Math.round(x) + dx, Math.round(y) + dy];
      if (!geoContains(f, p)) continue;
      const d = (p[0] - x) ** 2 + (p[1] - y) ** 2;
      if (!best || d < best.d) best = { p, d };
    }
  return best?.p ?? null;
};
const outlineCountries = features.filter((f) => f.properties.name !== "Antarctica");
const candidates = [];
for (const f of outlineCountries) {
  const name = f.properties.name;
  if (VERTEX_MEAN.has(name)) continue;
  const p = TELLING_CENTROIDS[name] ?? wholeDegreeInside(f);
  if (!p) VERTEX_MEAN.add(name);
  else candidates.push({ name, p, area: geoArea(f), telling: name in TELLING_CENTROIDS });
}
// The smallest countries are the ones a whole-degree point cannot sit well inside.
candidates.sort((a, b) => a.area - b.area);
while (VERTEX_MEAN.size < 37) {
  const i = candidates.findIndex((c) => !c.telling);
  VERTEX_MEAN.add(candidates.splice(i, 1)[0].name);
}
if (VERTEX_MEAN.size !== 37) throw new Error(`vertex-mean set has ${VERTEX_MEAN.size}`);
const centroids = {};
for (const f of outlineCountries) {
  const c = candidates.find((x) => x.name === f.properties.name);
  if (c) centroids[c.name] = c.p;
}
// Keys under other spellings of a country's name; they never meet a topology feature.
Object.assign(centroids, {
  "D.R. Congo": [23, -3],
  "South Sudan": [30, 7],
  "North Macedonia": [22, 42],
  Malta: [14, 36],
});

const q = JSON.stringify;
const out = [];
out.push(
  "// Generated by scripts/globe/build-country-tables.mjs from world-atlas countries-110m; edit the script, not this file.",
);
out.push("");
out.push('export type SizeClass = "xl" | "l" | "m" | "s" | "xs";');
out.push("");
out.push("export interface CountryLabelRow {");
out.push("  name: string;");
out.push("  lng: number;");
out.push("  lat: number;");
out.push("  area_km2: number;");
out.push("  rank: number;");
out.push("  sizeClass: SizeClass;");
out.push("  iso2: string;");
out.push("}");
out.push("");
out.push("/** Country labels in rank order (descending area). */");
out.push("export const COUNTRY_LABELS: readonly CountryLabelRow[] = [");
for (const r of labels)
  out.push(
    `  { name: ${q(r.name)}, lng: ${r.lng}, lat: ${r.lat}, area_km2: ${r.area}, rank: ${r.rank}, sizeClass: ${q(r.cls)}, iso2: ${q(r.code)} },`,
  );
out.push("];");
out.push("");
out.push(
  "/** Whole-degree [lng, lat] pick points by topology name; countries not listed use their vertex mean. */",
);
out.push("export const PICK_CENTROIDS: Readonly<Record<string, readonly [number, number]>> = {");
for (const [n, p] of Object.entries(centroids)) out.push(`  ${q(n)}: [${p[0]}, ${p[1]}],`);
out.push("};");
out.push("");
out.push("/** ISO 3166-1 alpha-2 code by topology name, for clicks on the globe. */");
out.push("export const CLICK_CODES: Readonly<Record<string, string>> = {");
for (const [n, c] of Object.entries(clickCodes)) out.push(`  ${q(n)}: ${q(c)},`);
out.push("};");
process.stdout.write(out.join("\n") + "\n");
