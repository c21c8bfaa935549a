import generated from "../../../generated/geo/regionTables.json";
import type { NameTable } from "./nameMatching";

/** Language → country code (or `_all`) → region key → name. */
export type RegionNameTables = Record<string, Record<string, Record<string, string>>>;

const source = generated as unknown as { regionNames: RegionNameTables; native: Record<string, NameTable> };

/**
 * Region names by language. Region-name files loaded later are merged into this table, so
 * it is the one mutable piece of the lookups; built-in entries always win over loaded ones.
 */
export const builtinRegionNames: RegionNameTables = structuredClone(source.regionNames);

/** Country code → region key → the region's name in the country's own language. */
export const nativeRegionNames: Readonly<Record<string, NameTable>> = source.native;

/** Adds loaded names under a language, never replacing an entry that is already there. */
export function mergeRegionNames(lang: string, file: unknown): void {
  if (!file || typeof file !== "object" || Array.isArray(file)) return;
  const tables = (builtinRegionNames[lang] ??= {});
  for (const [code, entries] of Object.entries(file as Record<string, unknown>)) {
    if (!entries || typeof entries !== "object" || Array.isArray(entries)) continue;
    const table = (tables[code] ??= {});
    for (const [key, name] of Object.entries(entries as Record<string, unknown>)) {
      if (typeof name === "string" && name !== "" && !Object.prototype.hasOwnProperty.call(table, key)) {
        table[key] = name;
      }
    }
  }
}
