import { useMemo } from "react";
import { useQuery } from "@tanstack/react-query";
import { cityCustomersFromAnswer } from "../../../shared/customers/cities";
import type { CityRecord } from "../../../shared/customers/types";
import { fetchCityCustomers } from "../queries";

type Load = (city: string, options: { page: number; pageSize: number; iso2?: string }) => Promise<unknown>;

/**
 * The city as the drawer shows it: the record at once, then its customers once they arrive.
 * Answers are keyed by country and city, so customers of a city the drawer has left never show,
 * and a failure leaves the record's own list.
 */
export function useCityCustomers(
  city: CityRecord | null,
  iso2: string,
  load: Load = fetchCityCustomers,
): CityRecord | null {
  const cityName = city?.cityName ?? "";
  const { data } = useQuery({
    queryKey: ["customers", "city-customers", iso2, cityName],
    queryFn: () => load(cityName, { page: 1, pageSize: 20, iso2 }).then(cityCustomersFromAnswer),
    enabled: city !== null && iso2 !== "",
  });
  return useMemo(() => (city ? { ...city, customers: data ?? [...city.customers] } : null), [city, data]);
}
