// Country maps as a reader sees them, in Chromium: the region labels ECharts actually drew never
// cover one another, and the names are the ones a local would use. A small page mounts the
// country map alone with the generated geography files as its public folder.
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { artifactPath, buildTestPage, launchBrowser, serveStatic, webRoot, type Running } from "./harness";

const src = (path: string) => JSON.stringify(join(webRoot, "src", path));

const ENTRY = `
import { createRoot } from "react-dom/client";
import CountryMap from ${src("features/country-map/CountryMap.tsx")};
import { echarts } from ${src("features/country-map/echarts.ts")};
import { currentLanguage, setLanguage } from ${src("shared/i18n/index.ts")};

const q = new URLSearchParams(location.search);
window.__lang = currentLanguage;
// The text boxes of every label on the canvas, in chart pixels, as zrender last drew them.
window.__labels = () => {
  const el = document.querySelector(".country-map-chart");
  const chart = el && echarts.getInstanceByDom(el);
  if (!chart) return null;
  const boxes = [];
  for (const item of chart.getZr().storage.getDisplayList(true)) {
    // zrender draws a label's text as tspan elements, one per line.
    if (item.type !== "tspan" || item.ignore || item.invisible || !item.style || !item.style.text) continue;
    const rect = item.getBoundingRect().clone();
    const m = item.getComputedTransform();
    if (m) rect.applyTransform(m);
    boxes.push({ text: String(item.style.text), x: rect.x, y: rect.y, w: rect.width, h: rect.height });
  }
  return boxes;
};

setLanguage(q.get("lang") ?? "en").then(() =>
  createRoot(document.getElementById("root")).render(
    <CountryMap
      countryName={q.get("name") ?? ""}
      iso2={q.get("iso2") ?? ""}
      cityData={[]}
      onCityClick={() => {}}
      onBack={() => {}}
    />,
  ),
);
`;

let site: Running;
let browser: Browser;

beforeAll(async () => {
  const pageDist = await buildTestPage({
    name: "geo-fidelity-e2e",
    entry: ENTRY,
    publicDir: join(webRoot, "public"),
  });
  site = await serveStatic(pageDist);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

interface LabelBox {
  text: string;
  x: number;
  y: number;
  w: number;
  h: number;
}

const labelBoxes = (page: Page) =>
  page.evaluate(() => (window as unknown as { __labels: () => LabelBox[] | null }).__labels());

/** Pairs of drawn labels whose boxes share more than a pixel's width of overlap. */
function overlapping(boxes: readonly LabelBox[]): string[] {
  const out: string[] = [];
  for (let i = 0; i < boxes.length; i++)
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i];
      const b = boxes[j];
      const dx = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
      const dy = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
      if (dx > 1 && dy > 1) out.push(`${a.text} × ${b.text}`);
    }
  return out;
}

async function settledLabels(page: Page): Promise<LabelBox[]> {
  await expect.poll(() => page.locator(".country-map-title").count(), { timeout: 30_000 }).toBe(1);
  // The labels are thinned when the map is drawn and again 200 and 500 ms later.
  let previous = "";
  await expect
    .poll(
      async () => {
        const now = JSON.stringify(await labelBoxes(page));
        const settled = now === previous && now !== "[]" && now !== "null";
        previous = now;
        return settled;
      },
      { timeout: 30_000, interval: 400 },
    )
    .toBe(true);
  return (await labelBoxes(page)) ?? [];
}

describe("country map labels", () => {
  test.each([
    { iso2: "US", name: "United States", lang: "en", expected: ["Texas", "California"] },
    { iso2: "CN", name: "China", lang: "en", expected: ["Hong Kong", "Macau"] },
    { iso2: "FJ", name: "Fiji", lang: "en", expected: ["Northern", "Eastern"] },
    { iso2: "RU", name: "Russia", lang: "en", expected: ["Chukotka Autonomous Okrug"] },
    { iso2: "TH", name: "ประเทศไทย", lang: "th", expected: ["Nakhon Ratchasima"] },
  ])(
    "$iso2 in $lang: labels drawn without overlapping, in readable names",
    async ({ iso2, name, lang, expected }) => {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      const errors: string[] = [];
      page.on("pageerror", (e) => errors.push(e.message));
      try {
        await page.goto(`${site.url}/?${new URLSearchParams({ iso2, name, lang })}`);
        const boxes = await settledLabels(page);
        expect(await page.evaluate(() => (window as unknown as { __lang: () => string }).__lang())).toBe(
          lang,
        );
        await page.screenshot({ path: artifactPath(`geo-fidelity-${iso2}-${lang}.png`) });
        expect(boxes.length, "labels drawn").toBeGreaterThanOrEqual(3);
        expect(overlapping(boxes)).toEqual([]);
        const texts = boxes.map((b) => b.text);
        for (const text of expected) expect(texts).toContain(text);
        // A label is a name with its spaces, never a spaceless key such as "NakhonRatchasima".
        for (const text of texts) expect(text, text).not.toMatch(/\p{Ll}\p{Lu}/u);
        expect(errors).toEqual([]);
      } finally {
        await page.close();
      }
    },
  );
});
