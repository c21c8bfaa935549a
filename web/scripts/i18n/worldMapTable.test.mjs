import { createRequire } from "node:module";
import { describe, expect, it } from "vitest";
import { readTerritories } from "./cldr.mjs";
import { buildWorldMapTable } from "./worldMapTable.mjs";

const require = createRequire(import.meta.url);
const topology = require("world-atlas/countries-110m.json");
const topologyNames = topology.objects.countries.geometries.map((g) => g.properties.name);
const english = readTerritories("en");

describe("buildWorldMapTable", () => {
  const table = buildWorldMapTable(topologyNames, english);

  it("covers every topology name, 211 names in all", () => {
    expect(topologyNames.filter((n) => !(n in table))).toEqual([]);
    expect(Object.keys(table)).toHaveLength(211);
  });

  it.each([
    ["United States of America", "US"],
    ["Dem. Rep. Congo", "CD"],
    ["Bosnia and Herz.", "BA"],
    ["W. Sahara", "EH"],
    ["eSwatini", "SZ"],
    ["Kosovo", "XK"],
    ["Taiwan", "TW"],
    ["Hong Kong", "HK"],
    ["Macau", "MO"],
    ["Macao", "MO"],
    ["N. Cyprus", "CY"],
    ["Somaliland", "SO"],
    ["Congo", "CG"],
  ])("%s is %s", (name, code) => {
    expect(table[name]).toBe(code);
  });

  it("yields only codes that have English names", () => {
    expect(Object.values(table).filter((code) => !(code in english))).toEqual([]);
  });

  it("refuses a topology name it cannot place", () => {
    expect(() => buildWorldMapTable([...topologyNames, "Atlantis"], english)).toThrow(/Atlantis/);
  });
});
