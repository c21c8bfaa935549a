import { describe, expect, it } from "vitest";
import type { PreferenceWeights } from "../queries";
import {
  poolWarns,
  stanceFromPriceWeight,
  stanceHintKey,
  stanceLabelKey,
  weightPercent,
} from "./preferenceRules";

const weights = (price: number, trust: number): PreferenceWeights => ({
  price,
  trust,
  speed: 0.1,
  capacity: 0.1,
  scale: 0.1,
});

describe("stance slider from the price weight", () => {
  it.each([
    [0.9, 0],
    [0.55, 0],
    [0.35, 50],
    [0.4, 38], // 37.5 rounds up
    [0.15, 100],
    [0, 100],
  ])("price %d sits at %i", (price, position) => {
    expect(stanceFromPriceWeight(price)).toBe(position);
  });
});

describe("pill label", () => {
  it.each([
    [undefined, "pref_title"],
    [weights(0.4, 0.25), "pref_price_first"],
    [weights(0.35, 0.2), "pref_price_first"],
    [weights(0.39, 0.25), "pref_balanced"],
    [weights(0.3, 0.4), "pref_balanced"],
    [weights(0.2, 0.4), "pref_quality_first"],
    [weights(0.3, 0.3), "pref_balanced"],
  ])("%j → %s", (w, key) => {
    expect(stanceLabelKey(w)).toBe(key);
  });
});

describe("stance hint", () => {
  it.each([
    [0, "pref_hint_cheap"],
    [30, "pref_hint_cheap"],
    [31, "pref_hint_price"],
    [45, "pref_hint_price"],
    [46, "pref_hint_balanced"],
    [55, "pref_hint_balanced"],
    [56, "pref_hint_quality"],
    [70, "pref_hint_quality"],
    [71, "pref_hint_quality_abs"],
    [100, "pref_hint_quality_abs"],
  ])("at %i: %s", (position, key) => {
    expect(stanceHintKey(position)).toBe(key);
  });
});

describe("pool warning", () => {
  it.each([
    [1, false],
    [30, false],
    [31, true],
    [100, true],
  ])("a pool of %i warns: %s", (pool, warns) => {
    expect(poolWarns(pool)).toBe(warns);
  });
});

it.each([
  [0.456, "46%"],
  [0.1, "10%"],
  [0, "0%"],
])("weight %d reads %s", (weight, text) => {
  expect(weightPercent(weight)).toBe(text);
});
