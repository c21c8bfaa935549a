import { COUNTRY_LANGUAGES } from "./countryLanguages";
import { matchRegionName } from "./nameMatching";
import { builtinRegionNames, nativeRegionNames } from "./regionTables";

const ALL_KEY_LANGUAGES = new Set(["zh", "ja", "ko"]);

/** The name to show for a first-level region; the key itself when nothing names it. */
export function regionDisplayName(key: string, lang: string, iso2?: string | null): string {
  const code = iso2 ? iso2.toUpperCase() : "";
  if (code) {
    const builtin = matchRegionName(key, builtinRegionNames[lang]?.[code]);
    if (builtin !== undefined) return builtin;
    if (COUNTRY_LANGUAGES[code]?.includes(lang)) {
      const native = matchRegionName(key, nativeRegionNames[code]);
      if (native !== undefined) return native;
    }
  }
  if (ALL_KEY_LANGUAGES.has(lang)) {
    const any = matchRegionName(key, builtinRegionNames[lang]?._all);
    if (any !== undefined) return any;
  }
  return key;
}
