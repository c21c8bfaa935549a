import type { CustomerRef } from "../../../shared/views";
import { customerFromCity } from "../../../shared/customers/customerRecord";
import type { CityCustomer, CityRecord } from "../../../shared/customers/types";
import CityDrawer from "./CityDrawer";
import { useCityCustomers } from "./useCityCustomers";

export interface CityDrawerSlotProps {
  /** The city the frame holds open, with the country it lies in; none keeps the drawer away. */
  open: { city: CityRecord; iso2: string } | null;
  onClose(): void;
  onCustomer(customer: CustomerRef): void;
}

/**
 * The drawer as the frame mounts it: choosing a customer makes it the frame's current one, a whole
 * customer record placed in the drawer's city, so the conversation opens on it as on one chosen
 * among the categories.
 */
export default function CityDrawerSlot({ open, onClose, onCustomer }: CityDrawerSlotProps) {
  const city = useCityCustomers(open?.city ?? null, open?.iso2 ?? "");
  return (
    <CityDrawer
      city={city}
      onClose={onClose}
      onCustomerClick={(customer: CityCustomer) =>
        onCustomer(customerFromCity(customer, open?.city.cityName ?? "", open?.iso2 ?? ""))
      }
    />
  );
}
