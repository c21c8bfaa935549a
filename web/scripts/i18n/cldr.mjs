// Reads the CLDR JSON packages (cldr-localenames-full, cldr-dates-full) for the interface's
// language codes. Our codes are lower case ("sr-latn"); CLDR folders use BCP 47 casing.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";

const require = createRequire(import.meta.url);

export function cldrLocale(code) {
  const [lang, ...rest] = code.split("-");
  return [
    lang,
    ...rest.map((p) => (p.length === 4 ? p[0].toUpperCase() + p.slice(1) : p.toUpperCase())),
  ].join("-");
}

function packageMain(pkg) {
  return join(dirname(require.resolve(`${pkg}/package.json`)), "main");
}

export function territoryNamesFile(code) {
  return join(packageMain("cldr-localenames-full"), cldrLocale(code), "territories.json");
}

export function gregorianFile(code) {
  return join(packageMain("cldr-dates-full"), cldrLocale(code), "ca-gregorian.json");
}

/** The locale's region display names keyed by CLDR id, including "-alt-" variants. */
export function readTerritories(code) {
  const json = JSON.parse(readFileSync(territoryNamesFile(code), "utf8"));
  const locale = Object.keys(json.main)[0];
  return json.main[locale].localeDisplayNames.territories;
}

/** The locale's wide weekday names, keyed sun..sat, from the given context. */
export function readWideDays(code) {
  const json = JSON.parse(readFileSync(gregorianFile(code), "utf8"));
  const locale = Object.keys(json.main)[0];
  const days = json.main[locale].dates.calendars.gregorian.days;
  return { format: days.format.wide, standAlone: days["stand-alone"].wide };
}
