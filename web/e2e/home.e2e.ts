/// <reference lib="dom" />
// The home screen through the whole built interface in Chromium (software WebGL), against the
// reference gateway: the globe drawn inside the frame, a click on a country opening its map, and a
// spoken request handing over to the purchase view for a buyer and for a guest.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { PICK_RADIUS, placeLatLng } from "../src/features/home/globe/placement";
import { artifactPath, litShare, setUpInterfaceAndGateway, type Profile } from "./harness";

const e2e = setUpInterfaceAndGateway();

interface GlobeState {
  hovered: string | null;
  outlines: number;
  visibleLabels: number;
  frames: number;
  camera: [number, number, number];
}

/** An English profile past the picker, pointed at the test gateway; reduced motion keeps the globe still. */
async function openHome(seed: { token?: string; role?: string } = {}): Promise<Profile> {
  const opened = await e2e.openProfile({
    viewport: { width: 1280, height: 800 },
    lang: "en",
    reducedMotion: true,
    ...seed,
  });
  await opened.page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  return opened;
}

const globeState = (page: Page) =>
  page.evaluate(
    () =>
      (window as unknown as { __TESSAM_GLOBE__?: { inspect(): GlobeState } }).__TESSAM_GLOBE__?.inspect() ??
      null,
  );

/** Waits until the globe has its country outlines and has drawn a few frames with them. */
async function globeReady(page: Page): Promise<GlobeState> {
  await expect
    .poll(async () => (await globeState(page))?.outlines ?? 0, { timeout: 60_000 })
    .toBeGreaterThan(150);
  const first = (await globeState(page))!.frames;
  await expect
    .poll(async () => (await globeState(page))?.frames ?? 0, { timeout: 60_000 })
    .toBeGreaterThan(first + 3);
  return (await globeState(page))!;
}

/**
 * Where a point on the globe shows on the page: the camera sits at `camera`, looks at the centre
 * with +y up and a 45° vertical field of view over the canvas box. Null when it faces away.
 */
function screenPoint(
  lat: number,
  lng: number,
  camera: [number, number, number],
  canvas: { x: number; y: number; width: number; height: number },
): { x: number; y: number } | null {
  const p = placeLatLng(lat, lng, PICK_RADIUS, { x: 0, y: 0, z: 0 });
  const [cx, cy, cz] = camera;
  const len = Math.hypot(cx, cy, cz);
  const f = [-cx / len, -cy / len, -cz / len];
  // right = forward × up(0, 1, 0), normalised; true up = right × forward.
  const rl = Math.hypot(f[2], f[0]);
  const r = [-f[2] / rl, 0, f[0] / rl];
  const u = [r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]];
  const v = [p.x - cx, p.y - cy, p.z - cz];
  const dot = (a: number[], b: number[]) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // The near side of the globe only: the point must be closer than the tangent distance.
  const depth = dot(v, f);
  if (Math.hypot(...v) > Math.sqrt(len * len - PICK_RADIUS * PICK_RADIUS)) return null;
  const t = Math.tan((45 / 2) * (Math.PI / 180));
  const ndcX = dot(v, r) / (depth * t * (canvas.width / canvas.height));
  const ndcY = dot(v, u) / (depth * t);
  return { x: canvas.x + ((ndcX + 1) / 2) * canvas.width, y: canvas.y + ((1 - ndcY) / 2) * canvas.height };
}

const registerBuyer = () =>
  e2e.signUp({
    email: "buyer.home@harbourgoods.example",
    password: "correct-horse-9",
    role: "buyer",
    company_name: "Harbour Goods",
    contact_name: "Lena Ortiz",
    contact_phone: "+34 91 123 4567",
  });

const currentView = (page: Page) =>
  page.locator("[data-view]:not([data-view-leaving])").getAttribute("data-view");

describe("home screen in the frame", () => {
  test("draws the globe with borders and labels, and a click on a country opens its map", async () => {
    const { page, pageErrors, consoleLines } = await openHome();
    const globe = "[data-view='home'] .globe-3d canvas";
    await page.locator(globe).waitFor();
    const state = await globeReady(page);
    expect(state.visibleLabels).toBeGreaterThan(5);
    const box = (await page.locator(globe).boundingBox())!;
    // The Earth fills the middle of the view; a corner is space.
    const mid = { x: box.width / 2 - 60, y: box.height / 2 - 60, w: 120, h: 120 };
    expect(await litShare(page, globe, mid)).toBeGreaterThan(0.9);
    expect(await litShare(page, globe, { x: 0, y: box.height - 40, w: 40, h: 40 })).toBeLessThan(0.1);
    await page.screenshot({ path: artifactPath("home-frame.png") });

    // The United States' pick point, seen from where the still camera is.
    const target = screenPoint(39, -97, state.camera, box);
    expect(target).not.toBeNull();
    await page.mouse.move(target!.x, target!.y);
    await expect
      .poll(async () => (await globeState(page))?.hovered, { timeout: 30_000 })
      .toBe("United States of America");
    await page.mouse.down();
    await page.mouse.up();

    await expect.poll(() => currentView(page), { timeout: 30_000 }).toBe("country-map");
    await expect.poll(() => page.locator(".country-map-title").textContent()).toContain("United States");
    // The map is drawn, not left loading or failed: the chart's canvas has the country on it.
    await expect
      .poll(() => consoleLines.some((l) => l.startsWith("setOption done")), { timeout: 60_000 })
      .toBe(true);
    expect(await page.locator(".country-map-error").count()).toBe(0);
    const chart = "[data-view='country-map'] .country-map-chart canvas";
    const chartBox = (await page.locator(chart).first().boundingBox())!;
    await expect
      .poll(
        () =>
          litShare(page, chart, {
            x: chartBox.width / 2 - 100,
            y: chartBox.height / 2 - 100,
            w: 200,
            h: 200,
          }),
        { timeout: 30_000 },
      )
      .toBeGreaterThan(0.3);
    // The map's legend stays clear of the frame's language button.
    const legend = (await page.locator(".country-map-legend").boundingBox())!;
    const language = (await page.getByRole("button", { name: "Language" }).boundingBox())!;
    const apart =
      legend.x + legend.width <= language.x ||
      language.x + language.width <= legend.x ||
      legend.y + legend.height <= language.y ||
      language.y + language.height <= legend.y;
    expect(apart, JSON.stringify({ legend, language })).toBe(true);
    // Leaving home took the globe down with it.
    expect(await globeState(page)).toBeNull();
    await page.screenshot({ path: artifactPath("home-country-map.png") });
    expect(pageErrors).toEqual([]);
  }, 240_000);

  test.each([
    { who: "a signed-in buyer", signedIn: true },
    { who: "a guest (quick request)", signedIn: false },
  ])(
    "a request spoken by $who opens the purchase view",
    async ({ signedIn }) => {
      const seed = signedIn ? { token: await registerBuyer(), role: "buyer" } : {};
      const { page, pageErrors } = await openHome(seed);
      // The guest's home offers the free trial in place of the speak button's usual text.
      const speak = page.locator("[data-view='home'] .home-request__speak");
      await expect.poll(() => speak.textContent()).toBe(signedIn ? "Speak" : "Free trial · No signup needed");
      const input = page.locator("[data-view='home'] .home-request__input");
      await input.fill("I need 2000 stainless steel water bottles, 500 ml");
      await speak.click();
      await expect.poll(() => currentView(page), { timeout: 30_000 }).toBe("purchase");
      expect(await page.locator("[data-view='home']").count()).toBe(0);
      expect(pageErrors).toEqual([]);
    },
    120_000,
  );
});
