import { CUSTOMER_TYPE_ORDER } from "../../../shared/customers/customerTypes";
import type { CityCustomer } from "../../../shared/customers/types";

export interface CustomerGroup {
  type: string;
  customers: CityCustomer[];
}

/** Customers by type: the known types in their order, then unknown types as they first occur. */
export function groupCustomers(customers: readonly CityCustomer[]): CustomerGroup[] {
  const groups = new Map<string, CityCustomer[]>();
  for (const customer of customers) {
    const list = groups.get(customer.customerType);
    if (list) list.push(customer);
    else groups.set(customer.customerType, [customer]);
  }
  const known = CUSTOMER_TYPE_ORDER.filter((type) => groups.has(type)).map((type) => ({
    type,
    customers: groups.get(type)!,
  }));
  const others = [...groups.entries()]
    .filter(([type]) => !(CUSTOMER_TYPE_ORDER as readonly string[]).includes(type))
    .map(([type, list]) => ({ type, customers: list }));
  return [...known, ...others];
}
