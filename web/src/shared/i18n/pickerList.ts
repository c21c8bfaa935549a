// What the language picker lists for a search text, and where the match is marked.
import { LANGUAGES, QUICK_LIST, type LanguageRow } from "./languages";

export interface MarkedText {
  before: string;
  match: string;
  after: string;
}

export interface PickerList {
  showFollowSystem: boolean;
  entries: LanguageRow[];
}

const ORDERED: readonly LanguageRow[] = [
  ...LANGUAGES.filter((row) => QUICK_LIST.includes(row.code)),
  ...LANGUAGES.filter((row) => !QUICK_LIST.includes(row.code)),
];

export function normaliseSearch(search: string): string {
  return search.trim().toLowerCase();
}

export function pickerList(search: string): PickerList {
  const needle = normaliseSearch(search);
  if (needle === "") {
    return { showFollowSystem: true, entries: ORDERED.filter((row) => QUICK_LIST.includes(row.code)) };
  }
  const entries = ORDERED.filter((row) =>
    [row.name, row.nativeName, row.code].some((text) => text.toLowerCase().includes(needle)),
  );
  return { showFollowSystem: false, entries };
}

/** Splits a name around the first case-insensitive occurrence of the search text. */
export function markMatch(text: string, search: string): MarkedText {
  const needle = normaliseSearch(search);
  const at = needle === "" ? -1 : text.toLowerCase().indexOf(needle);
  if (at < 0) return { before: text, match: "", after: "" };
  return {
    before: text.slice(0, at),
    match: text.slice(at, at + needle.length),
    after: text.slice(at + needle.length),
  };
}
