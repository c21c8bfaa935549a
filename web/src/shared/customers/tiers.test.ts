import { describe, expect, it } from "vitest";
import { heatColor } from "./heat";
import { hotspotRecords, tierAt } from "./tiers";
import { syntheticStats } from "./synthetic";

describe("tiers", () => {
  it.each([
    [0, "buyer", "highest", "#FFD700"],
    [2, "buyer", "highest", "#FFD700"],
    [3, "buyer", "high", "#D4AF37"],
    [24, "buyer", "high", "#D4AF37"],
    [25, "buyer", "medium", "#B8860B"],
    [49, "buyer", "medium", "#B8860B"],
    [50, "buyer", "low", "#8B6914"],
    [69, "buyer", "low", "#8B6914"],
    [70, "buyer", "lowest", "#6b5515"],
    [1, "seller", "highest", "#FFD700"],
    [2, "seller", "high", "#D4AF37"],
    [15, "seller", "medium", "#B8860B"],
    [35, "seller", "low", "#8B6914"],
    [50, "seller", "lowest", "#6b5515"],
    [2, "admin", "highest", "#FFD700"],
  ])("position %i as %s is %s", (p, role, tier, color) => {
    expect(tierAt(p, role)).toEqual({ tier, color });
  });

  it("makes one hotspot per entry, ranked from 1, coloured for the role", () => {
    const list = syntheticStats();
    const buyer = hotspotRecords(list, "buyer");
    expect(buyer).toHaveLength(175);
    expect(buyer[0]).toEqual({
      lat: 60.4769,
      lng: -96.396,
      color: "#FFD700",
      count: 543,
      countryName: "Canada",
      rank: 1,
    });
    expect(buyer.slice(25, 50).every((h) => h.color === "#B8860B")).toBe(true);
    expect(buyer[2].color).toBe("#FFD700");
    expect(hotspotRecords(list, "seller")[2].color).toBe("#D4AF37");
    expect(buyer.every((h) => !("level" in h))).toBe(true);
  });
});

describe("heat colour", () => {
  it.each([
    [0, "#6b5515"],
    [-3, "#6b5515"],
    [0.45, "#b8860b"],
    [0.75, "#d4af37"],
    [1, "#ffd700"],
    [7, "#ffd700"],
    [0.225, "#926e10"],
    [0.6, "#c69b21"],
    [Number.NaN, "#FFD700"],
    ["0.5" as unknown as number, "#FFD700"],
  ])("heatColor(%s) is %s", (t, expected) => expect(heatColor(t)).toBe(expected));
});
