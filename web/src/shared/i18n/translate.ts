// The current language, the loaded dictionaries and the lookups over them. Lookups are
// synchronous and never fail: a missing translation shows English, a missing key itself.
import { writeStored } from "../platform/storage";
import {
  BUILT_IN,
  WEEKDAY_TABLE,
  fetchLanguageResources,
  hasLoadableResources,
  type CountryRow,
  type Dictionary,
} from "./dictionaries";
import type { TranslateParams, TranslationKey } from "./keys";

export type { TranslateParams };
export type LanguageListener = (code: string) => void;

export const LANGUAGE_STORAGE_KEY = "tessam_lang";

const ENGLISH = BUILT_IN.en.dictionary;

let current = "zh";
const dictionaries = new Map<string, Dictionary>(Object.entries(BUILT_IN).map(([c, r]) => [c, r.dictionary]));
const countryRows = new Map<string, CountryRow>(Object.entries(BUILT_IN).map(([c, r]) => [c, r.countries]));
// A loadable dictionary is stored with English laid underneath, so its weekday list may be
// English's; only a list the language's own file carries counts as its own.
const ownWeekdays = new Map<string, string[]>();
const pending = new Map<string, Promise<void>>();
const listeners = new Set<LanguageListener>();

for (const [code, { dictionary }] of Object.entries(BUILT_IN)) {
  if (Array.isArray(dictionary.weekDays)) ownWeekdays.set(code, dictionary.weekDays);
}

export function currentLanguage(): string {
  return current;
}

/** The dictionary lookups run against: the current one, or English until it has loaded. */
export function activeDictionary(): Dictionary {
  return dictionaries.get(current) ?? ENGLISH;
}

export function isLoaded(code: string): boolean {
  return dictionaries.has(code);
}

export function countryRowOf(code: string): CountryRow | undefined {
  return countryRows.get(code);
}

function textOf(dictionary: Dictionary, key: string): unknown {
  return Object.prototype.hasOwnProperty.call(dictionary, key) ? dictionary[key] : undefined;
}

export function fillPlaceholders(text: string, params?: TranslateParams): string {
  if (!params) return text;
  let out = text;
  for (const [name, value] of Object.entries(params)) {
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}

export function translate(key: TranslationKey, params?: TranslateParams): string {
  return translateDynamic(key, params);
}

/**
 * The lookup for keys that only exist at run time (built from a server value, say). Nothing checks
 * them against English, so an unknown one shows as itself; literal keys go through `translate`.
 */
export function translateDynamic(key: string, params?: TranslateParams): string {
  let text = textOf(activeDictionary(), key);
  if (text === undefined || text === "") text = textOf(ENGLISH, key);
  if (text === undefined || text === "") text = key;
  if (typeof text !== "string") return key;
  return fillPlaceholders(text, params);
}

export function loadDictionary(code: string): Promise<void> {
  if (dictionaries.has(code) || !hasLoadableResources(code)) return Promise.resolve();
  const inFlight = pending.get(code);
  if (inFlight) return inFlight;
  const load = fetchLanguageResources(code)
    .then(({ dictionary, countries }) => {
      if (Array.isArray(dictionary.weekDays)) ownWeekdays.set(code, dictionary.weekDays);
      dictionaries.set(code, { ...ENGLISH, ...dictionary });
      countryRows.set(code, countries);
    })
    .catch(() => {
      /* the language keeps showing English; the next call tries again */
    })
    .finally(() => {
      pending.delete(code);
    });
  pending.set(code, load);
  return load;
}

function notify(code: string): void {
  for (const listener of [...listeners]) listener(code);
}

export async function setLanguage(code: string): Promise<void> {
  if (code === current) return;
  await loadDictionary(code);
  current = code;
  writeStored(LANGUAGE_STORAGE_KEY, code);
  notify(code);
}

/**
 * Start-up choice: the language becomes current at once, without being stored. When its
 * dictionary still has to load, views show English meanwhile and are told to redraw after.
 */
export function adoptStartupLanguage(code: string): void {
  current = code;
  if (isLoaded(code)) return;
  void loadDictionary(code).then(() => notify(current));
}

export function onLanguageChange(listener: LanguageListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function weekdayName(date: Date): string {
  const day = date.getDay();
  const own = ownWeekdays.get(current)?.[day];
  if (own) return own;
  const row = WEEKDAY_TABLE[current]?.[day];
  if (row) return row;
  return (ENGLISH.weekDays as string[])[day] ?? "";
}
