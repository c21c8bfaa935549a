// The customers feature's own requests: the category counts and the customers of one city.
import { getJson, query, segment } from "../../shared/gateway";

type Id = string | number;

/** Keys under which the categories view keeps its three answers. */
export const categoryQueryKeys = {
  types: ["customers", "categories", "types"],
  board: ["customers", "categories", "negotiations"],
  deals: ["customers", "categories", "my-deals"],
} as const;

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

/** As the gateway sends it; the drawer's own `CityCustomer` is made from it in shared/customers. */
export interface CityCustomerItem {
  id: Id;
  name?: string;
  customer_type?: string;
}

export function fetchCityCustomers(
  city: string,
  options: { page?: number; pageSize?: number; iso2?: string } = {},
): Promise<{ items?: CityCustomerItem[] }> {
  const { page = 1, pageSize = 20, iso2 } = options;
  const iso = iso2 ? iso2 : undefined;
  return getJson(
    `/stats/geo/city/${segment(city)}/customers?${query({ page, page_size: pageSize, iso2: iso })}`,
  );
}
