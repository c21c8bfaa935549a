import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { fetchCityCustomers, fetchCountryCities, fetchCountryStats } from "../gateway";
import { cityCustomersFromAnswer, cityRecordsFromAnswer } from "./cities";
import { statsFromAnswer } from "./serverStats";
import { syntheticStats } from "./synthetic";
import { hotspotRecords } from "./tiers";
import type { CityRecord, CountryStatsEntry, HotspotRecord, UserRole } from "./types";

/** The statistics list: empty until the first answer, the synthetic list when the service fails. */
export function useCountryStats(load: () => Promise<unknown> = fetchCountryStats): CountryStatsEntry[] {
  const [list, setList] = useState<CountryStatsEntry[]>([]);
  useEffect(() => {
    let alive = true;
    load()
      .then((answer) => statsFromAnswer(answer))
      .catch(() => syntheticStats())
      .then((result) => {
        if (alive) setList(result);
      });
    return () => {
      alive = false;
    };
    // Asked once per start of the frame.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return list;
}

export function useHotspots(list: readonly CountryStatsEntry[], role: UserRole | string): HotspotRecord[] {
  return useMemo(() => hotspotRecords(list, role), [list, role]);
}

/** The cities of the current country; cleared at once on a change, empty on failure. */
export function useCityList(
  iso2: string | null | undefined,
  load: (iso2: string) => Promise<unknown> = fetchCountryCities,
): CityRecord[] {
  const [state, setState] = useState<{ iso2: string | null | undefined; cities: CityRecord[] }>({
    iso2,
    cities: [],
  });
  useEffect(() => {
    if (!iso2) return;
    let current = true;
    load(iso2)
      .then((answer) => {
        if (current) setState({ iso2, cities: cityRecordsFromAnswer(answer) });
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [iso2, load]);
  // A list that belongs to another country is never shown, not even for one render.
  return state.iso2 === iso2 && iso2 ? state.cities : [];
}

/**
 * The city the drawer shows. Opening a city shows its record at once and then its customers,
 * unless the drawer has moved on to another city by the time they arrive.
 */
export function useCityDrawer(
  iso2: string | null | undefined,
  load: (
    city: string,
    options: { page: number; pageSize: number; iso2?: string },
  ) => Promise<unknown> = fetchCityCustomers,
) {
  const [city, setCity] = useState<CityRecord | null>(null);
  const shown = useRef<string | null>(null);
  const openCity = useCallback(
    (record: CityRecord) => {
      shown.current = record.cityName;
      setCity({ ...record, customers: [...record.customers] });
      if (!iso2) return;
      load(record.cityName, { page: 1, pageSize: 20, iso2 })
        .then((answer) => {
          if (shown.current !== record.cityName) return;
          const customers = cityCustomersFromAnswer(answer);
          setCity((now) => (now && now.cityName === record.cityName ? { ...now, customers } : now));
        })
        .catch(() => undefined);
    },
    [iso2, load],
  );
  const closeCity = useCallback(() => {
    shown.current = null;
    setCity(null);
  }, []);
  return { city, openCity, closeCity };
}
