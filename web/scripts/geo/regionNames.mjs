// Region names in every interface language, and the name tables built into the interface.
import { createRequire } from "node:module";
import { CHINA_PROVINCES, CHINA_EXTRA_NAMES } from "./chinaProvinces.mjs";
import { GROUPED_REGION_NAMES } from "./groupedNames.mjs";
import { ALL_KEY_LANGUAGES, BUILTIN_JA_KO_COUNTRIES, NATIVE_NAME_COUNTRIES } from "./codes.mjs";
import { isLatin } from "./regionKeys.mjs";
import { NAME_BY_ISO } from "./regionGroups.mjs";

/** Languages Natural Earth names admin-1 units in (its `name_xx` columns). */
const NE_LANGUAGES = new Set(
  "ar bn de el es fa fr he hi hu id it ja ko nl pl pt ru sv tr uk ur vi zh".split(" "),
);

const require = createRequire(import.meta.url);
const cldrNames = new Map();

/**
 * CLDR's name of an ISO 3166-2 subdivision in `lang`, or null. CLDR names few subdivisions in
 * most languages (in Thai, Armenian or Serbian only the parts of the United Kingdom today), so
 * this fills what it can and leaves the rest to the English fallback.
 */
export function cldrSubdivisionName(lang, iso) {
  if (typeof iso !== "string" || !/^[A-Z]{2}-[A-Z0-9]{1,3}$/.test(iso)) return null;
  if (!cldrNames.has(lang)) {
    let table = {};
    try {
      table = require(`cldr-subdivisions-full/subdivisions/${lang}/${lang}.json`).subdivisions
        .localeDisplayNames.subdivisions;
    } catch {
      /* no CLDR file for this language */
    }
    cldrNames.set(lang, table);
  }
  return cleanName(cldrNames.get(lang)[iso.replace("-", "").toLowerCase()]);
}

const chinaByKey = new Map(CHINA_PROVINCES.map((p) => [p.english.replace(/\s+/g, ""), p]));

function cleanName(value) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

/** The name of one region in `lang`, or null when no source names it. */
export function regionName(code, group, lang) {
  if (code === "CN") {
    const province = chinaByKey.get(group.key);
    if (province) {
      if (lang === "zh") return province.short;
      const extra = CHINA_EXTRA_NAMES[group.key]?.[lang];
      if (extra) return extra;
      const unit = group.units.find((u) => u.properties.iso_3166_2 === province.iso);
      return unit && NE_LANGUAGES.has(lang) ? cleanName(unit.properties[`name_${lang}`]) : null;
    }
  }
  const grouped = GROUPED_REGION_NAMES[code]?.[group.key]?.[lang];
  if (grouped) return grouped;
  if (group.grouped) return null;
  const iso = group.units[0].properties.iso_3166_2;
  // Natural Earth's other names of a renamed unit are those of the wrong place too.
  const fromSource =
    NE_LANGUAGES.has(lang) && !NAME_BY_ISO[iso] ? cleanName(group.units[0].properties[`name_${lang}`]) : null;
  return fromSource ?? cldrSubdivisionName(lang, iso);
}

/** The name in the country's own language, for the native table and the region files. */
export function localName(code, group) {
  const lang = NATIVE_NAME_COUNTRIES[code];
  if (!lang) return null;
  if (code === "CN") return chinaByKey.get(group.key)?.full ?? null;
  return regionName(code, group, lang);
}

/**
 * One region-name file: ISO2 → region key → name, with the key itself where no name exists,
 * and for zh, ja and ko an `_all` table of every named region, first country wins.
 * countries: [{ code, groups }] in code order.
 */
export function regionNameFile(countries, lang) {
  const file = {};
  const all = {};
  for (const { code, groups } of countries) {
    const table = {};
    for (const group of groups) {
      const name = regionName(code, group, lang);
      table[group.key] = name ?? group.key;
      if (name && !(group.key in all)) all[group.key] = name;
    }
    file[code] = table;
  }
  if (ALL_KEY_LANGUAGES.includes(lang)) file._all = all;
  return file;
}

function namedOnly(table) {
  return Object.fromEntries(Object.entries(table).filter(([key, name]) => key !== name));
}

/**
 * English labels: a region key is its Latin name with the spaces taken out ("NorthernCape"), so
 * the Latin name itself is the English label wherever the two differ. English loads no
 * region-name file, so these are built in.
 */
function englishNames(countries) {
  const english = {};
  for (const { code, groups } of countries) {
    const table = {};
    for (const group of groups) {
      if (isLatin(group.name) && group.name !== group.key) table[group.key] = group.name;
    }
    if (Object.keys(table).length) english[code] = table;
  }
  return english;
}

/**
 * The tables built into the interface: region names (zh for every country that has names,
 * ja and ko for a few, the Chinese provinces for every language that names them) and the
 * native region names of the countries whose own language differs from English.
 */
export function builtinTables(countries, languages) {
  const regionNames = {};
  for (const lang of languages) {
    const file = regionNameFile(countries, lang);
    const wanted = lang === "zh" ? null : ALL_KEY_LANGUAGES.includes(lang) ? BUILTIN_JA_KO_COUNTRIES : ["CN"];
    const table = {};
    for (const [code, names] of Object.entries(file)) {
      if (code === "_all" || (wanted && !wanted.includes(code))) continue;
      const named = namedOnly(names);
      if (Object.keys(named).length) table[code] = named;
    }
    if (file._all) table._all = file._all;
    if (Object.keys(table).length) regionNames[lang] = table;
  }
  const english = englishNames(countries);
  if (Object.keys(english).length) regionNames.en = english;
  const native = {};
  for (const { code, groups } of countries) {
    if (!NATIVE_NAME_COUNTRIES[code]) continue;
    const table = {};
    for (const group of groups) {
      const name = code === "CN" ? regionName(code, group, "zh") : localName(code, group);
      if (name) table[group.key] = name;
    }
    native[code] = table;
  }
  return { regionNames, native };
}
