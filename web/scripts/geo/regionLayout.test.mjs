// @vitest-environment node
// Every region file against the table of first-level units, and the table against ISO 3166-2.
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { REGION_CODES } from "./codes.mjs";
import { REGION_LAYOUT } from "./regionLayout.mjs";

const require = createRequire(import.meta.url);
const containment = require("cldr-core/supplemental/subdivisionContainment.json").supplemental
  .subdivisionContainment;
const isoCount = (code) => containment[code]?._contains?.length ?? 0;
const publicDir = resolve(import.meta.dirname, "..", "..", "public");
const regionsOf = (code) => {
  const path = join(publicDir, "geojson_admin1", `${code}.geo.json`);
  if (!existsSync(path)) throw new Error(`${path} is missing: run \`npm run data\` in web/`);
  return JSON.parse(readFileSync(path, "utf8")).features.map((f) => f.properties);
};

describe("first-level units", () => {
  it("has one row per region file, each saying where its units come from", () => {
    expect(Object.keys(REGION_LAYOUT).sort()).toEqual([...REGION_CODES].sort());
    for (const [code, row] of Object.entries(REGION_LAYOUT)) {
      expect(row.units, code).toBeGreaterThan(0);
      expect(row.source, code).toMatch(/\w/);
    }
  });

  it("follows ISO 3166-2 unless the row gives its reason", () => {
    for (const [code, row] of Object.entries(REGION_LAYOUT)) {
      if (row.units === isoCount(code)) {
        expect(row.exception, `${code}: an exception where none is needed`).toBeUndefined();
      } else {
        expect(row.exception, `${code}: ${row.units} units, ISO ${isoCount(code)}`).toMatch(/\w{4}/);
        expect(row.iso, code).toBe(isoCount(code));
      }
    }
  });

  it("builds every region file with the table's number of units", () => {
    const wrong = REGION_CODES.filter((code) => regionsOf(code).length !== REGION_LAYOUT[code].units).map(
      (code) => `${code} ${regionsOf(code).length}/${REGION_LAYOUT[code].units}`,
    );
    expect(wrong).toEqual([]);
  });

  it.each([
    ["UA", ["AutonomousRepublicofCrimea", "Sevastopol"], []],
    ["RU", [], ["AutonomousRepublicofCrimea", "Crimea", "Sevastopol"]],
    [
      "AU",
      ["NewSouthWales", "Tasmania", "AustralianCapitalTerritory"],
      ["LordHoweIsland", "MacquarieIsland"],
    ],
    ["IN", ["JammuandKashmir"], ["Kashmir"]],
    ["NO", ["Innlandet", "Agder", "Vestland", "Trøndelag", "Oslo", "Svalbard"], ["Hedmark", "BouvetIsland"]],
    ["VN", ["BắcKạn", "HưngYên", "ĐồngNai"], ["NortheastVietnam", "RedRiverDelta", "ĐôngNamBộ"]],
    ["MX", ["MexicoCity", "StateofMexico"], ["Mexico"]],
  ])("%s has %j and not %j", (code, present, absent) => {
    const keys = regionsOf(code).map((p) => p.NAME_1);
    expect(keys).toEqual(expect.arrayContaining(present));
    for (const key of absent) expect(keys).not.toContain(key);
  });

  it("keeps the codes of a region that absorbed an island and of a renamed unit", () => {
    const iso = (code, key) => regionsOf(code).find((p) => p.NAME_1 === key)?.ISO_1;
    expect(iso("AU", "NewSouthWales")).toBe("AU-NSW");
    expect(iso("UA", "Sevastopol")).toBe("UA-40");
    expect(iso("VN", "BắcKạn")).toBe("VN-53");
  });
});
