import { describe, expect, it } from "vitest";
import { DEFAULT_HOTSPOTS, HEAT_PROFILES, hotspotSignature, markerSource, markerStyle } from "./heat";

describe("marker style", () => {
  it.each([
    { record: { lat: 0, lng: 0 }, profile: "medium", color: "#B8860B" },
    { record: { lat: 0, lng: 0, color: "#123456" }, profile: "medium", color: "#123456" },
    { record: { lat: 0, lng: 0, level: "highest" }, profile: "highest", color: "#FFD700" },
    { record: { lat: 0, lng: 0, level: "least", color: "#abcdef" }, profile: "least", color: "#abcdef" },
    { record: { lat: 0, lng: 0, level: "volcanic" }, profile: "medium", color: "#ffcc00" },
    { record: { lat: 0, lng: 0, level: "toString" }, profile: "medium", color: "#ffcc00" },
  ])("$record animates as $profile in $color", ({ record, profile, color }) => {
    const style = markerStyle(record);
    expect(style.profile).toBe(HEAT_PROFILES[profile as keyof typeof HEAT_PROFILES]);
    expect(style.color).toBe(color);
  });

  it("gives rings only to levels that pulse, and keeps 'least' still", () => {
    const pulsing = Object.entries(HEAT_PROFILES)
      .filter(([, p]) => p.pulseSpeed > 0)
      .map(([k]) => k);
    expect(pulsing).toEqual(["highest", "high", "medium"]);
    expect(HEAT_PROFILES.least.blinkSpeed).toBe(0);
    expect(HEAT_PROFILES.least.blinkRange).toEqual([0.25, 0.25]);
  });
});

describe("marker source", () => {
  it("falls back to the twenty default markers while the list is empty", () => {
    expect(markerSource([])).toBe(DEFAULT_HOTSPOTS);
    expect(DEFAULT_HOTSPOTS).toHaveLength(20);
    for (const h of DEFAULT_HOTSPOTS) {
      expect(h.count).toBe(0);
      expect(h.color).toBe(HEAT_PROFILES[h.level as keyof typeof HEAT_PROFILES].color);
    }
    expect(DEFAULT_HOTSPOTS[2]).toEqual({
      lat: 37.8,
      lng: -122.4,
      level: "highest",
      color: "#FFD700",
      count: 0,
    });
  });

  it("uses a given list as it is", () => {
    const list = [{ lat: 1, lng: 2, count: 3 }];
    expect(markerSource(list)).toBe(list);
  });
});

describe("hotspot signature", () => {
  const a = { lat: 1, lng: 2, color: "#fff", count: 3 };
  it.each([
    { x: [a], y: [{ ...a }], same: true, why: "a copied list draws the same markers" },
    { x: [a], y: [{ ...a, count: 9 }], same: true, why: "counts do not change markers" },
    { x: [a], y: [{ ...a, lat: 1.5 }], same: false, why: "a moved record does" },
    { x: [a], y: [{ ...a, level: "high" }], same: false, why: "so does a level" },
    { x: [a], y: [a, a], same: false, why: "and another record" },
    { x: [], y: [], same: true, why: "empty lists are equal" },
  ])("$why", ({ x, y, same }) => expect(hotspotSignature(x) === hotspotSignature(y)).toBe(same));
});
