// @vitest-environment node
// Checks the files `npm run data` generated (make test builds them first).
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { OUTLINE_CODES, REGION_CODES, REGION_NAME_CODES, REGION_NAME_LANGUAGES } from "./codes.mjs";
import { CHINA_PROVINCES } from "./chinaProvinces.mjs";
import { outlineSourceCodes } from "./build.mjs";
import { MAX_KEY_LENGTH } from "./regionKeys.mjs";

const webRoot = resolve(import.meta.dirname, "..", "..");
const publicDir = join(webRoot, "public");
const listing = (dir) => {
  const path = join(publicDir, dir);
  if (!existsSync(path)) throw new Error(`${path} is missing: run \`npm run data\` in web/`);
  return readdirSync(path).sort();
};
const read = (path) => JSON.parse(readFileSync(join(publicDir, path), "utf8"));
const REQUIRED = [
  "GID_0",
  "GID_1",
  "COUNTRY",
  "NAME_1",
  "VARNAME_1",
  "NL_NAME_1",
  "TYPE_1",
  "ENGTYPE_1",
  "CC_1",
  "HASC_1",
  "ISO_1",
];

describe("generated geography files", () => {
  it("has one outline file per country of the source, each a single Feature", () => {
    const files = listing("geojson");
    expect(files).toEqual(outlineSourceCodes(webRoot).map((c) => `${c}.geo.json`));
    expect(OUTLINE_CODES).toHaveLength(188);
    // Small countries the region maps leave out still open as outlines.
    expect(files).toEqual(
      expect.arrayContaining(
        [...OUTLINE_CODES, "SG", "MT", "VA", "MC", "SM", "LC"].map((c) => `${c}.geo.json`),
      ),
    );
    for (const code of files.map((f) => f.slice(0, 2))) {
      const outline = read(`geojson/${code}.geo.json`);
      expect(outline.type, code).toBe("Feature");
      expect(["Polygon", "MultiPolygon"], code).toContain(outline.geometry.type);
      expect(outline.properties.name, code).toBe(code);
    }
  });

  it("has one region file per code in the GADM level-1 layout", () => {
    expect(listing("geojson_admin1")).toEqual(REGION_CODES.map((c) => `${c}.geo.json`).sort());
    expect(REGION_CODES).toHaveLength(183);
    const alpha3 = JSON.parse(
      readFileSync(
        resolve(import.meta.dirname, "../../src/features/country-map/regions/alpha3.json"),
        "utf8",
      ),
    );
    for (const code of REGION_CODES) {
      const file = read(`geojson_admin1/${code}.geo.json`);
      expect(file.type).toBe("FeatureCollection");
      expect(file.name).toBe(`gadm41_${alpha3[code]}_1`);
      expect(file.crs).toEqual({ type: "name", properties: { name: "urn:ogc:def:crs:OGC:1.3:CRS84" } });
      expect(file.features.length, code).toBeGreaterThanOrEqual(1);
      expect(file.features.length, code).toBeLessThanOrEqual(85);
      const keys = new Set();
      for (const feature of file.features) {
        const p = feature.properties;
        expect(Object.keys(p).sort(), code).toEqual([...REQUIRED].sort());
        for (const name of REQUIRED)
          expect(typeof p[name] === "string" && p[name].trim() !== "", `${code} ${name}`).toBe(true);
        expect(p.GID_0).toBe(alpha3[code]);
        expect(p.NAME_1, code).not.toMatch(/\s/);
        expect(Array.from(p.NAME_1).length, p.NAME_1).toBeLessThanOrEqual(MAX_KEY_LENGTH);
        expect(keys.has(p.NAME_1), `${code} ${p.NAME_1} twice`).toBe(false);
        keys.add(p.NAME_1);
        expect(feature.geometry.type).toBe("MultiPolygon");
        const [x, y] = feature.geometry.coordinates[0][0][0];
        expect(Math.abs(x) <= 180 && Math.abs(y) <= 90, `${code} ${p.NAME_1}`).toBe(true);
      }
    }
  });

  it("splits well-known countries into the regions people know", () => {
    const names = (code) =>
      read(`geojson_admin1/${code}.geo.json`)
        .features.map((f) => f.properties.NAME_1)
        .sort();
    expect(names("GB")).toEqual(["England", "NorthernIreland", "Scotland", "Wales"]);
    expect(names("FR")).toHaveLength(13);
    expect(names("IT")).toHaveLength(20);
    expect(names("CN")).toEqual(CHINA_PROVINCES.map((p) => p.english.replace(/\s/g, "")).sort());
    expect(names("US")).toEqual(
      expect.arrayContaining(["Alaska", "Hawaii", "DistrictofColumbia", "Washington"]),
    );
  });

  it("serves China's 34 divisions under their full names in the boundary service's format", () => {
    const china = read("areas_v2/bound/100000_full.json");
    expect(china.type).toBe("FeatureCollection");
    expect(china.features.map((f) => f.properties.name).sort()).toEqual(
      CHINA_PROVINCES.map((p) => p.full).sort(),
    );
    for (const f of china.features) expect(f.geometry.type).toBe("MultiPolygon");
  });

  it("has one region-name file per language, keyed by every region of every country", () => {
    expect(listing("geo-region")).toEqual(REGION_NAME_LANGUAGES.map((l) => `${l}.json`).sort());
    expect(REGION_NAME_LANGUAGES).toHaveLength(87);
    const regionKeys = Object.fromEntries(
      REGION_CODES.map((c) => [
        c,
        read(`geojson_admin1/${c}.geo.json`)
          .features.map((f) => f.properties.NAME_1)
          .sort(),
      ]),
    );
    for (const lang of ["zh", "ja", "ko", "fr", "sr-latn"]) {
      const file = read(`geo-region/${lang}.json`);
      const codes = Object.keys(file)
        .filter((k) => k !== "_all")
        .sort();
      expect(codes).toEqual([...REGION_NAME_CODES].sort());
      expect(codes).toHaveLength(185);
      expect("_all" in file, lang).toBe(["zh", "ja", "ko"].includes(lang));
      for (const code of REGION_CODES)
        expect(Object.keys(file[code]).sort(), `${lang} ${code}`).toEqual(regionKeys[code]);
    }
    const zh = read("geo-region/zh.json");
    expect(zh.CN.Beijing).toBe("北京");
    expect(zh.GB.Scotland).toBe("苏格兰");
    expect(Object.keys(zh._all).length).toBeGreaterThan(2000);
    expect(read("geo-region/sr-latn.json").US.Texas).toBe("Texas");
  });
});
