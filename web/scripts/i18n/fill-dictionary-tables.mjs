// Maintenance tool, run by hand: writes the `weekDays` and `countryNames` entries of the
// hand-written dictionaries from CLDR, leaving every text entry as it is. Run it after a
// CLDR or topology update: node scripts/i18n/fill-dictionary-tables.mjs
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { readTerritories, readWideDays } from "./cldr.mjs";
import { CHINA_PART_CODES, buildCountryRow } from "./countryTable.mjs";
import { languageCodes } from "./output.mjs";
import { DAY_IDS } from "./weekdayTable.mjs";

const require = createRequire(import.meta.url);

// Languages whose dictionaries carry their own country names and weekday lists.
export const COUNTRY_NAME_LANGUAGES = [
  "zh",
  "ar",
  "bn",
  "cs",
  "de",
  "el",
  "es",
  "fa",
  "fi",
  "fr",
  "he",
  "hi",
  "hu",
  "id",
  "ja",
  "ko",
  "pl",
  "pt",
  "ro",
  "ru",
  "sv",
  "sw",
  "th",
  "tr",
  "uk",
  "ur",
  "vi",
];
export const WEEKDAY_LANGUAGES = [
  ...COUNTRY_NAME_LANGUAGES.filter((c) => c !== "el" && c !== "zh"),
  "it",
  "ms",
  "nl",
];

/** A heading-style weekday list: CLDR's stand-alone names with a capital first letter. */
export function ownWeekdays(code, standAlone) {
  return DAY_IDS.map((id) => {
    const name = standAlone[id];
    return name.charAt(0).toLocaleUpperCase(code) + name.slice(1);
  });
}

/** World-map name -> the language's name, for every topology country but the China parts. */
export function dictionaryCountryNames(code, topologyNames, worldMap) {
  const row = buildCountryRow(code, readTerritories(code));
  const out = {};
  for (const name of [...topologyNames].sort()) {
    const region = worldMap[name];
    if (!region || CHINA_PART_CODES.includes(region) || !row[region]) continue;
    out[name] = row[region];
  }
  return out;
}

function main() {
  const webRoot = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
  const localeDir = join(webRoot, "src", "shared", "i18n", "locales");
  const worldMapFile = join(webRoot, "src", "generated", "i18n", "world-map-names.json");
  if (!existsSync(worldMapFile)) throw new Error("run `npm run data` first");
  const worldMap = JSON.parse(readFileSync(worldMapFile, "utf8"));
  const topology = JSON.parse(readFileSync(require.resolve("world-atlas/countries-110m.json"), "utf8"));
  const topologyNames = topology.objects.countries.geometries.map((g) => g.properties.name);

  for (const code of languageCodes(webRoot)) {
    if (code === "en") continue;
    const file = join(localeDir, `${code}.json`);
    const dictionary = existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : {};
    if (WEEKDAY_LANGUAGES.includes(code))
      dictionary.weekDays = ownWeekdays(code, readWideDays(code).standAlone);
    if (COUNTRY_NAME_LANGUAGES.includes(code)) {
      dictionary.countryNames = dictionaryCountryNames(code, topologyNames, worldMap);
    }
    writeFileSync(file, JSON.stringify(dictionary, null, 2) + "\n");
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
