import type { CityDrawerSlotProps } from "../../../app/slots";
import type { CityCustomer, CityRecord } from "../../../shared/customers/types";
import CityDrawer from "./CityDrawer";

const isCityRecord = (value: unknown): value is CityRecord =>
  Boolean(value) &&
  typeof value === "object" &&
  typeof (value as CityRecord).cityName === "string" &&
  Array.isArray((value as CityRecord).customers);

/** The drawer as the frame mounts it: choosing a customer makes it the frame's current one. */
export default function CityDrawerSlot({ city, onClose, onCustomer }: CityDrawerSlotProps) {
  return (
    <CityDrawer
      city={isCityRecord(city) ? city : null}
      onClose={onClose}
      onCustomerClick={(customer: CityCustomer) => onCustomer({ ...customer })}
    />
  );
}
