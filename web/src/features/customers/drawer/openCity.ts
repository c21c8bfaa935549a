import { fetchCityCustomers } from "../../../shared/gateway";
import { cityCustomersFromAnswer } from "../../../shared/customers/cities";
import type { CityRecord } from "../../../shared/customers/types";
import { setShownCity, shownCityName } from "./shownCity";

type Load = (city: string, options: { page: number; pageSize: number; iso2?: string }) => Promise<unknown>;

/**
 * Opens a city in the drawer at once, then fills in its customers when they arrive and the
 * drawer still shows that city. Failures leave the drawer as it is.
 */
export function openCityWithCustomers(
  record: CityRecord,
  iso2: string | null | undefined,
  show: (city: CityRecord) => void,
  load: Load = fetchCityCustomers,
): Promise<void> {
  setShownCity(record.cityName);
  show({ ...record, customers: [...record.customers] });
  if (!iso2) return Promise.resolve();
  return load(record.cityName, { page: 1, pageSize: 20, iso2 })
    .then((answer) => {
      if (shownCityName() !== record.cityName) return;
      show({ ...record, customers: cityCustomersFromAnswer(answer) });
    })
    .catch(() => undefined);
}
