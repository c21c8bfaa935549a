import { byCustomersDescending, syntheticStats } from "./synthetic";
import type { CountryStatsEntry } from "./types";

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/**
 * The statistics list from the service's answer: the built-in rows whose code the answer has,
 * at the answer's position when it gives one, with its count. Anything unusable (not a list,
 * no matching code) gives the synthetic list.
 */
export function statsFromAnswer(answer: unknown): CountryStatsEntry[] {
  if (!Array.isArray(answer)) return syntheticStats();
  const byCode = new Map<string, Record<string, unknown>>();
  for (const item of answer) {
    if (item && typeof item === "object" && typeof (item as { iso2?: unknown }).iso2 === "string") {
      byCode.set((item as { iso2: string }).iso2, item as Record<string, unknown>);
    }
  }
  const merged: CountryStatsEntry[] = [];
  for (const row of syntheticStats()) {
    const item = byCode.get(row.iso2);
    if (!item) continue;
    const count = Number(item.customer_count);
    merged.push({
      ...row,
      lat: finite(item.lat) ? item.lat : row.lat,
      lng: finite(item.lng) ? item.lng : row.lng,
      totalCustomers: Number.isFinite(count) ? count : 0,
    });
  }
  return merged.length ? byCustomersDescending(merged) : syntheticStats();
}
