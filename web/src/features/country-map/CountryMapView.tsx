import { useCallback } from "react";
import { useCityList } from "../../shared/customers";
import type { CityRecord } from "../../shared/customers/types";
import type { ViewContext } from "../../shared/views";
import CountryMap from "./CountryMap";

/** The country map as the frame mounts it, with the country's cities and the drawer wired up. */
export default function CountryMapView({ params, openCity, setParams, back }: ViewContext<"country-map">) {
  const country = params.country;
  const iso2 = country?.iso2 ?? "";
  const cities = useCityList(iso2);
  const onCityClick = useCallback((record: CityRecord) => openCity(record, iso2), [iso2, openCity]);
  // Leaving the map forgets the country, so a restart opens on the home view.
  const leave = useCallback(() => {
    setParams({});
    back();
  }, [setParams, back]);
  return (
    <CountryMap
      countryName={country?.name ?? ""}
      iso2={iso2}
      cityData={cities}
      onCityClick={onCityClick}
      onBack={leave}
    />
  );
}
