import { useMemo } from "react";
import { queryOptions, useQuery } from "@tanstack/react-query";
import { cityRecordsFromAnswer } from "./cities";
import { fetchCountryCities, fetchCountryStats } from "./queries";
import { statsFromAnswer } from "./serverStats";
import { syntheticStats } from "./synthetic";
import { hotspotRecords } from "./tiers";
import type { CityRecord, CountryStatsEntry, HotspotRecord, UserRole } from "./types";

const NO_STATS: CountryStatsEntry[] = [];
const NO_CITIES: CityRecord[] = [];

export const customerQueryKeys = {
  countryStats: ["customers", "country-stats"] as const,
  countryCities: (iso2: string) => ["customers", "country-cities", iso2] as const,
};

/** The statistics list, asked once per start; the synthetic list stands in when the service fails. */
export function countryStatsQuery(load: () => Promise<unknown> = fetchCountryStats) {
  return queryOptions({
    queryKey: customerQueryKeys.countryStats,
    queryFn: () => load().then(statsFromAnswer, () => syntheticStats()),
    staleTime: Infinity,
  });
}

/** The statistics list: empty until the first answer; every view reading it shares that answer. */
export function useCountryStats(load?: () => Promise<unknown>): CountryStatsEntry[] {
  return useQuery(countryStatsQuery(load)).data ?? NO_STATS;
}

export function useHotspots(list: readonly CountryStatsEntry[], role: UserRole | string): HotspotRecord[] {
  return useMemo(() => hotspotRecords(list, role), [list, role]);
}

/** The cities of the current country; empty for another country's list, and on failure. */
export function useCityList(
  iso2: string | null | undefined,
  load: (iso2: string) => Promise<unknown> = fetchCountryCities,
): CityRecord[] {
  const { data } = useQuery({
    queryKey: customerQueryKeys.countryCities(iso2 ?? ""),
    queryFn: () => load(iso2!).then(cityRecordsFromAnswer),
    enabled: Boolean(iso2),
  });
  return iso2 ? (data ?? NO_CITIES) : NO_CITIES;
}
