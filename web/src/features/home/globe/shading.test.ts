import { describe, expect, it } from "vitest";
import { cityGlow, cityMask, daylight, landMask, nightMask, rimStrength, smoothstep } from "./shading";

describe("Earth lighting terms", () => {
  it.each([
    { nl: -1, day: 0, night: 1 },
    { nl: -0.25, day: 0, night: 1 },
    { nl: -0.2, day: expect.closeTo(0.00115, 5), night: 1 },
    { nl: -0.05, day: expect.closeTo(0.16679, 5), night: 0.25 },
    { nl: 0, day: expect.closeTo(0.31803, 5), night: expect.closeTo(0.06722, 5) },
    { nl: 0.05, day: 0.5, night: expect.closeTo(0.00549, 5) },
    { nl: 0.1, day: expect.closeTo(0.68197, 5), night: 0 },
    { nl: 0.35, day: 1, night: 0 },
    { nl: 1, day: 1, night: 0 },
  ])("at N·L = $nl daylight is $day and the night mask $night", ({ nl, day, night }) => {
    expect(daylight(nl)).toEqual(day);
    expect(nightMask(nl)).toEqual(night);
  });

  it("makes the terminator a smooth, monotonic ramp", () => {
    let prevDay = -1;
    let prevNight = 2;
    for (let nl = -1; nl <= 1; nl += 0.01) {
      expect(daylight(nl)).toBeGreaterThanOrEqual(prevDay);
      expect(nightMask(nl)).toBeLessThanOrEqual(prevNight);
      prevDay = daylight(nl);
      prevNight = nightMask(nl);
    }
  });

  it.each([
    { rgb: [0.02, 0.05, 0.2], land: 0 },
    { rgb: [0.3, 0.3, 0.3], land: 1 },
    { rgb: [0.175, 0.175, 0.175], land: 0.5 },
  ])("reads land from the day colour $rgb", ({ rgb, land }) => {
    expect(landMask(rgb[0], rgb[1], rgb[2])).toBeCloseTo(land, 6);
  });

  it("lets only bright night texels shine and weights green most", () => {
    expect(cityMask(0.04, 0.04, 0.04)).toBe(0);
    expect(cityMask(0.5, 0.5, 0.5)).toBe(1);
    expect(cityMask(0, 0.3, 0)).toBeGreaterThan(cityMask(0.3, 0, 0));
  });

  it("keeps city glows tight and off the sea", () => {
    expect(cityGlow(0.9, 0, 1)).toBeCloseTo(0.9, 12);
    expect(cityGlow(1, 0.01, 1)).toBeCloseTo(Math.exp(-0.6), 12);
    expect(cityGlow(1, 0.05, 1)).toBeLessThan(1e-6);
    expect(cityGlow(1, 0, 0)).toBe(0);
  });

  it("puts the rim at the limb, brighter by day", () => {
    expect(rimStrength(1, 1)).toBe(0);
    expect(rimStrength(0, 1)).toBeCloseTo(0.35, 12);
    expect(rimStrength(0, 0)).toBeCloseTo(0.35 * 0.25, 12);
    expect(rimStrength(-0.5, 1)).toBeCloseTo(0.35, 12);
  });

  it("clamps smoothstep outside its edges", () => {
    expect(smoothstep(0, 1, -3)).toBe(0);
    expect(smoothstep(0, 1, 3)).toBe(1);
  });
});
