import { COUNTRY_LANGUAGES } from "./countryLanguages";
import { matchRegionName } from "./nameMatching";
import { builtinRegionNames, nativeRegionNames } from "./regionTables";

const ALL_KEY_LANGUAGES = new Set(["zh", "ja", "ko"]);

/**
 * A name found for the key; a region-name file repeats the key where it has no name, and that
 * spaceless key is no name ("NorthernIreland").
 */
function named(key: string, name: string | undefined): string | undefined {
  return name !== undefined && name !== "" && name !== key ? name : undefined;
}

/**
 * The name to show for a first-level region: the language's own name, else the English name with
 * its spaces ("Nakhon Ratchasima" for a Thai reader without a Thai name), else the key itself.
 */
export function regionDisplayName(key: string, lang: string, iso2?: string | null): string {
  const code = iso2 ? iso2.toUpperCase() : "";
  if (code) {
    const builtin = named(key, matchRegionName(key, builtinRegionNames[lang]?.[code]));
    if (builtin !== undefined) return builtin;
    if (COUNTRY_LANGUAGES[code]?.includes(lang)) {
      const native = named(key, matchRegionName(key, nativeRegionNames[code]));
      if (native !== undefined) return native;
    }
  }
  if (ALL_KEY_LANGUAGES.has(lang)) {
    const any = named(key, matchRegionName(key, builtinRegionNames[lang]?._all));
    if (any !== undefined) return any;
  }
  if (code && lang !== "en") {
    const english = matchRegionName(key, builtinRegionNames.en?.[code]);
    if (english) return english;
  }
  return key;
}
