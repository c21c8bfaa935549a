import { STATS_COUNTRIES } from "./countryList";
import type { CountryStatsEntry, StatsCountry } from "./types";

/** A stable pseudo-random number in [0, 1) from a text: a 32-bit string hash through a sine. */
export function statsHash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = ((h << 5) - h + text.charCodeAt(i)) | 0;
  const x = Math.sin(h) * 10_000;
  return x - Math.floor(x);
}

/** Largest count first; Array.prototype.sort is stable, so equal counts keep list order. */
export function byCustomersDescending(list: CountryStatsEntry[]): CountryStatsEntry[] {
  return list.sort((a, b) => b.totalCustomers - a.totalCustomers);
}

/** The statistics shown when the service has none: a count decaying with rank, jittered per code. */
export function syntheticStats(countries: readonly StatsCountry[] = STATS_COUNTRIES): CountryStatsEntry[] {
  return byCustomersDescending(
    countries.map((country, i) => {
      const base = 500 * Math.exp(-0.03 * i);
      const factor = 0.8 + 0.4 * statsHash(country.iso2);
      return { ...country, totalCustomers: Math.max(3, Math.floor(base * factor + 0.5)) };
    }),
  );
}
