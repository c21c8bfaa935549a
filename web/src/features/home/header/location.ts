import type { TranslationKey } from "../../../shared/i18n";

export interface UserLocation {
  lat: number;
  lng: number;
  /** An English city name, or a translation key for the two labels that are not places. */
  city: string;
}

const TIME_ZONES: Readonly<Record<string, [number, number, string]>> = {
  "Asia/Shanghai": [31.23, 121.47, "Shanghai"],
  "Asia/Beijing": [39.9, 116.4, "Beijing"],
  "Asia/Hong_Kong": [22.32, 114.17, "Hong Kong"],
  "Asia/Taipei": [25.03, 121.57, "Taipei"],
  "Asia/Tokyo": [35.68, 139.65, "Tokyo"],
  "Asia/Seoul": [37.57, 126.98, "Seoul"],
  "Asia/Singapore": [1.35, 103.82, "Singapore"],
  "Asia/Bangkok": [13.76, 100.5, "Bangkok"],
  "Asia/Kuala_Lumpur": [3.14, 101.69, "Kuala Lumpur"],
  "Asia/Jakarta": [-6.21, 106.85, "Jakarta"],
  "Asia/Manila": [14.6, 120.98, "Manila"],
  "Asia/Ho_Chi_Minh": [10.82, 106.63, "Ho Chi Minh"],
  "Asia/Kolkata": [19.08, 72.88, "Mumbai"],
  "Asia/Dubai": [25.2, 55.27, "Dubai"],
  "Europe/London": [51.51, -0.13, "London"],
  "Europe/Paris": [48.86, 2.35, "Paris"],
  "Europe/Berlin": [52.52, 13.41, "Berlin"],
  "Europe/Moscow": [55.76, 37.62, "Moscow"],
  "America/New_York": [40.71, -74.01, "New York"],
  "America/Los_Angeles": [34.05, -118.24, "Los Angeles"],
  "America/Chicago": [41.88, -87.63, "Chicago"],
  "America/Toronto": [43.65, -79.38, "Toronto"],
  "America/Sao_Paulo": [-23.55, -46.63, "São Paulo"],
  "Australia/Sydney": [-33.87, 151.21, "Sydney"],
};

export const UNKNOWN_CITY_KEY = "weather_unknown_city" satisfies TranslationKey;
export const CURRENT_LOCATION_KEY = "weather_current_location" satisfies TranslationKey;

/** The label key a location's city stands for, or null when it is a place's own name. */
export function cityLabelKey(city: string): TranslationKey | null {
  return city === UNKNOWN_CITY_KEY || city === CURRENT_LOCATION_KEY ? city : null;
}

/** The system time zone, or null when the platform will not say. */
export function systemTimeZone(): string | null {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone ?? null;
  } catch {
    return null;
  }
}

/** Where the user probably is, by time zone alone; the middle of China when unknown. */
export function locationForTimeZone(zone: string | null): UserLocation {
  const row = zone && Object.prototype.hasOwnProperty.call(TIME_ZONES, zone) ? TIME_ZONES[zone] : null;
  return row ? { lat: row[0], lng: row[1], city: row[2] } : { lat: 30, lng: 105, city: UNKNOWN_CITY_KEY };
}

type GeoNavigator = Pick<Navigator, "permissions" | "geolocation">;

/**
 * The current position, only when geolocation is already granted: the user is never asked.
 * Anything else (no permission API, denied, prompt, failure, time-out) gives null.
 */
export async function grantedPosition(
  nav: Partial<GeoNavigator> | undefined = globalThis.navigator,
): Promise<UserLocation | null> {
  try {
    if (!nav?.permissions?.query || !nav.geolocation) return null;
    const status = await nav.permissions.query({ name: "geolocation" as PermissionName });
    if (status.state !== "granted") return null;
    const geolocation = nav.geolocation;
    return await new Promise((resolve) =>
      geolocation.getCurrentPosition(
        (p) => resolve({ lat: p.coords.latitude, lng: p.coords.longitude, city: CURRENT_LOCATION_KEY }),
        () => resolve(null),
        { timeout: 3000, maximumAge: 600_000 },
      ),
    );
  } catch {
    return null;
  }
}
