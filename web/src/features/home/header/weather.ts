import type { Translate } from "../../../shared/i18n";
import type { UserLocation } from "./location";
import { UNKNOWN_WEATHER, weatherLook } from "./weatherCodes";

export interface WeatherRecord {
  temp: number;
  icon: string;
  code: number;
  city: string;
  description: string;
}

const env = import.meta.env as Record<string, string | undefined>;

/** The forecast service's origin: a build setting, the public Open-Meteo service by default. */
export function weatherServiceBase(setting = env.VITE_TESSAM_WEATHER_URL): string {
  return (setting && setting.trim() ? setting.trim() : "https://api.open-meteo.com").replace(/\/+$/, "");
}

/** Rounds half up, so -0.5 °C shows as 0 and -0.6 °C as -1. */
export function roundHalfUp(value: number): number {
  const r = Math.floor(value + 0.5);
  return Object.is(r, -0) ? 0 : r;
}

export function weatherAddress(base: string, location: Pick<UserLocation, "lat" | "lng">): string {
  return (
    `${base}/v1/forecast?latitude=${location.lat}&longitude=${location.lng}` +
    "&current=temperature_2m,weather_code,is_day&timezone=auto"
  );
}

/** The record a forecast answer gives; absent values count as 0. */
export function weatherFromAnswer(answer: unknown, city: string, t: Translate): WeatherRecord {
  const current = (answer as { current?: Record<string, unknown> } | null)?.current ?? {};
  const code = typeof current.weather_code === "number" ? current.weather_code : 0;
  const temperature = typeof current.temperature_2m === "number" ? current.temperature_2m : 0;
  const look = weatherLook(code);
  return { temp: roundHalfUp(temperature), icon: look.icon, code, city, description: t(look.key) };
}

/** What the header shows when the weather cannot be had. */
export function fallbackWeather(city: string): WeatherRecord {
  return { temp: 0, icon: UNKNOWN_WEATHER.icon, code: 0, city, description: "--" };
}

export async function fetchWeather(
  location: UserLocation,
  city: string,
  t: Translate,
  fetchFn: (address: string) => Promise<Response> = (a) => fetch(a),
  base = weatherServiceBase(),
): Promise<WeatherRecord> {
  try {
    const response = await fetchFn(weatherAddress(base, location));
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    return weatherFromAnswer(await response.json(), city, t);
  } catch {
    return fallbackWeather(city);
  }
}
