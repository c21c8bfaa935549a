// The country map, the city drawer and the home header in Chromium. A small page that mounts
// them alone is built for the run with the generated geography files as its public folder;
// the weather service is a local stand-in.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { artifactPath, buildTestPage, launchBrowser, serveStatic, webRoot, type Running } from "./harness";

const src = (path: string) => JSON.stringify(join(webRoot, "src", path));

const ENTRY = `
import { useState } from "react";
import { createRoot } from "react-dom/client";
import CountryMap from ${src("features/country-map/CountryMap.tsx")};
import CityDrawer from ${src("features/customers/drawer/CityDrawer.tsx")};
import HomeHeader from ${src("features/home/header/HomeHeader.tsx")};
import { useWeatherClock } from ${src("features/home/header/useWeatherClock.ts")};
import { echarts } from ${src("features/country-map/echarts.ts")};
import { setLanguage } from ${src("shared/i18n/index.ts")};

const q = new URLSearchParams(location.search);
const cities = JSON.parse(q.get("cities") ?? "[]");
window.__clicked = [];
window.__setLanguage = setLanguage;
window.__map = () => {
  const el = document.querySelector(".country-map-chart");
  const chart = el && echarts.getInstanceByDom(el);
  if (!chart) return null;
  const option = chart.getOption();
  const geo = option.geo?.[0];
  if (!geo) return null;
  const regions = echarts.getMap(geo.map).geoJSON.features.map((f) => f.properties.name);
  const series = option.series ?? [];
  return {
    regions,
    labels: Object.fromEntries(regions.map((name) => [name, geo.label.formatter({ name })])),
    highlighted: (geo.regions ?? []).filter((r) => r.itemStyle).map((r) => r.name),
    markers: series.map((s) => (s.data ?? []).map((d) => d.name)),
    pixel: (lng, lat) => chart.convertToPixel({ geoIndex: 0 }, [lng, lat]),
  };
};
window.__pixel = (lng, lat) => {
  const chart = echarts.getInstanceByDom(document.querySelector(".country-map-chart"));
  const rect = chart.getDom().getBoundingClientRect();
  const [x, y] = chart.convertToPixel({ geoIndex: 0 }, [lng, lat]);
  return [x + rect.left, y + rect.top];
};

function App() {
  const [city, setCity] = useState(null);
  const { weather, time } = useWeatherClock();
  return (
    <>
      {q.get("header") ? <HomeHeader weather={weather} time={time} /> : null}
      <CountryMap
        countryName={q.get("name") ?? ""}
        iso2={q.get("iso2") ?? ""}
        cityData={cities}
        onCityClick={(c) => { window.__clicked.push(c.cityName); setCity(c); }}
        onBack={() => {}}
      />
      <CityDrawer city={city} onClose={() => setCity(null)} onCustomerClick={() => {}} />
    </>
  );
}

setLanguage(q.get("lang") ?? "en").then(() => createRoot(document.getElementById("root")).render(<App />));
`;

let site: Running;
let browser: Browser;
let weather: Server;

beforeAll(async () => {
  weather = createServer((req, res) => {
    const url = new URL(req.url ?? "/", "http://x");
    res.writeHead(url.pathname === "/v1/forecast" ? 200 : 404, {
      "content-type": "application/json",
      "access-control-allow-origin": "*",
    });
    res.end(JSON.stringify({ current: { temperature_2m: -0.6, weather_code: 2, is_day: 1 } }));
  });
  await new Promise<void>((ok) => weather.listen(0, "127.0.0.1", ok));
  const weatherBase = `http://127.0.0.1:${(weather.address() as AddressInfo).port}`;

  const pageDist = await buildTestPage({
    name: "geo-e2e",
    entry: ENTRY,
    publicDir: join(webRoot, "public"),
    define: { "import.meta.env.VITE_TESSAM_WEATHER_URL": JSON.stringify(weatherBase) },
  });
  site = await serveStatic(pageDist);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
  await new Promise<void>((ok) => (weather ? weather.close(() => ok()) : ok()));
});

interface MapState {
  regions: string[];
  labels: Record<string, string>;
  highlighted: string[];
  markers: string[][];
}

const mapState = (page: Page) =>
  page.evaluate(() => {
    const state = (window as unknown as { __map: () => (MapState & { pixel?: unknown }) | null }).__map();
    if (!state) return null;
    delete state.pixel;
    return state;
  });

async function openMap(query: Record<string, string>, cities: unknown[] = []) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const params = new URLSearchParams({ ...query, cities: JSON.stringify(cities) });
  await page.goto(`${site.url}/?${params}`);
  return { page, errors };
}

async function drawnMap(page: Page): Promise<MapState> {
  await expect.poll(() => page.locator(".country-map-title").count(), { timeout: 30_000 }).toBe(1);
  await expect
    .poll(async () => (await mapState(page))?.regions.length ?? 0, { timeout: 30_000 })
    .toBeGreaterThan(0);
  return (await mapState(page))!;
}

const city = (cityName: string, lng: number, lat: number, count: number) => ({
  cityName,
  lat,
  lng,
  customerType: "potential",
  count,
  customers: [
    { id: "1", anonymousName: "Acme buyer", customerType: "key", lastMessage: "", lastMessageTime: "" },
  ],
});

describe("country map", () => {
  test("the United States without Alaska and Hawaii, and no marker west of -130", async () => {
    const { page, errors } = await openMap({ iso2: "US", name: "United States" }, [
      city("Denver", -104.99, 39.74, 30),
      city("Anchorage", -149.9, 61.22, 5),
    ]);
    const map = await drawnMap(page);
    expect(map.regions).toContain("Texas");
    expect(map.regions).not.toContain("Alaska");
    expect(map.regions).not.toContain("Hawaii");
    expect(map.labels.NewYork).toBe("New York"); // the spaced English name, not the key
    expect(map.markers).toEqual([["Denver"], ["Denver"]]);
    await expect.poll(() => page.locator(".country-map-subtitle").textContent()).toContain("2");
    await page.screenshot({ path: artifactPath("geo-map-us.png") });
    expect(errors).toEqual([]);
    await page.close();
  });

  test("Kiribati as one region labelled KI", async () => {
    const { page } = await openMap({ iso2: "KI", name: "Kiribati" });
    const map = await drawnMap(page);
    expect(map.regions).toEqual(["KI"]);
    expect(map.labels.KI).toBe("KI");
    expect(await page.locator(".country-map-empty").count()).toBe(1);
    await page.screenshot({ path: artifactPath("geo-map-ki.png") });
    await page.close();
  });

  test.each([
    ["zh", "北京", "中国"],
    ["en", "Beijing", "China"],
  ])("China in %s labels Beijing %s and highlights Hong Kong and Macao", async (lang, beijing, name) => {
    const { page } = await openMap({ iso2: "CN", name, lang });
    const map = await drawnMap(page);
    expect(map.regions).toHaveLength(34);
    expect(map.labels["北京市"]).toBe(beijing);
    expect(map.highlighted).toEqual(["香港特别行政区", "澳门特别行政区"]);
    await page.screenshot({ path: artifactPath(`geo-map-cn-${lang}.png`) });
    await page.close();
  });

  test("follows a language change without loading the map again", async () => {
    const { page } = await openMap({ iso2: "CN", name: "中国", lang: "zh" });
    expect((await drawnMap(page)).labels["北京市"]).toBe("北京");
    const requests: string[] = [];
    page.on("request", (r) => requests.push(r.url()));
    await page.evaluate(() =>
      (window as unknown as { __setLanguage: (l: string) => Promise<void> }).__setLanguage("en"),
    );
    await expect.poll(async () => (await mapState(page))?.labels["北京市"]).toBe("Beijing");
    expect(requests.filter((u) => u.includes("100000_full"))).toEqual([]);
    await page.close();
  });

  test("an empty code ends in the not-available text with the country's name", async () => {
    const { page } = await openMap({ iso2: "", name: "Atlantis" });
    await expect
      .poll(() => page.locator(".country-map-error").textContent(), { timeout: 30_000 })
      .toContain("Atlantis");
    expect(await page.locator(".country-map-error").textContent()).toContain("not available");
    await page.screenshot({ path: artifactPath("geo-map-empty-code.png") });
    await page.close();
  });

  test("clicking a marker opens the drawer with that city's customers", async () => {
    const { page } = await openMap({ iso2: "FR", name: "France" }, [city("Lyon", 4.84, 45.76, 12)]);
    await drawnMap(page);
    // Markers enter with a short animation; click once it has settled.
    await expect
      .poll(
        async () => {
          const [x, y] = await page.evaluate(() =>
            (window as unknown as { __pixel: (a: number, b: number) => number[] }).__pixel(4.84, 45.76),
          );
          await page.mouse.click(x, y);
          return page.locator(".city-drawer").count();
        },
        { timeout: 20_000 },
      )
      .toBe(1);
    expect(await page.locator(".city-drawer__title").textContent()).toContain("Lyon");
    expect(await page.locator(".city-drawer__customer-name").textContent()).toBe("Acme buyer");
    await page.screenshot({ path: artifactPath("geo-map-drawer.png") });
    await page.close();
  });
});

describe("home header", () => {
  test("shows the stand-in service's weather, rounded half up, and a ticking clock", async () => {
    const { page } = await openMap({ iso2: "KI", name: "Kiribati", header: "1" });
    await expect
      .poll(() => page.locator(".globe-screensaver__weather-temp").textContent(), { timeout: 20_000 })
      .toBe("-1°C");
    expect(await page.locator(".globe-screensaver__weather-icon").textContent()).toBe("⛅");
    expect(await page.locator(".globe-screensaver__weather-desc").textContent()).toBe("Partly Cloudy");
    const first = await page.locator(".globe-screensaver__clock-ss").textContent();
    await expect
      .poll(() => page.locator(".globe-screensaver__clock-ss").textContent(), { timeout: 5_000 })
      .not.toBe(first);
    await page.close();
  });
});
