// The language table and the fixed lists made from it. The rows live in JSON so that the
// data scripts (country names, weekdays) generate exactly the same set of languages.
import table from "./languageTable.json";

export interface LanguageRow {
  code: string;
  nativeName: string;
  name: string;
  flag: string;
}

export interface LanguageEntry {
  code: string;
  name: string;
  nativeName: string;
}

export const LANGUAGES: readonly LanguageRow[] = table;

const BY_CODE = new Map(LANGUAGES.map((row) => [row.code, row]));

export const QUICK_LIST: readonly string[] = ["zh", "en", "ja", "ko", "es"];

export const RTL_LANGUAGES: ReadonlySet<string> = new Set(["ar", "he", "fa", "ur", "ps", "ug"]);

export const SYSTEM_PREFIXES: readonly string[] = [
  "zh",
  "en",
  "ja",
  "ko",
  "fr",
  "de",
  "es",
  "pt",
  "ru",
  "ar",
  "tr",
  "vi",
  "it",
  "nl",
  "pl",
  "sv",
  "fi",
  "ro",
  "uk",
  "he",
  "sw",
];

export const BUILT_IN_LANGUAGES: readonly string[] = ["zh", "en"];

export const NO_FLAG = "🏳️";

export function isLanguageCode(code: string | null | undefined): boolean {
  return typeof code === "string" && BY_CODE.has(code);
}

export function languageRow(code: string): LanguageRow | undefined {
  return BY_CODE.get(code);
}

export function flagOf(code: string): string {
  return BY_CODE.get(code)?.flag || NO_FLAG;
}

export function isRightToLeft(code: string): boolean {
  return RTL_LANGUAGES.has(code);
}

export function listLanguages(): LanguageEntry[] {
  return LANGUAGES.map((row) => ({
    code: row.code,
    name: row.name || row.code,
    nativeName: row.nativeName || row.code,
  }));
}
