// Country names in the current language, by region code or by the world map's own names.
import { WORLD_MAP_TABLE } from "./dictionaries";
import { CHINA_PART_CODES } from "./chinaParts";
import { activeDictionary, countryRowOf, currentLanguage } from "./translate";

export interface CountryOption {
  code: string;
  name: string;
}

export function countryNameByCode(code: string | null | undefined): string {
  const upper = (code ?? "").toUpperCase();
  const own = countryRowOf(currentLanguage())?.[upper];
  if (own) return own;
  const english = countryRowOf("en")?.[upper];
  return english || upper;
}

function dictionaryCountryName(worldMapName: string): string | undefined {
  const names = activeDictionary().countryNames;
  if (!names || typeof names !== "object" || Array.isArray(names)) return undefined;
  const name = Object.prototype.hasOwnProperty.call(names, worldMapName) ? names[worldMapName] : undefined;
  return name || undefined;
}

export function countryDisplayName(worldMapName: string): string {
  const code = Object.prototype.hasOwnProperty.call(WORLD_MAP_TABLE, worldMapName)
    ? WORLD_MAP_TABLE[worldMapName]
    : undefined;
  if (code && CHINA_PART_CODES.includes(code)) return countryNameByCode(code);
  const fromDictionary = dictionaryCountryName(worldMapName);
  if (fromDictionary) return fromDictionary;
  // No English fallback here: a map label in the wrong language reads worse than the
  // topology's own name.
  const fromTable = code ? countryRowOf(currentLanguage())?.[code] : undefined;
  return fromTable || worldMapName;
}

function comparer(): (a: string, b: string) => number {
  try {
    return new Intl.Collator(currentLanguage()).compare;
  } catch {
    return (a, b) => a.localeCompare(b);
  }
}

export function countryOptions(codes: readonly string[]): CountryOption[] {
  const compare = comparer();
  return codes
    .map((code) => ({ code: code.toUpperCase(), name: countryNameByCode(code) }))
    .sort((a, b) => compare(a.name, b.name));
}
