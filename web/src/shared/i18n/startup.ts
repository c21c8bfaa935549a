// The start-up choice of language: the stored choice, else the system's language.
import { readStored } from "../platform/storage";
import { SYSTEM_PREFIXES, isLanguageCode } from "./languages";
import { LANGUAGE_STORAGE_KEY, adoptStartupLanguage } from "./translate";

function systemLanguageTag(): string {
  const tag = globalThis.navigator?.language;
  return typeof tag === "string" ? tag.toLowerCase() : "";
}

export function detectLanguage(): string {
  try {
    const tag = systemLanguageTag();
    // The prefix must be the tag's whole first subtag: "fil" is Filipino, not Finnish.
    return SYSTEM_PREFIXES.find((prefix) => tag === prefix || tag.startsWith(`${prefix}-`)) ?? "en";
  } catch {
    return "en";
  }
}

export function matchSystemLanguage(): string | null {
  let tag = "en";
  try {
    tag = systemLanguageTag() || "en";
  } catch {
    /* an unreadable tag counts as English */
  }
  if (isLanguageCode(tag)) return tag;
  const base = tag.split("-")[0];
  return isLanguageCode(base) ? base : null;
}

export function initLanguage(): void {
  const stored = readStored(LANGUAGE_STORAGE_KEY);
  adoptStartupLanguage(stored !== null && isLanguageCode(stored) ? stored : detectLanguage());
}
