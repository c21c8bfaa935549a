// Lays out one country's dissolved regions as a GADM 4.1 level-1 export, the format every
// reader of the region files (the country map, the desktop host, other tools) understands.
import { groupType } from "./regionGroups.mjs";
import { isLatin } from "./regionKeys.mjs";
import { CHINA_PROVINCES } from "./chinaProvinces.mjs";

export const NA = "NA";
const CRS = { type: "name", properties: { name: "urn:ogc:def:crs:OGC:1.3:CRS84" } };
const ISO_SUBDIVISION = /^[A-Z]{2}-[A-Z0-9]{1,3}$/;
const GROUPED_ISO = {
  GB: { England: "GB-ENG", Scotland: "GB-SCT", Wales: "GB-WLS", NorthernIreland: "GB-NIR" },
};
const chinaByEnglish = new Map(CHINA_PROVINCES.map((p) => [p.english.replace(/\s+/g, ""), p]));

/** "NA" for anything that is not a non-empty text. */
export function orNA(value) {
  if (value === undefined || value === null) return NA;
  const text = String(value).trim();
  return text === "" || text === "-99" ? NA : text;
}

function variants(group) {
  if (group.grouped) return NA;
  const p = group.units[0].properties;
  const names = [p.name, ...String(p.name_alt ?? "").split("|")]
    .map((n) => (n ?? "").trim())
    .filter((n) => isLatin(n) && n !== group.name);
  return names.length ? [...new Set(names)].join("|") : NA;
}

function isoCode(code, group) {
  if (code === "CN") return orNA(chinaByEnglish.get(group.key)?.iso);
  if (group.grouped) {
    const fixed = GROUPED_ISO[code]?.[group.key];
    if (fixed) return fixed;
    const regionCode = group.units[0].properties.region_cod;
    return ISO_SUBDIVISION.test(regionCode ?? "") ? regionCode : NA;
  }
  const iso = group.units[0].properties.iso_3166_2;
  return ISO_SUBDIVISION.test(iso ?? "") ? iso : NA;
}

function hasc(group) {
  if (group.grouped) return NA;
  const value = group.units[0].properties.code_hasc;
  return typeof value === "string" && /^[A-Z]{2}\.[A-Z0-9]+$/.test(value) ? value : NA;
}

/** Every polygon of a Polygon or MultiPolygon, as MultiPolygon coordinates. */
export function asMultiPolygon(geometry) {
  if (!geometry) return null;
  if (geometry.type === "Polygon") return { type: "MultiPolygon", coordinates: [geometry.coordinates] };
  if (geometry.type === "MultiPolygon") return { type: "MultiPolygon", coordinates: geometry.coordinates };
  return null;
}

/**
 * The GADM-layout collection of one country.
 * country: { code, alpha3, englishName }; groups: from groupRegions, each with a `geometry`
 * (the dissolved outline) and `localName` (the name in the country's own script, or null).
 */
export function gadmCollection(country, groups) {
  const sorted = groups
    .filter((g) => asMultiPolygon(g.geometry))
    .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
  const features = sorted.map((group, i) => {
    const unit = group.units[0].properties;
    const [type, engType] = groupType(country.code, group) ?? [unit.type, unit.type_en];
    return {
      type: "Feature",
      properties: {
        GID_1: `${country.alpha3}.${i + 1}_1`,
        GID_0: country.alpha3,
        COUNTRY: country.englishName.replace(/\s+/g, ""),
        NAME_1: group.key,
        VARNAME_1: variants(group),
        NL_NAME_1: orNA(group.localName),
        TYPE_1: orNA(type),
        ENGTYPE_1: orNA(engType),
        CC_1: group.grouped ? NA : orNA(unit.code_local),
        HASC_1: hasc(group),
        ISO_1: isoCode(country.code, group),
      },
      geometry: asMultiPolygon(group.geometry),
    };
  });
  return { type: "FeatureCollection", name: `gadm41_${country.alpha3}_1`, crs: CRS, features };
}
