import { describe, expect, it } from "vitest";
import { CLICK_CODES, COUNTRY_LABELS, PICK_CENTROIDS } from "./countryTables";
import { labelCanvasSize, labelFont, labelRowsFor, labelStyle } from "./labelRows";

const RANK_CODES =
  "RU CA US CN BR AU IN AR KZ CD DZ GL MX SA SD ID LY IR MN PE TD AO ML ZA NE CO ET BO MR EG TZ VE NG PK NA CL MZ TR ZM MM AF FR SS CF KE BW MA MG UA TH ES SO TM PG CM UZ YE SE IQ JP PY NO ZW DE CG MY FI VN CI IT OM PL PH NZ BF GA EC GB UG GH GN RO LA GY BY KG SN SY KH UY TN NP SR TJ BD GR NI KP ER BJ CU HN MW BG GT IS KR LR EH PT HU AZ JO AT CZ AE SL RS PA GE LK LV LT TG IE HR CR BA DO SK CH EE DK NL BT GW CN MD BE AL HT AM LS GQ BI MK SB RW NC IL BZ DJ SV FJ SI SZ KW FK BS TL GM ME JM TF QA XK BN LB PR TT VU CY PS LU";

describe("country label table", () => {
  it("lists the 174 countries in the wanted rank order", () => {
    expect(COUNTRY_LABELS.map((r) => r.iso2).join(" ")).toBe(RANK_CODES);
  });

  it("uses ranks 1 to 177 without 2, 92 and 176, ascending with descending areas", () => {
    const ranks = COUNTRY_LABELS.map((r) => r.rank);
    const all = Array.from({ length: 177 }, (_, i) => i + 1).filter((r) => ![2, 92, 176].includes(r));
    expect(ranks).toEqual(all);
    for (let i = 1; i < COUNTRY_LABELS.length; i++)
      expect(COUNTRY_LABELS[i].area_km2).toBeLessThan(COUNTRY_LABELS[i - 1].area_km2);
  });

  it.each([
    ["xl", 6, 7.7e6, Infinity],
    ["l", 23, 1.06e6, 3.1504e6],
    ["m", 56, 208_000, 998_000],
    ["s", 68, 21_000, 196_000],
    ["xs", 21, 0, 19_400],
  ] as const)("size class %s has %i rows between %d and %d km²", (cls, n, lo, hi) => {
    const rows = COUNTRY_LABELS.filter((r) => r.sizeClass === cls);
    expect(rows).toHaveLength(n);
    for (const r of rows) {
      expect(r.area_km2).toBeGreaterThanOrEqual(lo);
      expect(r.area_km2).toBeLessThanOrEqual(hi);
    }
  });

  it.each([
    [1, "Russia", 95.7853, 66.0678, 16924391.6, "xl", "RU"],
    [3, "Canada", -96.396, 60.4769, 9984334.8, "xl", "CA"],
    [4, "United States of America", -103.5725, 44.7557, 9494297.5, "xl", "US"],
    [5, "China", 103.4525, 36.6834, 9407891.2, "xl", "CN"],
    [8, "India", 79.5399, 22.8192, 3150393.9, "l", "IN"],
    [61, "Japan", 137.7123, 37.5367, 404392.3, "m", "JP"],
    [139, "China", 120.9716, 23.739, 34434, "s", "CN"],
    [168, "Kosovo", 20.896, 42.579, 11220.1, "xs", "XK"],
    [177, "Luxembourg", 5.9661, 49.7649, 2406.6, "xs", "LU"],
  ])("rank %i is %s", (rank, name, lng, lat, area, cls, iso2) => {
    expect(COUNTRY_LABELS.find((r) => r.rank === rank)).toEqual({
      name,
      lng,
      lat,
      area_km2: area,
      rank,
      sizeClass: cls,
      iso2,
    });
  });

  it("names every row by its topology name, and every name has the row's code", () => {
    for (const r of COUNTRY_LABELS) {
      if (r.rank === 139) continue;
      expect(CLICK_CODES[r.name]).toBe(r.iso2);
    }
  });
});

describe("label sets per zoom", () => {
  it.each([
    ["far", 29, 30, 1],
    ["mid", 59, 60, 1],
    ["near", 174, 177, 2],
  ] as const)(
    "%s zoom builds %i labels up to rank %i with %i China label(s)",
    (zoom, count, maxRank, chinas) => {
      const rows = labelRowsFor(zoom);
      expect(rows).toHaveLength(count);
      expect(Math.max(...rows.map((r) => r.rank))).toBe(maxRank);
      expect(rows.filter((r) => r.name === "China")).toHaveLength(chinas);
    },
  );

  it.each([
    { name: "Russia", sizeClass: "xl", unit: 28, weight: "bold", height: 7 * 1.3 * 1.3 },
    { name: "India", sizeClass: "l", unit: 28, weight: "bold", height: 7 * 1.15 * 1.3 },
    { name: "Japan", sizeClass: "m", unit: 22, weight: "600", height: 7 * 1.1 },
    { name: "Poland", sizeClass: "m", unit: 22, weight: "600", height: 7 * 1.1 },
    { name: "Kenya", sizeClass: "m", unit: 16, weight: "600", height: 7 },
    { name: "Belgium", sizeClass: "s", unit: 16, weight: "600", height: 7 * 0.85 },
    { name: "Luxembourg", sizeClass: "xs", unit: 16, weight: "600", height: 7 * 0.75 },
    { name: "Nowhere", sizeClass: "huge", unit: 16, weight: "600", height: 7 },
  ] as const)(
    "$name ($sizeClass) is drawn at $unit/$weight, $height units high",
    ({ name, sizeClass, unit, weight, height }) => {
      const style = labelStyle({ name, sizeClass: sizeClass as never });
      expect(style).toEqual({ fontUnit: unit, weight, height: expect.closeTo(height, 9) });
    },
  );

  it("draws the text at three times the unit and pads the canvas", () => {
    expect(labelFont(labelStyle({ name: "China", sizeClass: "xl" }))).toBe(
      "bold 84px system-ui, 'Microsoft YaHei', 'PingFang SC', 'Helvetica Neue', Arial, sans-serif",
    );
    expect(labelCanvasSize(100.2, 16)).toEqual([161, 128]);
    expect(labelCanvasSize(300, 28)).toEqual([360, 178]);
  });
});

describe("pick centroids and click codes", () => {
  it("has 143 pick points, the telling ones exact", () => {
    expect(Object.keys(PICK_CENTROIDS)).toHaveLength(143);
    for (const [name, p] of [
      ["Russia", [95, 60]],
      ["China", [105, 35]],
      ["United States of America", [-97, 39]],
      ["Canada", [-106, 56]],
      ["France", [2, 46]],
      ["Norway", [10, 62]],
      ["Indonesia", [113, -2]],
      ["Chile", [-71, -30]],
      ["New Zealand", [171, -41]],
      ["Fiji", [178, -17]],
      ["Taiwan", [121, 24]],
    ] as const)
      expect(PICK_CENTROIDS[name]).toEqual(p);
    for (const p of Object.values(PICK_CENTROIDS)) for (const v of p) expect(Number.isInteger(v)).toBe(true);
  });

  it("leaves the listed countries to their vertex mean", () => {
    for (const name of [
      "Dem. Rep. Congo",
      "S. Sudan",
      "Macedonia",
      "Kosovo",
      "N. Cyprus",
      "Somaliland",
      "Qatar",
      "United Arab Emirates",
      "Uzbekistan",
    ])
      expect(PICK_CENTROIDS[name]).toBeUndefined();
  });

  it("has 174 click codes and none for N. Cyprus, Somaliland or Taiwan", () => {
    expect(Object.keys(CLICK_CODES)).toHaveLength(174);
    for (const name of ["N. Cyprus", "Somaliland", "Taiwan"]) expect(CLICK_CODES[name]).toBeUndefined();
    expect(new Set(Object.values(CLICK_CODES)).size).toBe(174);
  });
});
