import { describe, expect, it } from "vitest";
import { STATS_COUNTRIES } from "./countryList";
import { statsHash, syntheticStats } from "./synthetic";
import { statsFromAnswer } from "./serverStats";

describe("synthetic statistics", () => {
  const list = syntheticStats();

  it("covers 175 rows, 17469 customers, from Canada's 543 down to the floor of 3", () => {
    expect(list).toHaveLength(175);
    expect(list.reduce((sum, e) => sum + e.totalCustomers, 0)).toBe(17469);
    expect(list[0]).toMatchObject({ name: "Canada", iso2: "CA", totalCustomers: 543 });
    expect(list[list.length - 1].totalCustomers).toBe(3);
    expect(list.every((e) => Number.isInteger(e.totalCustomers) && e.totalCustomers >= 3)).toBe(true);
  });

  it("is the same on every call and sorted largest first", () => {
    expect(syntheticStats()).toEqual(list);
    for (let i = 1; i < list.length; i++)
      expect(list[i - 1].totalCustomers).toBeGreaterThanOrEqual(list[i].totalCustomers);
  });

  it("keeps list order among equal counts", () => {
    const rows = [
      { name: "A", iso2: "AA", lat: 0, lng: 0 },
      { name: "B", iso2: "AA", lat: 0, lng: 0 },
    ];
    // Identical codes give identical factors; the earlier row's larger base keeps it first.
    expect(syntheticStats(rows).map((r) => r.name)).toEqual(["A", "B"]);
    const floor = Array.from({ length: 200 }, (_, i) => ({ name: `R${i}`, iso2: "ZZ", lat: 0, lng: 0 }));
    const tail = syntheticStats(floor).filter((r) => r.totalCustomers === 3);
    expect(tail.map((r) => r.name)).toEqual(
      floor.map((r) => r.name).filter((n) => tail.some((t) => t.name === n)),
    );
  });

  it.each([
    ["", 0],
    ["A", Math.sin(65) * 10000 - Math.floor(Math.sin(65) * 10000)],
  ])("hash of %j", (text, expected) => expect(statsHash(text)).toBeCloseTo(expected, 10));

  it("wraps the hash to 32 bits on long texts and stays in [0, 1)", () => {
    for (const text of ["CN-71", "a much longer text than any code", "ÿÿÿÿÿÿÿÿÿÿÿÿÿÿ"]) {
      const h = statsHash(text);
      expect(h >= 0 && h < 1).toBe(true);
    }
  });

  it("has the built-in list's telling rows in place", () => {
    expect(STATS_COUNTRIES[0]).toEqual({ name: "Russia", iso2: "RU", lat: 66.0678, lng: 95.7853 });
    expect(STATS_COUNTRIES[STATS_COUNTRIES.length - 1]).toEqual({
      name: "Luxembourg",
      iso2: "LU",
      lat: 49.7649,
      lng: 5.9661,
    });
    expect(STATS_COUNTRIES.filter((c) => c.iso2 === "SO")).toHaveLength(2);
    expect(STATS_COUNTRIES.filter((c) => c.iso2 === "CY")).toHaveLength(2);
    expect(STATS_COUNTRIES.some((c) => c.iso2 === "TF")).toBe(false);
    expect(STATS_COUNTRIES.find((c) => c.iso2 === "CN-71")?.name).toBe("Taipei");
    expect(STATS_COUNTRIES.find((c) => c.iso2 === "CG")?.name).toBe("Congo");
  });
});

describe("statistics from the service", () => {
  it.each([
    ["not a list", { items: [] }],
    ["an empty list", []],
    ["no known code", [{ iso2: "TW", customer_count: 9 }]],
    ["junk items", [null, 3, "x", { iso2: 7 }]],
  ])("falls back to the synthetic list for %s", (_, answer) => {
    expect(statsFromAnswer(answer)).toEqual(syntheticStats());
  });

  it("keeps the rows the service knows, at its position, with its counts, largest first", () => {
    const result = statsFromAnswer([
      { iso2: "DE", lat: 51, lng: 10, customer_count: 5 },
      { iso2: "SO", lat: 1, lng: 2, customer_count: 40 },
      { iso2: "FR", customer_count: 7 },
      { iso2: "FR", customer_count: 70 },
      { iso2: "TW", lat: 25, lng: 121, customer_count: 1000 },
    ]);
    expect(result.map((e) => [e.iso2, e.totalCustomers, e.lat, e.lng])).toEqual([
      ["FR", 70, 46.6425, 2.39],
      ["SO", 40, 1, 2],
      ["SO", 40, 1, 2],
      ["DE", 5, 51, 10],
    ]);
  });
});
