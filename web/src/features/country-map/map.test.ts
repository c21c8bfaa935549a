import { describe, expect, it } from "vitest";
import type { CityRecord } from "../../shared/customers/types";
import { estimateLabelWidth, labelBudget, labelWidth, regionLabel, thinLabels } from "./labels";
import { bboxLine, fillFirst, flagOf, geoComponent, labelRegions } from "./mapOption";
import { hotspotItems, markerItems, markerSeries, tooltipHtml } from "./markers";
import type { PreparedMap } from "./mapdata/types";

const city = (cityName: string, count: number, lng = 10, customerType = "potential"): CityRecord => ({
  cityName,
  lat: 40,
  lng,
  customerType,
  count,
  customers: [],
});
const t = (key: string) => `<${key}>`;

describe("label thinning", () => {
  it.each([
    [1, 5, 10],
    [1, 50, 10],
    [2, 83, 40],
    [2, 30, 30],
    [0.5, 83, 10],
    [3.3, 200, 109],
  ])("zoom %f with %i regions allows %i labels", (zoom, regions, budget) => {
    expect(labelBudget(zoom, regions)).toBe(budget);
  });

  it.each([
    ["北京", 11 * 2 + 8],
    ["Texas", 11 * 3 + 8],
    ["ＡＢ", 11 * 2 + 8],
  ])("estimates %s at %f px", (text, width) => expect(estimateLabelWidth(text)).toBeCloseTo(width));

  const anchors = [
    { name: "small", lng: 0, lat: 0, area: 1 },
    { name: "big", lng: 1, lat: 0, area: 9 },
    { name: "far", lng: 50, lat: 0, area: 5 },
    { name: "off", lng: 99, lat: 0, area: 8 },
    { name: "nowhere", lng: NaN, lat: 0, area: 7 },
  ];
  const toPixel = (lng: number) => (lng === 99 ? [2000, 10] : [lng * 10 + 100, 100]);

  it("walks from the largest region, skipping overlaps and anchors off the chart", () => {
    const shown = thinLabels({ anchors, budget: 10, width: 800, height: 600, toPixel, label: (n) => n });
    expect([...shown]).toEqual(["big", "far"]);
  });

  it("stops at the budget", () => {
    const shown = thinLabels({ anchors, budget: 1, width: 800, height: 600, toPixel, label: (n) => n });
    expect([...shown]).toEqual(["big"]);
  });

  it.each([
    // "small" is anchored at x 100 and "big" at x 110; each label is 8 px wide plus 6 px of air.
    { align: "left", shown: ["far"], why: "a label right of x 100 covers big" },
    { align: "right", shown: ["big", "far"], why: "a label left of x 100 leaves big free" },
  ] as const)(
    "keeps clear of an always-shown label placed $align of its anchor: $why",
    ({ align, shown }) => {
      const result = thinLabels({
        anchors,
        budget: 10,
        width: 800,
        height: 600,
        toPixel,
        label: (n) => n,
        fixed: { small: { align, gap: 20 } },
        measure: () => 8,
      });
      expect([...result]).toEqual(shown);
    },
  );

  it("measures with the estimate outside a browser", () => {
    expect(labelWidth("Texas")).toBe(estimateLabelWidth("Texas"));
  });

  it("labels China's provinces through their English keys", () => {
    expect(regionLabel("北京市", "zh", "CN")).toBe("北京");
    expect(regionLabel("北京市", "en", "CN")).toBe("Beijing");
    expect(regionLabel("KI", "en", "KI")).toBe("KI");
  });
});

describe("markers", () => {
  it("colours by share of the busiest city and glows fully from 25 customers", () => {
    const items = markerItems([city("A", 40), city("B", 10), city("C", 0)], false);
    expect(items.map((i) => i.itemStyle.color)).toEqual(["#ffd700", "#96700f", "#6b5515"]);
    expect(items.map((i) => i.itemStyle.shadowColor)).toEqual(["#ffd700FF", "#96700fAA", "#6b5515AA"]);
    expect(items.map((i) => i.itemStyle.shadowBlur)).toEqual([4, 3.5, 1]);
    expect(items[0].value).toEqual([10, 40, 40]);
    expect(items[0].raw.cityName).toBe("A");
  });

  it("leaves out cities west of -130 on a trimmed map", () => {
    const cities = [city("Anchorage", 5, -149.9), city("Denver", 3, -104.9)];
    expect(markerItems(cities, true).map((i) => i.name)).toEqual(["Denver"]);
    expect(markerItems(cities, false)).toHaveLength(2);
  });

  it("moves a city beyond the antimeridian beside the map's far side, the record untouched", () => {
    const russia = { minLng: 19.6, maxLng: 190.4 };
    const [anadyr, moscow] = markerItems([city("Anadyr", 2, -177.5), city("Moscow", 9, 37.6)], false, russia);
    expect(anadyr.value[0]).toBeCloseTo(182.5, 9);
    expect(anadyr.raw.lng).toBe(-177.5);
    expect(moscow.value[0]).toBe(37.6);
  });

  it("pulses the busiest fifth, at least one", () => {
    const many = Array.from({ length: 11 }, (_, i) => city(`C${i}`, i));
    expect(hotspotItems(markerItems(many, false)).map((i) => i.name)).toEqual(["C10", "C9", "C8"]);
    expect(hotspotItems(markerItems([city("Solo", 1)], false)).map((i) => i.name)).toEqual(["Solo"]);
    expect(markerSeries([], false, t)).toEqual([]);
    const series = markerSeries([city("Solo", 1)], false, t) as {
      type: string;
      name: string;
      data: unknown[];
    }[];
    expect(series.map((s) => [s.type, s.name, s.data.length])).toEqual([
      ["scatter", "<cmap_series_customers>", 1],
      ["effectScatter", "<cmap_series_hotspot>", 1],
    ]);
  });

  it("writes tooltips for markers and regions, escaping names", () => {
    const [item] = markerItems([city("<b>Lagos</b>", 7, 3, "mystery")], false);
    const html = tooltipHtml({ name: item.name, data: item }, t);
    expect(html).toContain("<b>&lt;b&gt;Lagos&lt;/b&gt;</b>");
    expect(html).toContain("background:#D4AF37");
    expect(html).toContain("mystery");
    expect(html).toContain("&lt;cmap_customer_count&gt;: 7");
    expect(tooltipHtml({ name: "北京市" }, t)).toBe("北京市");
  });
});

describe("map options", () => {
  const prepared = (dLng: number, dLat: number) =>
    ({
      spans: { dLng, dLat },
      box: {
        minLng: -124.76,
        maxLng: -66.95,
        minLat: 24.52,
        maxLat: 49.38,
        centerLng: -95.85,
        centerLat: 36.95,
      },
    }) as PreparedMap;

  it.each([
    [120, 30, "100%", 0.85],
    [20, 30, "90%", 1],
    [20, 24, "90%", 0.85],
  ])("spans %i × %i lay out at %s with aspect %f", (dLng, dLat, size, aspect) => {
    const geo = geoComponent({
      countryName: "X",
      iso2: "XX",
      prepared: prepared(dLng, dLat),
      label: (n) => n,
    }) as Record<string, unknown>;
    expect([geo.layoutSize, geo.aspectScale]).toEqual([size, aspect]);
  });

  it("highlights Hong Kong and Macao on China's map and keeps them labelled", () => {
    const geo = geoComponent({
      countryName: "中国",
      iso2: "CN",
      prepared: prepared(60, 40),
      label: (n) => n,
    }) as { regions: { name: string }[] };
    expect(geo.regions.map((r) => r.name)).toEqual(["香港特别行政区", "澳门特别行政区"]);
    const regions = labelRegions("CN", ["北京市", "香港特别行政区", "上海市"], new Set(["北京市"])) as {
      name: string;
      label: { show: boolean };
    }[];
    expect(regions.map((r) => [r.name, r.label.show])).toEqual([
      ["北京市", true],
      ["上海市", false],
      ["香港特别行政区", true],
      ["澳门特别行政区", true],
    ]);
  });

  it("writes the extent line with one decimal", () => {
    expect(bboxLine(prepared(57.8, 24.9), 1.5, 57.8)).toBe(
      "bbox: lng[-124.8,-67.0] lat[24.5,49.4] center=(-95.8,37.0) zoom=1.5 range=57.8",
    );
  });

  it.each([
    ["Loading {name} map...", { name: "Chile" }, "Loading Chile map..."],
    ["{n} · {n}", { n: 3 }, "3 · {n}"],
    ["no placeholder", { msg: "x" }, "no placeholder"],
  ])("fills the first placeholder in %s", (text, params, expected) => {
    expect(fillFirst(text, params)).toBe(expected);
  });

  it.each([
    ["us", "🇺🇸"],
    ["CN", "🇨🇳"],
    ["", ""],
    ["CN-71", ""],
  ])("flag of %j", (code, flag) => expect(flagOf(code)).toBe(flag));
});
