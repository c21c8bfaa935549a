import { useCallback } from "react";
import type { FrameViewProps } from "../../app/viewProps";
import { openCityWithCustomers } from "../customers/drawer/openCity";
import { useCityList } from "../../shared/customers/hooks";
import type { CityRecord } from "../../shared/customers/types";
import CountryMap from "./CountryMap";

/** The country map as the frame mounts it, with the country's cities and the drawer wired up. */
export default function CountryMapView({ country, openCity, forgetCountry }: FrameViewProps) {
  const iso2 = country?.iso2 ?? "";
  const cities = useCityList(iso2);
  const onCityClick = useCallback(
    (record: CityRecord) => void openCityWithCustomers(record, iso2, openCity),
    [iso2, openCity],
  );
  return (
    <CountryMap
      countryName={country?.name ?? ""}
      iso2={iso2}
      cityData={cities}
      onCityClick={onCityClick}
      onBack={forgetCountry}
    />
  );
}
