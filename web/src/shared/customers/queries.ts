// The customer statistics behind the globe, the country map and the frame.
import { getJson, segment } from "../gateway";

export interface CountryStat {
  iso2: string;
  lat: number;
  lng: number;
  customer_count: number;
}

export interface CityStat {
  city: string;
  lat: number;
  lng: number;
  customer_count: number;
}

export function fetchCountryStats(): Promise<CountryStat[]> {
  return getJson<CountryStat[]>("/stats/geo/countries");
}

export function fetchCountryCities(iso2: string): Promise<CityStat[]> {
  return getJson<CityStat[]>(`/stats/geo/country/${segment(iso2)}/cities`);
}
