import { useEffect, useState } from "react";
import { countryDisplayName, translate, weekdayName } from "../../../shared/i18n";
import {
  cityLabelKey,
  grantedPosition,
  locationForTimeZone,
  systemTimeZone,
  type UserLocation,
} from "./location";
import { timeInfo, type TimeInfo } from "./timeInfo";
import { fetchWeather, type WeatherRecord } from "./weather";

const cityLabel = (location: UserLocation) => {
  const key = cityLabelKey(location.city);
  const label = key ? translate(key) : location.city;
  return countryDisplayName(label);
};

/**
 * The weather at the user's place and a clock ticking every second. Started once by the
 * frame; the location may improve once, when geolocation is already granted.
 */
export function useWeatherClock(): { weather: WeatherRecord | null; time: TimeInfo | null } {
  const [location, setLocation] = useState<UserLocation>(() => locationForTimeZone(systemTimeZone()));
  const [weather, setWeather] = useState<WeatherRecord | null>(null);
  const [time, setTime] = useState<TimeInfo | null>(null);

  useEffect(() => {
    let alive = true;
    void grantedPosition().then((better) => {
      if (alive && better) setLocation(better);
    });
    return () => {
      alive = false;
    };
  }, []);

  useEffect(() => {
    let current = true;
    void fetchWeather(location, cityLabel(location), translate).then((record) => {
      if (current) setWeather(record);
    });
    const tick = () => setTime(timeInfo(new Date(), location.lat, location.lng, weekdayName));
    tick();
    const interval = window.setInterval(tick, 1000);
    return () => {
      current = false;
      clearInterval(interval);
    };
  }, [location]);

  return { weather, time };
}
