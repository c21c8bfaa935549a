import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { readTerritories, readWideDays } from "./cldr.mjs";
import {
  COUNTRY_NAME_LANGUAGES,
  WEEKDAY_LANGUAGES,
  dictionaryCountryNames,
  ownWeekdays,
} from "./fill-dictionary-tables.mjs";
import { buildWorldMapTable } from "./worldMapTable.mjs";

const require = createRequire(import.meta.url);
const topology = require("world-atlas/countries-110m.json");
const topologyNames = topology.objects.countries.geometries.map((g) => g.properties.name);
const worldMap = buildWorldMapTable(topologyNames, readTerritories("en"));
const localeDir = resolve(process.cwd(), "src", "shared", "i18n", "locales");
const dictionary = (code) => JSON.parse(readFileSync(join(localeDir, `${code}.json`), "utf8"));

describe("ownWeekdays", () => {
  it.each([
    ["it", { sun: "domenica", mon: "lunedì" }, ["Domenica", "Lunedì"]],
    // The capital follows the language's own rules.
    ["tr", { sun: "ipek", mon: "ılık" }, ["İpek", "Ilık"]],
    ["ja", { sun: "日曜日", mon: "月曜日" }, ["日曜日", "月曜日"]],
  ])("%s", (code, names, expected) => {
    const full = { tue: "x", wed: "x", thu: "x", fri: "x", sat: "x", ...names };
    expect(ownWeekdays(code, full).slice(0, 2)).toEqual(expected);
  });
});

describe("dictionaryCountryNames", () => {
  const german = dictionaryCountryNames("de", topologyNames, worldMap);

  it("names the topology's countries and leaves the China parts to the table", () => {
    expect(german["Dem. Rep. Congo"]).toBe("Kongo-Kinshasa");
    expect(german["United States of America"]).toBe("Vereinigte Staaten");
    expect("Taiwan" in german).toBe(false);
  });
});

describe("committed dictionaries", () => {
  it.each(WEEKDAY_LANGUAGES)("%s weekday list matches CLDR", (code) => {
    expect(dictionary(code).weekDays).toEqual(ownWeekdays(code, readWideDays(code).standAlone));
  });

  it.each(COUNTRY_NAME_LANGUAGES)("%s country names match CLDR", (code) => {
    expect(dictionary(code).countryNames).toEqual(dictionaryCountryNames(code, topologyNames, worldMap));
  });
});
