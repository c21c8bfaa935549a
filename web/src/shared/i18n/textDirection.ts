import { isRightToLeft } from "./languages";
import { currentLanguage, onLanguageChange } from "./translate";

/**
 * Keeps `data-text-direction` on the document in step with the current language. The layout
 * stays left to right in every language; the attribute only lets each text of a right-to-left
 * language find its own reading direction (see frame.css), so numbers, placeholders and
 * brackets land where its reader expects them. Returns the function that stops following.
 */
export function followTextDirection(root: HTMLElement = document.documentElement): () => void {
  const apply = (code: string) => {
    root.dataset.textDirection = isRightToLeft(code) ? "rtl" : "ltr";
  };
  apply(currentLanguage());
  return onLanguageChange(apply);
}
