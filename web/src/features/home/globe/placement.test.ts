import { describe, expect, it } from "vitest";
import { placeLatLng, sceneToLatLng, sunDirection } from "./placement";

const at = (lat: number, lng: number, r = 100) => placeLatLng(lat, lng, r, { x: 0, y: 0, z: 0 });

describe("placement", () => {
  it.each([
    { lat: 0, lng: 0, want: [100, 0, 0] },
    { lat: 90, lng: 45, want: [0, 100, 0] },
    { lat: -90, lng: 0, want: [0, -100, 0] },
    { lat: 0, lng: 90, want: [0, 0, -100] },
    { lat: 0, lng: -90, want: [0, 0, 100] },
    { lat: 0, lng: 180, want: [-100, 0, 0] },
  ])("puts ($lat, $lng) at $want", ({ lat, lng, want }) => {
    const p = at(lat, lng);
    expect(p.x).toBeCloseTo(want[0], 9);
    expect(p.y).toBeCloseTo(want[1], 9);
    expect(p.z).toBeCloseTo(want[2], 9);
  });

  it.each([
    [0, 0],
    [35.5, 105],
    [-33.9, 151.2],
    [40.7, -74],
    [12, 179.9],
    [-12, -179.9],
    [66.0678, 95.7853],
  ])("reads (%s, %s) back from its scene position at any radius", (lat, lng) => {
    for (const r of [1, 100.1, 777]) {
      const p = at(lat, lng, r);
      const out = { lat: 0, lng: 0 };
      const back = sceneToLatLng(p.x, p.y, p.z, out);
      expect(back).toBe(out);
      expect(back.lat).toBeCloseTo(lat, 9);
      expect(back.lng).toBeCloseTo(lng, 9);
    }
  });

  it("keeps longitudes in [-180, 180] all the way round", () => {
    for (let lng = -180; lng <= 180; lng += 7.5) {
      const p = at(10, lng);
      const { lng: back } = sceneToLatLng(p.x, p.y, p.z);
      expect(back).toBeGreaterThanOrEqual(-180);
      expect(back).toBeLessThanOrEqual(180);
      expect(Math.abs(back - lng) < 1e-9 || Math.abs(Math.abs(back - lng) - 360) < 1e-9).toBe(true);
    }
  });
});

describe("sunDirection", () => {
  // Tolerances absorb the machine's time zone, which moves the day count by under a day.
  it.each([
    { when: "2026-06-21T12:00:00Z", lat: 23.44, lng: 0 },
    { when: "2026-12-21T12:00:00Z", lat: -23.44, lng: 0 },
    { when: "2026-03-22T12:00:00Z", lat: 0, lng: 0 },
    { when: "2026-06-21T18:00:00Z", lat: 23.44, lng: -90 },
    { when: "2026-06-21T06:00:00Z", lat: 23.44, lng: 90 },
    { when: "2026-09-21T00:00:00Z", lat: 0, lng: 180 },
  ])("at $when the sun stands over ($lat, $lng)", ({ when, lat, lng }) => {
    const [x, y, z] = sunDirection(new Date(when));
    expect(Math.hypot(x, y, z)).toBeCloseTo(1, 12);
    const p = sceneToLatLng(x, y, z);
    expect(Math.abs(p.lat - lat)).toBeLessThan(0.6);
    const dLng = Math.abs(p.lng - lng) % 360;
    expect(Math.min(dLng, 360 - dLng)).toBeLessThan(1e-6);
  });

  it("moves the subsolar point west by 15° an hour", () => {
    const a = sceneToLatLng(...sunDirection(new Date("2026-04-10T09:00:00Z")));
    const b = sceneToLatLng(...sunDirection(new Date("2026-04-10T10:00:00Z")));
    expect(a.lng - b.lng).toBeCloseTo(15, 9);
  });
});
