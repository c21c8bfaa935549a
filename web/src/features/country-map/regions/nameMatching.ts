export type NameTable = Readonly<Record<string, string>>;

const own = (table: NameTable, key: string) => Object.prototype.hasOwnProperty.call(table, key);

/** Spellings of a region key to try in turn: as written, spaceless, split at case changes, ... */
export function keyVariants(key: string): string[] {
  const split = key.replace(/([a-z])([A-Z])/g, "$1 $2");
  const variants = [key, key.replace(/\s+/g, ""), split, split.replace(/\s+/g, " ").trim()];
  if (key.includes("-")) variants.push(key.replace(/-/g, " "));
  if (/\s/.test(key)) variants.push(key.replace(/\s+/g, "-"));
  return variants.filter((v) => v !== "");
}

/** Letters A–Z and digits only, lower-cased: what is left when spelling differences go. */
export function normaliseName(text: string): string {
  return text.replace(/[^A-Za-z0-9]/g, "").toLowerCase();
}

/** The table's entry for a region key, trying the key's spellings and then a loose comparison. */
export function matchRegionName(key: string, table: NameTable | undefined): string | undefined {
  if (!table) return undefined;
  for (const variant of keyVariants(key)) if (own(table, variant)) return table[variant];
  const wanted = normaliseName(key);
  if (wanted === "") return undefined;
  for (const entry of Object.keys(table)) if (normaliseName(entry) === wanted) return table[entry];
  return undefined;
}
