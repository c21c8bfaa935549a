import { describe, expect, it } from "vitest";
import {
  countUpText,
  countUpValue,
  distributionWidths,
  easeOutCubic,
  funnelWidth,
  groupDigits,
  realSellersLine,
  responsePercent,
  tierLabelKey,
  trustBand,
  verdictTone,
} from "./reportRules";

describe("funnel bar width", () => {
  it.each([
    [200, 200, 100],
    [100, 200, 50],
    [1, 200, 4], // half a percent would vanish: held at the minimum
    [8, 200, 4],
    [10, 200, 5],
    [0, 0, 4],
    [3, 0, 300], // no scan count: measured against 1
  ])("%i of %i scanned is %d%%", (count, scanned, width) => {
    expect(funnelWidth(count, scanned)).toBeCloseTo(width, 6);
  });
});

describe("distribution bar widths", () => {
  it.each([
    [
      [8, 2, 4],
      [100, 25, 50],
    ],
    [
      [8, 0, 1],
      [100, 4, 12.5],
    ],
    [
      [0, 0],
      [4, 4],
    ],
    [[1], [100]],
    [[], []],
  ])("%j draws %j", (counts, widths) => {
    expect(distributionWidths(counts)).toEqual(widths);
  });
});

describe("trust badge band", () => {
  it.each([
    [100, "high"],
    [80, "high"],
    [79.6, "mid"],
    [50, "mid"],
    [49.9, "low"],
    [49, "low"],
    [0, "low"],
  ] as const)("%d is %s", (score, band) => {
    expect(trustBand(score)).toBe(band);
  });
});

describe("tier label", () => {
  it.each([
    ["high_match(>=0.7)", "pr_tier_high"],
    ["mid_match(0.5-0.7)", "pr_tier_mid"],
    ["low_match(<0.5)", "pr_tier_low"],
    ["premium", null],
    ["high_match", null],
    ["toString", null],
  ])("%s → %s", (name, key) => {
    expect(tierLabelKey(name)).toBe(key);
  });
});

describe("response rate", () => {
  it.each([
    [0.456, "46%"],
    [0.454, "45%"],
    [1, "100%"],
    [0, "0%"],
    [undefined, "0%"],
  ])("%s shows %s", (rate, text) => {
    expect(responsePercent(rate)).toBe(text);
  });
});

describe("verdict accent", () => {
  it.each([
    ["feasible", "success"],
    ["caution", "warning"],
    ["risky", "danger"],
    ["unknown", "info"],
    [undefined, "info"],
  ])("%s → %s", (level, tone) => {
    expect(verdictTone(level)).toBe(tone);
  });
});

describe("real-supplier line", () => {
  it.each([
    [0, null],
    [undefined, null],
    [4, { key: "pr_real_sellers_onboarding" }],
    [5, { key: "pr_real_sellers", n: 5 }],
    [120, { key: "pr_real_sellers", n: 120 }],
  ])("%s → %j", (count, line) => {
    expect(realSellersLine(count)).toEqual(line);
  });
});

describe("digit grouping", () => {
  it.each([
    [1000, "en", "1,000"],
    [1234567, "en", "1,234,567"],
    [500, "en", "500"],
    [null, "en", "—"],
    [1000, "not a language!", "1,000"],
  ])("%s in %s → %s", (value, lang, text) => {
    expect(groupDigits(value, lang)).toBe(text);
  });
});

describe("count-up curve", () => {
  it.each([
    [0, 0],
    [450, 87.5], // half the time, seven eighths of the way
    [900, 100],
    [2000, 100],
  ])("after %i ms a climb to 100 shows %d", (elapsed, value) => {
    expect(countUpValue(100, elapsed)).toBeCloseTo(value, 6);
  });

  it("is ease-out cubic", () => {
    expect(easeOutCubic(0.25)).toBeCloseTo(1 - 0.75 ** 3, 9);
  });

  it.each([
    [120, 87.4, "87"],
    [120, 120, "120"],
    [12.5, 3.14159, "3.14"],
    [12.5, 0, "0.00"],
  ])("towards %d, %d is written %s", (target, current, text) => {
    expect(countUpText(target, current)).toBe(text);
  });
});
