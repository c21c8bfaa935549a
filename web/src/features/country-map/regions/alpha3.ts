import table from "./alpha3.json";

/** ISO 3166-1 alpha-3 codes by alpha-2 code (Kosovo by its common user-assigned code). */
export const ALPHA3: Readonly<Record<string, string>> = table;

/** The alpha-3 code of an alpha-2 code in any case, or null. */
export function alpha3Of(code: string): string | null {
  const upper = code.toUpperCase();
  return Object.prototype.hasOwnProperty.call(ALPHA3, upper) ? ALPHA3[upper] : null;
}
