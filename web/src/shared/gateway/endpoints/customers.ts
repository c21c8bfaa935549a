// Customers, notifications and the geographic statistics behind the globe and maps.
import { getJson, postJson, query, segment } from "./request";

type Id = string | number;

export interface CustomerTypeCount {
  type: string;
  count: number;
}

/** The gateway has answered both a bare list and {types: [...]}; anything else means none. */
export async function fetchCustomerTypes(): Promise<CustomerTypeCount[]> {
  const answer = await getJson<unknown>("/customer-types");
  if (Array.isArray(answer)) return answer as CustomerTypeCount[];
  const types = (answer as { types?: unknown } | null)?.types;
  return Array.isArray(types) ? (types as CustomerTypeCount[]) : [];
}

export interface CustomerSearchItem {
  id: Id;
  city?: string;
  country?: string;
  customer_type?: string;
  company_size?: string;
  activity_level?: string;
  is_synth?: boolean;
}

export interface CustomerSearchAnswer {
  total?: number;
  items?: CustomerSearchItem[];
  matched_labels?: string[];
}

export function searchCustomers(searchText: string, k = 20): Promise<CustomerSearchAnswer> {
  return postJson<CustomerSearchAnswer>("/customers/search", { query: searchText, k, page: 1 });
}

export interface Notification {
  id: Id;
  type?: string;
  title?: string;
  content?: string;
  is_read?: boolean;
  created_at?: string;
}

export function fetchNotifications(
  page = 1,
  pageSize = 20,
): Promise<{ notifications?: Notification[]; total?: number }> {
  return getJson(`/notifications?${query({ page, page_size: pageSize })}`);
}

export function fetchUnreadCount(): Promise<{ unread?: number }> {
  return getJson<{ unread?: number }>("/notifications/unread-count");
}

export async function markNotificationRead(id: Id): Promise<void> {
  await postJson(`/notifications/${segment(id)}/read`);
}

export async function markAllNotificationsRead(): Promise<void> {
  await postJson("/notifications/read-all");
}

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

export interface CityCustomer {
  id: Id;
  name?: string;
  customer_type?: string;
}

export function fetchCountryStats(): Promise<CountryStat[]> {
  return getJson<CountryStat[]>("/stats/geo/countries");
}

export function fetchCountryCities(iso2: string): Promise<CityStat[]> {
  return getJson<CityStat[]>(`/stats/geo/country/${segment(iso2)}/cities`);
}

export function fetchCityCustomers(
  city: string,
  options: { page?: number; pageSize?: number; iso2?: string } = {},
): Promise<{ items?: CityCustomer[] }> {
  const { page = 1, pageSize = 20, iso2 } = options;
  const iso = iso2 ? iso2 : undefined;
  return getJson(
    `/stats/geo/city/${segment(city)}/customers?${query({ page, page_size: pageSize, iso2: iso })}`,
  );
}
