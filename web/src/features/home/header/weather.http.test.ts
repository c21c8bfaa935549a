// @vitest-environment node
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fetchWeather } from "./weather";

// A local stand-in for the forecast service, spoken to over real HTTP.
let server: Server;
let base = "";
const seen: string[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    seen.push(req.url ?? "");
    const url = new URL(req.url ?? "/", "http://x");
    if (url.pathname !== "/v1/forecast") {
      res.writeHead(404).end();
      return;
    }
    const lat = Number(url.searchParams.get("latitude"));
    res.writeHead(200, { "content-type": "application/json" });
    res.end(
      JSON.stringify({
        current: { temperature_2m: lat > 0 ? -0.5 : 12.4, weather_code: lat > 0 ? 71 : 3, is_day: 1 },
      }),
    );
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

describe("weather over HTTP", () => {
  it("fetches and reads the current weather for the location", async () => {
    const t = (key: string) => key;
    const mumbai = await fetchWeather({ lat: 19.08, lng: 72.88, city: "Mumbai" }, "Mumbai", t, fetch, base);
    expect(mumbai).toEqual({
      temp: 0,
      icon: "🌨️",
      code: 71,
      city: "Mumbai",
      description: "weather_light_snow",
    });
    const sydney = await fetchWeather({ lat: -33.87, lng: 151.21, city: "Sydney" }, "Sydney", t, fetch, base);
    expect(sydney).toMatchObject({ temp: 12, code: 3 });
    expect(seen[0]).toBe(
      "/v1/forecast?latitude=19.08&longitude=72.88&current=temperature_2m,weather_code,is_day&timezone=auto",
    );
  });

  it("falls back when the service is not there", async () => {
    const record = await fetchWeather({ lat: 1, lng: 1, city: "X" }, "X", (k) => k, fetch, `${base}/missing`);
    expect(record).toEqual({ temp: 0, icon: "🌡️", code: 0, city: "X", description: "--" });
  });
});
