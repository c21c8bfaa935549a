// Decides which Natural Earth admin-1 units make up each first-level region of a country.
// Natural Earth is finer than the units people know in a few countries (English unitary
// authorities, French départements, Italian provinces, ...): there the units are grouped by
// the larger division they belong to and later dissolved into one outline per group.
import { isLatin, latinName, regionKey } from "./regionKeys.mjs";
import { CHINA_PROVINCES } from "./chinaProvinces.mjs";

/** How the units of a country are grouped, when not one region per unit. */
const GROUPING = {
  GB: { by: (p) => p.geonunit, type: "Country", engType: "Country" },
  FR: { by: (p) => p.region, type: "Région", engType: "Region" },
  IT: { by: (p) => p.region, type: "Regione", engType: "Region" },
  ES: {
    by: (p) => (p.region === "Canary Is." ? "Canarias" : p.region),
    type: "Comunidad autónoma",
    engType: "Autonomous Community",
  },
  PH: { by: (p) => p.region, type: "Rehiyon", engType: "Region" },
  SI: { by: (p) => p.region, type: "Statistična regija", engType: "Statistical Region" },
  LV: { by: (p) => p.region, type: "Reģions", engType: "Region" },
  UG: { by: (p) => p.region, type: "Region", engType: "Region" },
};

/**
 * Units that join another region, by country and the unit's own name. A region made only of
 * joined units (Innlandet) is a grouped region; one that keeps its own unit (New South Wales
 * with Lord Howe Island) keeps that unit's names and codes.
 */
const MERGE_INTO = {
  // Natural Earth still has the 19 counties of before 2020; the 15 of 2024 are unions of them.
  NO: {
    Hedmark: "Innlandet",
    Oppland: "Innlandet",
    "Aust-Agder": "Agder",
    "Vest-Agder": "Agder",
    Hordaland: "Vestland",
    "Sogn og Fjordane": "Vestland",
    "Nord-Trøndelag": "Trøndelag",
    "Sør-Trøndelag": "Trøndelag",
  },
  // Lord Howe Island belongs to New South Wales, Macquarie Island to Tasmania; the Jervis Bay
  // Territory is administered with the capital territory.
  AU: {
    "Lord Howe Island": "New South Wales",
    "Macquarie Island": "Tasmania",
    "Jervis Bay Territory": "Australian Capital Territory",
  },
  // The part of Kashmir Natural Earth draws apart is claimed as Jammu and Kashmir.
  IN: { Kashmir: "Jammu and Kashmir" },
};

/**
 * Units whose Natural Earth names are wrong for a local: three Vietnamese provinces carry the
 * name of the region around them, and Mexico City is called "Mexico" in English.
 */
export const NAME_BY_ISO = {
  "VN-39": "Đồng Nai",
  "VN-53": "Bắc Kạn",
  "VN-66": "Hưng Yên",
  "MX-DIF": "Mexico City",
};

/** Units another country administers in Natural Earth, returned to the country ISO 3166-2 puts them in. */
const ISO_OWNER = /^(UA)-/;

/** Overseas units that sit thousands of kilometres from the country's map. */
const OVERSEAS = {
  FR: (p) => p.geonunit !== undefined && p.geonunit !== "France",
  NL: (p) => ["Bonaire", "St. Eustatius", "Saba"].includes(p.name),
  // External territories with codes of their own (Christmas and Cocos Islands) or uninhabited.
  AU: (p) =>
    [
      "Cocos (Keeling) Islands",
      "Christmas Island",
      "Coral Sea Islands",
      "Ashmore and Cartier Islands",
    ].includes(p.name),
  // Bouvet Island has its own country code (BV).
  NO: (p) => p.name === "Bouvet Island",
};

/** Units of other codes that belong to a country's map, with the region they form. */
const ANNEXED = { CN: { TW: "Taiwan", HK: "Hong Kong", MO: "Macau" } };

const chinaByIso = new Map(CHINA_PROVINCES.filter((p) => p.iso).map((p) => [p.iso, p]));
const chinaByEnglish = new Map(CHINA_PROVINCES.map((p) => [p.english, p]));

/** The Latin name of one unit, preferring the English spelling Natural Earth gives. */
export function unitName(p) {
  if (NAME_BY_ISO[p.iso_3166_2]) return NAME_BY_ISO[p.iso_3166_2];
  // "Aichi Prefecture" is Aichi: a type word after the unit's own name adds nothing to a label.
  if (isLatin(p.name) && isLatin(p.name_en) && p.name_en.startsWith(`${p.name.trim()} `))
    return p.name.trim();
  return latinName(p.name_en, p.name, p.gns_name, p.woe_name, p.name_alt);
}

/** The Natural Earth admin-1 units of `code` (and of codes annexed to its map), in source order. */
export function unitsOf(code, features) {
  const annexed = ANNEXED[code] ?? {};
  const overseas = OVERSEAS[code] ?? (() => false);
  return features.filter((f) => {
    const p = f.properties;
    const owner = ISO_OWNER.exec(String(p.iso_3166_2))?.[1] ?? p.iso_a2;
    if (owner === code) return !overseas(p);
    return p.iso_a2 in annexed;
  });
}

function groupName(code, p) {
  const annexedTo = ANNEXED[code]?.[p.iso_a2];
  if (annexedTo) return annexedTo;
  if (code === "CN") {
    // The Paracels are administered from Hainan.
    if (/^CN-X\d/.test(String(p.iso_3166_2))) return "Hainan";
    return chinaByIso.get(p.iso_3166_2)?.english ?? unitName(p);
  }
  const merged = MERGE_INTO[code]?.[p.name];
  if (merged) return merged;
  const grouping = GROUPING[code];
  if (grouping) return latinName(grouping.by(p)) || unitName(p);
  return unitName(p);
}

/**
 * Groups the units of one country into regions: [{ key, name, units, grouped }] in order of
 * first appearance. `grouped` is true when the region is made of several units by the
 * country's grouping rule (its attributes then come from the rule, not from a unit).
 */
export function groupRegions(code, units) {
  const names = units.map((u) => groupName(code, u.properties));
  // English spellings sometimes give two distinct units one name (the District of Columbia is
  // "Washington" in English); such units keep their own Latin names instead.
  const owners = new Map();
  names.forEach((name, i) => {
    if (!name) return;
    const key = regionKey(name);
    const own = units[i].properties.name;
    if (!owners.has(key)) owners.set(key, new Set());
    owners.get(key).add(own);
  });
  const groups = new Map();
  units.forEach((unit, i) => {
    let name = names[i];
    if (!name) return;
    if (!GROUPING[code] && !ANNEXED[code] && !MERGE_INTO[code] && owners.get(regionKey(name)).size > 1)
      name = latinName(unit.properties.name) || name;
    const key = regionKey(name);
    let group = groups.get(key);
    if (!group) {
      group = {
        key,
        name,
        units: [],
        grouped: Boolean(GROUPING[code] || ANNEXED[code]?.[unit.properties.iso_a2]),
      };
      groups.set(key, group);
    }
    group.units.push(unit);
  });
  if (MERGE_INTO[code])
    for (const group of groups.values()) {
      const own = group.units.findIndex((u) => !MERGE_INTO[code][u.properties.name]);
      group.grouped = own < 0;
      if (own > 0) group.units.unshift(...group.units.splice(own, 1));
    }
  return [...groups.values()];
}

/** Region type (local, English) of a region made by grouping, or null. */
export function groupType(code, group) {
  if (code === "CN") {
    const province = chinaByEnglish.get(group.name);
    if (province) return [province.type, province.engType];
  }
  const grouping = GROUPING[code];
  return grouping && group.grouped ? [grouping.type, grouping.engType] : null;
}
