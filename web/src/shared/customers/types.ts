/** A row of the built-in statistics country list. */
export interface StatsCountry {
  name: string;
  iso2: string;
  lat: number;
  lng: number;
}

/** One country's customer count, with the point the globe marks it at. */
export interface CountryStatsEntry extends StatsCountry {
  totalCustomers: number;
}

/** A globe marker made from a statistics entry. */
export interface HotspotRecord {
  lat: number;
  lng: number;
  color: string;
  count: number;
  countryName: string;
  rank: number;
}

export type UserRole = "buyer" | "seller";

export interface CityCustomer {
  id: string;
  anonymousName: string;
  customerType: string;
  lastMessage: string;
  lastMessageTime: string;
}

/** A customer location on the country map and in the city drawer. */
export interface CityRecord {
  cityName: string;
  lat: number;
  lng: number;
  customerType: string;
  count: number;
  customers: CityCustomer[];
}
