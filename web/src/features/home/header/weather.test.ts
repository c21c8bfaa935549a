import { describe, expect, it } from "vitest";
import { cityLabelKey, grantedPosition, locationForTimeZone } from "./location";
import { dateOf, timeInfo } from "./timeInfo";
import {
  fallbackWeather,
  fetchWeather,
  roundHalfUp,
  weatherAddress,
  weatherFromAnswer,
  weatherServiceBase,
} from "./weather";
import { weatherKey, weatherLook } from "./weatherCodes";

const t = (key: string) => `<${key}>`;

describe("weather codes", () => {
  it.each([
    [0, "weather_clear", "☀️"],
    [1, "weather_clear", "🌤️"],
    [2, "weather_partly_cloudy", "⛅"],
    [48, "weather_freezing_fog", "🌫️"],
    [55, "weather_drizzle", "🌦️"],
    [75, "weather_heavy_snow", "❄️"],
    [82, "weather_heavy_showers", "⛈️"],
    [99, "weather_hail", "🌩️"],
    [57, "weather_clear", "🌡️"],
    [-1, "weather_clear", "🌡️"],
  ])("code %i is %s %s", (code, key, icon) => {
    expect(weatherLook(code)).toEqual({ key, icon });
    expect(weatherKey(code)).toBe(key);
  });
});

describe("temperature rounding", () => {
  it.each([
    [-0.5, 0],
    [-0.6, -1],
    [0.5, 1],
    [21.49, 21],
    [-10.5, -10],
    [0, 0],
  ])("%f °C shows as %i", (value, shown) => expect(roundHalfUp(value)).toBe(shown));
});

describe("the clock", () => {
  const weekDay = (d: Date) => `day${d.getDay()}`;
  it.each([
    [5, 59, 59, false],
    [6, 0, 0, true],
    [17, 59, 59, true],
    [18, 0, 0, false],
    [0, 0, 0, false],
  ])("%i:%i:%i is day: %s", (h, m, s, isDay) => {
    expect(timeInfo(new Date(2026, 0, 5, h, m, s), 1, 2, weekDay).isDay).toBe(isDay);
  });

  it("formats the local date and time with leading zeros", () => {
    const info = timeInfo(new Date(2026, 2, 7, 9, 5, 3), 19.08, 72.88, weekDay);
    expect(info).toEqual({
      dateStr: "2026/03/07",
      timeStr: "09:05:03",
      weekDay: "day6",
      isDay: true,
      userLat: 19.08,
      userLng: 72.88,
    });
    expect(dateOf(info.dateStr)?.getDay()).toBe(6);
    expect(dateOf("7 March")).toBeNull();
  });
});

describe("location", () => {
  it.each([
    ["Asia/Kolkata", { lat: 19.08, lng: 72.88, city: "Mumbai" }],
    ["America/Sao_Paulo", { lat: -23.55, lng: -46.63, city: "São Paulo" }],
    ["Africa/Lagos", { lat: 30, lng: 105, city: "weather_unknown_city" }],
    [null, { lat: 30, lng: 105, city: "weather_unknown_city" }],
  ])("time zone %s", (zone, location) => expect(locationForTimeZone(zone)).toEqual(location));

  it.each([
    ["weather_unknown_city", "weather_unknown_city"],
    ["weather_current_location", "weather_current_location"],
    ["Mumbai", null],
    // Only the two place labels are looked up; other weather texts sharing the prefix are not.
    ["weather_clear", null],
  ])("city %s is labelled by key %s", (city, key) => expect(cityLabelKey(city)).toBe(key));

  const navigatorWith = (state: string, position?: { latitude: number; longitude: number }) => {
    const asked: unknown[] = [];
    const nav = {
      permissions: { query: async () => ({ state }) },
      geolocation: {
        getCurrentPosition: (ok: (p: unknown) => void, fail: () => void, options: unknown) => {
          asked.push(options);
          if (position) ok({ coords: position });
          else fail();
        },
      },
    } as unknown as Navigator;
    return { nav, asked };
  };

  it("uses the position only when geolocation is already granted", async () => {
    const granted = navigatorWith("granted", { latitude: 48.1, longitude: 11.6 });
    expect(await grantedPosition(granted.nav)).toEqual({
      lat: 48.1,
      lng: 11.6,
      city: "weather_current_location",
    });
    expect(granted.asked).toEqual([{ timeout: 3000, maximumAge: 600000 }]);
    for (const state of ["prompt", "denied"]) {
      const other = navigatorWith(state, { latitude: 1, longitude: 1 });
      expect(await grantedPosition(other.nav)).toBeNull();
      expect(other.asked).toEqual([]);
    }
    expect(await grantedPosition(navigatorWith("granted").nav)).toBeNull();
    expect(await grantedPosition({} as Navigator)).toBeNull();
    const throwing = {
      permissions: { query: () => Promise.reject(new Error("no")) },
      geolocation: {},
    } as unknown as Navigator;
    expect(await grantedPosition(throwing)).toBeNull();
  });
});

describe("weather request", () => {
  it("asks for the current weather at the location", () => {
    expect(weatherAddress("https://api.open-meteo.com", { lat: 19.08, lng: 72.88 })).toBe(
      "https://api.open-meteo.com/v1/forecast?latitude=19.08&longitude=72.88&current=temperature_2m,weather_code,is_day&timezone=auto",
    );
    expect(weatherServiceBase("http://127.0.0.1:9000/")).toBe("http://127.0.0.1:9000");
    expect(weatherServiceBase(undefined)).toBe("https://api.open-meteo.com");
  });

  it.each([
    [
      { current: { temperature_2m: -0.6, weather_code: 2 } },
      { temp: -1, icon: "⛅", code: 2, description: "<weather_partly_cloudy>" },
    ],
    [
      { current: { temperature_2m: 30.5, weather_code: 57 } },
      { temp: 31, icon: "🌡️", code: 57, description: "<weather_clear>" },
    ],
    [{ current: {} }, { temp: 0, icon: "☀️", code: 0, description: "<weather_clear>" }],
    [{}, { temp: 0, icon: "☀️", code: 0, description: "<weather_clear>" }],
  ])("reads %j", (answer, record) => {
    expect(weatherFromAnswer(answer, "Mumbai", t)).toEqual({ ...record, city: "Mumbai" });
  });

  it("falls back on a bad status or a failed request", async () => {
    const location = { lat: 1, lng: 2, city: "X" };
    const status = async () => new Response("down", { status: 503 });
    const offline = async () => Promise.reject(new TypeError("offline"));
    expect(await fetchWeather(location, "X", t, status, "http://w.test")).toEqual(fallbackWeather("X"));
    expect(await fetchWeather(location, "X", t, offline, "http://w.test")).toEqual({
      temp: 0,
      icon: "🌡️",
      code: 0,
      city: "X",
      description: "--",
    });
  });
});
