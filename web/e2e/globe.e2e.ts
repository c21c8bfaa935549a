// The home view with its globe in Chromium (software WebGL). A small page that mounts the home
// view alone is built for the run, so the globe is checked without the rest of the frame.
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import {
  artifactPath,
  buildTestPage,
  launchBrowser,
  litShare,
  serveStatic,
  webRoot,
  type Running,
} from "./harness";

const ENTRY = `
import { createRoot } from "react-dom/client";
import { QueryClientProvider } from "@tanstack/react-query";
import HomeView from ${JSON.stringify(join(webRoot, "src", "features", "home", "HomeView.tsx"))};
import { createQueryClient } from ${JSON.stringify(join(webRoot, "src", "shared", "gateway", "query.ts"))};
const q = new URLSearchParams(location.search);
const calls = [];
window.__calls = calls;
const record = (name) => (...args) => calls.push([name, ...args]);
const root = createRoot(document.getElementById("root"));
window.__unmount = () => root.unmount();
root.render(
  <QueryClientProvider client={createQueryClient()}>
  <div style={{ width: "100vw", height: "100vh" }}>
    <HomeView
      hotspots={[]}
      isDay={q.get("day") !== "0"}
      userLat={30}
      userLng={105}
      weatherCode={0}
      localHour={12}
      onCountryClick={record("country")}
      authed={q.get("authed") === "1"}
      onSpeak={record("speak")}
      onLogin={record("login")}
      onIdleChange={record("idle")}
      userRole="buyer"
      onRolePanelClick={record("role")}
      onAIPanelClick={record("ai")}
    />
  </div>
  </QueryClientProvider>,
);
`;

let site: Running;
let browser: Browser;

beforeAll(async () => {
  const pageDist = await buildTestPage({ name: "globe-e2e", entry: ENTRY });
  site = await serveStatic(pageDist);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

interface GlobeState {
  zoom: string;
  hovered: string | null;
  outlines: number;
  builtLabels: number;
  visibleLabels: number;
  frames: number;
  camera: [number, number, number];
}

const globeState = (page: Page) =>
  page.evaluate(
    () =>
      (window as unknown as { __TESSAM_GLOBE__?: { inspect(): GlobeState } }).__TESSAM_GLOBE__?.inspect() ??
      null,
  );
const calls = (page: Page) => page.evaluate(() => (window as unknown as { __calls: unknown[][] }).__calls);

async function openHome(query: string, reducedMotion: "reduce" | "no-preference" = "reduce") {
  const page = await browser.newPage({ viewport: { width: 800, height: 500 } });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.emulateMedia({ reducedMotion });
  await page.goto(`${site.url}/?${query}`);
  await expect.poll(async () => (await globeState(page))?.outlines ?? 0, { timeout: 60_000 }).toBe(176);
  await expect
    .poll(async () => (await globeState(page))?.frames ?? 0, { timeout: 60_000 })
    .toBeGreaterThan(5);
  return { page, errors };
}

describe("home view with the globe", () => {
  test("renders the lit Earth with borders and labels, and the teaching layer for a first visit", async () => {
    const { page, errors } = await openHome("authed=0&day=0");
    const state = await globeState(page);
    expect(state?.visibleLabels).toBeGreaterThan(5);
    expect(state?.zoom).toBe("far");
    expect(state?.builtLabels).toBe(29);
    // The Earth fills the middle of the window; the corners are space.
    expect(await litShare(page, ".globe-3d canvas", { x: 360, y: 210, w: 80, h: 80 })).toBeGreaterThan(0.9);
    expect(await litShare(page, ".globe-3d canvas", { x: 0, y: 0, w: 40, h: 40 })).toBeLessThan(0.1);
    await expect.poll(() => page.locator(".home-teaching").count()).toBe(1);
    await expect.poll(() => page.locator(".globe-heat-legend").count()).toBe(1);
    await page.screenshot({ path: artifactPath("globe-home.png") });

    // Reduced motion: the camera stays put; without the preference the globe turns, followed live.
    const still = (await globeState(page))!;
    await expect
      .poll(async () => (await globeState(page))!.frames, { timeout: 30_000 })
      .toBeGreaterThan(still.frames + 3);
    expect((await globeState(page))!.camera).toEqual(still.camera);
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await expect
      .poll(async () => (await globeState(page))!.camera[0], { timeout: 30_000 })
      .not.toBeCloseTo(still.camera[0], 3);

    // Crossing 767 px moves the camera out to the narrow layout's distance and back.
    const distance = async () => Math.hypot(...(await globeState(page))!.camera);
    await page.setViewportSize({ width: 700, height: 500 });
    await expect.poll(distance, { timeout: 30_000 }).toBeCloseTo(Math.hypot(0.3, 0.5, 1) * 660, 0);
    await page.setViewportSize({ width: 800, height: 500 });
    await expect.poll(distance, { timeout: 30_000 }).toBeCloseTo(Math.hypot(0.3, 0.5, 1) * 350, 0);
    expect(errors).toEqual([]);
    await page.close();
  }, 180_000);

  test("zooming in builds every label, a click reports the hovered country, a drag only rotates, speaking hands over", async () => {
    const { page } = await openHome("authed=1");
    const countryClicks = async () => (await calls(page)).filter((c) => c[0] === "country");
    await page.mouse.move(400, 250);
    for (let i = 0; i < 12; i++) await page.mouse.wheel(0, -400);
    await expect.poll(async () => (await globeState(page))?.zoom, { timeout: 60_000 }).toBe("near");
    // Close up every row is built, the second China label among them; the start view looks at the
    // Caribbean, where a few of them show.
    await expect.poll(async () => (await globeState(page))?.builtLabels, { timeout: 60_000 }).toBe(174);
    await expect
      .poll(async () => (await globeState(page))?.visibleLabels ?? 0, { timeout: 60_000 })
      .toBeGreaterThan(0);
    await page.screenshot({ path: artifactPath("globe-near.png") });

    await expect
      .poll(async () => (await globeState(page))?.hovered ?? null, { timeout: 30_000 })
      .not.toBeNull();
    // A press and release within 5 px is a click on the hovered country.
    await page.mouse.down();
    await page.mouse.move(403, 254);
    await page.mouse.up();
    await expect.poll(async () => (await countryClicks()).length, { timeout: 30_000 }).toBe(1);
    const [, name, iso2] = (await countryClicks())[0] as [string, string, string];
    expect(name).not.toBe("");
    expect(iso2).toMatch(/^([A-Z]{2})?$/);
    // A longer drag rotates and reports nothing.
    await page.mouse.down();
    await page.mouse.move(500, 270, { steps: 4 });
    await page.mouse.up();
    expect(await countryClicks()).toHaveLength(1);

    await page.locator(".home-request__input").fill("  I want to buy 1000 laptops ");
    await page.locator(".home-request__input").press("Enter");
    await expect.poll(() => calls(page)).toContainEqual(["speak", "I want to buy 1000 laptops"]);

    // Leaving home tears the globe down: canvas gone, cursor back to default, no frames any more.
    await page.mouse.move(400, 250);
    await expect
      .poll(() => page.evaluate(() => document.body.style.cursor), { timeout: 30_000 })
      .toBe("pointer");
    await page.evaluate(() => (window as unknown as { __unmount(): void }).__unmount());
    expect(await globeState(page)).toBeNull();
    expect(await page.locator("canvas").count()).toBe(0);
    expect(await page.evaluate(() => document.body.style.cursor)).toBe("default");
    await page.close();
  }, 300_000);

  test("the mounted globe picks the country whose outline holds the point", async () => {
    const { page, errors } = await openHome("authed=1");
    const pick = (lat: number, lng: number) =>
      page.evaluate(
        ([la, ln]) =>
          (
            window as unknown as {
              __TESSAM_GLOBE__: { countryAt(lat: number, lng: number): { iso2: string } | null };
            }
          ).__TESSAM_GLOBE__.countryAt(la, ln)?.iso2 ?? null,
        [lat, lng] as const,
      );
    const places: [string, number, number, string][] = [
      ["Moscow", 55.75, 37.62, "RU"],
      ["St Petersburg", 59.94, 30.32, "RU"],
      ["Vladivostok", 43.12, 131.89, "RU"],
      ["Singapore", 1.35, 103.82, "SG"],
      ["Valletta", 35.9, 14.51, "MT"],
      ["Malé", 4.18, 73.51, "MV"],
      ["Kiritimati", 1.87, -157.4, "KI"],
      ["Lakeba", -18.2, -178.8, "FJ"],
    ];
    const got: string[] = [];
    for (const [place, lat, lng] of places) got.push(`${place} ${await pick(lat, lng)}`);
    expect(got).toEqual(places.map(([place, , , iso2]) => `${place} ${iso2}`));
    expect(errors).toEqual([]);
    await page.close();
  }, 120_000);
});
