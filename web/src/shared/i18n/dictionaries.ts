// Where dictionaries and per-language country names come from. Chinese and English are part
// of the initial bundle; every other language is its own chunk, fetched on first use.
import enDictionary from "./locales/en.json";
import zhDictionary from "./locales/zh.json";
import enCountries from "../../generated/i18n/country-names/en.json";
import zhCountries from "../../generated/i18n/country-names/zh.json";
import weekdayTable from "../../generated/i18n/weekdays.json";
import worldMapTable from "../../generated/i18n/world-map-names.json";

export type DictionaryValue = string | string[] | Record<string, string>;
export type Dictionary = Record<string, DictionaryValue>;
export type CountryRow = Record<string, string>;

export interface LanguageResources {
  dictionary: Dictionary;
  countries: CountryRow;
}

export const BUILT_IN: Readonly<Record<string, LanguageResources>> = {
  en: { dictionary: enDictionary, countries: enCountries },
  zh: { dictionary: zhDictionary, countries: zhCountries },
};

export const WEEKDAY_TABLE: Readonly<Record<string, string[]>> = weekdayTable;
export const WORLD_MAP_TABLE: Readonly<Record<string, string>> = worldMapTable;

type JsonModule<T> = { default: T };

const dictionaryModules = import.meta.glob<JsonModule<Dictionary>>([
  "./locales/*.json",
  "!./locales/en.json",
  "!./locales/zh.json",
]);
const countryModules = import.meta.glob<JsonModule<CountryRow>>([
  "../../generated/i18n/country-names/*.json",
  "!../../generated/i18n/country-names/en.json",
  "!../../generated/i18n/country-names/zh.json",
]);

function byCode<T>(modules: Record<string, () => Promise<T>>): Map<string, () => Promise<T>> {
  const out = new Map<string, () => Promise<T>>();
  for (const [path, load] of Object.entries(modules)) {
    const code = /([^/]+)\.json$/.exec(path)?.[1];
    if (code) out.set(code, load);
  }
  return out;
}

const dictionaryLoaders = byCode(dictionaryModules);
const countryLoaders = byCode(countryModules);

export function hasLoadableResources(code: string): boolean {
  return dictionaryLoaders.has(code);
}

/** Fetches a loadable language's dictionary and country names; rejects when either fails. */
export async function fetchLanguageResources(code: string): Promise<LanguageResources> {
  const loadDictionary = dictionaryLoaders.get(code);
  if (!loadDictionary) throw new Error(`no dictionary for ${code}`);
  const loadCountries = countryLoaders.get(code);
  const [dictionary, countries] = await Promise.all([
    loadDictionary().then((m) => m.default),
    loadCountries ? loadCountries().then((m) => m.default) : Promise.resolve({}),
  ]);
  return { dictionary, countries };
}
