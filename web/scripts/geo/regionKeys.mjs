// Region keys: the spaceless Latin name every region file, name table and lookup is keyed by.

const LATIN = /^[\p{Script=Latin}\p{Mark}\p{Number}\s'’.,()\-/&]+$/u;

export const MAX_KEY_LENGTH = 29;

/** True when a name is written in Latin script (digits and punctuation allowed). */
export function isLatin(text) {
  return typeof text === "string" && text.trim() !== "" && LATIN.test(text);
}

/** The first candidate that is a non-empty Latin name, else "". */
export function latinName(...candidates) {
  for (const c of candidates) if (isLatin(c)) return c.trim();
  return "";
}

/** Spaces removed, cut to the longest key the region layout allows (by code point). */
export function regionKey(name) {
  return Array.from(String(name).replace(/\s+/g, "")).slice(0, MAX_KEY_LENGTH).join("");
}
