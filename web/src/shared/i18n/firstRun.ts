// The first-run mark: the picker is shown at every start until it has been closed once.
import { readStored, writeStored } from "../platform/storage";

export const LANGUAGE_CONFIRMED_KEY = "tessam_lang_confirmed";

export function isLanguageConfirmed(): boolean {
  return readStored(LANGUAGE_CONFIRMED_KEY) === "true";
}

export function markLanguageConfirmed(): void {
  writeStored(LANGUAGE_CONFIRMED_KEY, "true");
}
