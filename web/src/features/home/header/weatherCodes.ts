import type { TranslationKey } from "../../../shared/i18n";

export interface WeatherLook {
  key: TranslationKey;
  icon: string;
}

const TABLE: Readonly<Record<number, WeatherLook>> = {
  0: { key: "weather_clear", icon: "☀️" },
  1: { key: "weather_clear", icon: "🌤️" },
  2: { key: "weather_partly_cloudy", icon: "⛅" },
  3: { key: "weather_cloudy", icon: "☁️" },
  45: { key: "weather_fog", icon: "🌫️" },
  48: { key: "weather_freezing_fog", icon: "🌫️" },
  51: { key: "weather_drizzle", icon: "🌦️" },
  53: { key: "weather_drizzle", icon: "🌦️" },
  55: { key: "weather_drizzle", icon: "🌦️" },
  61: { key: "weather_light_rain", icon: "🌧️" },
  63: { key: "weather_rain", icon: "🌧️" },
  65: { key: "weather_heavy_rain", icon: "🌧️" },
  71: { key: "weather_light_snow", icon: "🌨️" },
  73: { key: "weather_snow", icon: "🌨️" },
  75: { key: "weather_heavy_snow", icon: "❄️" },
  80: { key: "weather_showers", icon: "🌦️" },
  81: { key: "weather_showers", icon: "🌦️" },
  82: { key: "weather_heavy_showers", icon: "⛈️" },
  95: { key: "weather_thunderstorm", icon: "⛈️" },
  96: { key: "weather_hail", icon: "🌩️" },
  99: { key: "weather_hail", icon: "🌩️" },
};

export const UNKNOWN_WEATHER: WeatherLook = { key: "weather_clear", icon: "🌡️" };

/** The description key and icon of a WMO weather code. */
export function weatherLook(code: number): WeatherLook {
  return Object.prototype.hasOwnProperty.call(TABLE, code) ? TABLE[code] : UNKNOWN_WEATHER;
}

/** The key a header shows for a code: the clear-sky text for codes outside the table. */
export function weatherKey(code: number): TranslationKey {
  return weatherLook(code).key;
}
