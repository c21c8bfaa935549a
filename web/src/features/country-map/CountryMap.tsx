import { useEffect, useRef, useState } from "react";
import { BarChart3, Map as MapIcon } from "lucide-react";
import { localeAccessor, type TranslationKey } from "../../shared/i18n";
import type { CityRecord } from "../../shared/customers/types";
import { CountryMapChart } from "./chartController";
import { fillFirst, flagOf } from "./mapOption";
import "./CountryMap.css";

const HEAT_TICKS = [
  "cmap_heat_max",
  "cmap_heat_high",
  "cmap_heat_mid",
  "cmap_heat_low",
  "cmap_heat_least",
] as const satisfies readonly TranslationKey[];

export interface CountryMapProps {
  countryName: string;
  iso2: string;
  cityData: readonly CityRecord[];
  onCityClick: (city: CityRecord) => void;
  onBack: () => void;
}

/** One country's first-level regions with the user's customer locations on them. */
export default function CountryMap({ countryName, iso2, cityData, onCityClick, onBack }: CountryMapProps) {
  const { t, lang } = localeAccessor();
  const element = useRef<HTMLDivElement>(null);
  const controller = useRef<CountryMapChart | null>(null);
  const cities = useRef(cityData);
  const clickCity = useRef(onCityClick);
  const [state, setState] = useState<{ loading: boolean; error: string | null }>({
    loading: true,
    error: null,
  });

  useEffect(() => {
    cities.current = cityData;
    clickCity.current = onCityClick;
  });

  useEffect(() => {
    if (!element.current) return;
    setState({ loading: true, error: null });
    const chart = new CountryMapChart({
      element: element.current,
      countryName,
      iso2,
      lang,
      t,
      cities: () => cities.current,
      onCityClick: (city) => clickCity.current(city),
      onLoaded: () => setState({ loading: false, error: null }),
      onError: (message) => setState({ loading: false, error: message }),
    });
    controller.current = chart;
    chart.attachWindowListeners();
    chart.start();
    return () => {
      chart.dispose();
      if (controller.current === chart) controller.current = null;
    };
    // Only a new country restarts the map.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [countryName, iso2]);

  useEffect(() => {
    controller.current?.setMarkers(cityData);
  }, [cityData]);

  useEffect(() => {
    controller.current?.setLanguage(lang, t);
  }, [lang, t]);

  const { loading, error } = state;
  const total = cityData.reduce((sum, c) => sum + c.count, 0);
  const back = `← ${t("cmap_back_globe")}`;
  return (
    <div className="country-map-container">
      <button type="button" className="globe-back-btn country-map-back-btn" onClick={onBack}>
        {back}
      </button>
      {!loading && !error ? (
        <>
          <div className="country-map-title">
            <span className="country-map-flag">{flagOf(iso2)}</span> {countryName}
            <div className="country-map-subtitle">
              {cityData.length
                ? fillFirst(fillFirst(t("cmap_customers_dist"), { n: cityData.length }), { total })
                : t("cmap_waiting")}
            </div>
          </div>
          <div className="country-map-legend">
            <div>{t("cmap_heat")}</div>
            <div className="country-map-legend__bar" />
            <div className="country-map-legend__ticks">
              {HEAT_TICKS.map((key) => (
                <span key={key}>{t(key)}</span>
              ))}
            </div>
          </div>
        </>
      ) : null}
      {loading ? (
        <div className="country-map-loading">
          <div className="country-map-loading__spinner" />
          <span>{fillFirst(t("cmap_loading_map"), { name: countryName })}</span>
        </div>
      ) : null}
      {error ? (
        <div className="country-map-error" role="alert">
          <MapIcon size={32} className="country-map-error__icon" />
          <p>{error}</p>
          <button type="button" className="globe-back-btn" onClick={onBack}>
            {t("cmap_back_globe")}
          </button>
        </div>
      ) : null}
      <div ref={element} className="country-map-chart" style={error ? { visibility: "hidden" } : undefined} />
      {!loading && !error && cityData.length === 0 ? (
        <div className="country-map-empty">
          <BarChart3 size={32} />
          <div>{t("countrymap_empty")}</div>
          <small>{t("countrymap_empty_hint")}</small>
        </div>
      ) : null}
    </div>
  );
}
