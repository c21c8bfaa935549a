import { describe, expect, it } from "vitest";
import {
  coreOpacity,
  edgeFade,
  facingFade,
  facingScore,
  globeDiskHalfSize,
  removeOverlaps,
  ringOpacity,
  ringPhase,
  ringScale,
  screenScale,
  zoomLevelFor,
  type OverlapCandidate,
} from "./viewMath";

describe("zoom level", () => {
  it.each([
    [120, "near"],
    [179.99, "near"],
    [180, "mid"],
    [319.99, "mid"],
    [320, "far"],
    [405, "far"],
  ])("distance %s is %s", (d, level) => expect(zoomLevelFor(d)).toBe(level));
});

describe("facing", () => {
  it.each([
    { cam: [0, 0, 350], s: 1 },
    { cam: [0, 0, -350], s: -1 },
    { cam: [350, 0, 102], s: 0 },
  ])("object at (0,0,102) seen from $cam scores $s", ({ cam, s }) => {
    expect(facingScore(0, 0, 102, cam[0], cam[1], cam[2])).toBeCloseTo(s, 9);
  });

  it.each([
    { s: -0.5, fade: -1 },
    { s: -0.0501, fade: -1 },
    { s: -0.05, fade: 0 },
    { s: 0.1, fade: 0.5 },
    { s: 0.2, fade: 0.8333333 },
    { s: 0.25, fade: 1 },
    { s: 0.9, fade: 1 },
  ])("score $s gives fade $fade", ({ s, fade }) => expect(facingFade(s)).toBeCloseTo(fade, 6));

  it.each([
    [350, 1],
    [175, 0.5],
    [700, 2],
  ])("scales sprites by distance %s / 350", (d, k) => expect(screenScale(d)).toBe(k));
});

describe("edge fade", () => {
  const [b, m] = globeDiskHalfSize(350, 45, 2);
  it("sizes the globe disk from distance, field of view and aspect", () => {
    const want = Math.tan(Math.asin(102 / 350)) / Math.tan(Math.PI / 8);
    expect(b).toBeCloseTo(want, 9);
    expect(m).toBeCloseTo(want / 2, 9);
    // Closer than the label shell the disk covers the whole view instead of turning NaN.
    expect(globeDiskHalfSize(101, 45, 1)[0]).toBeGreaterThan(1e6);
    expect(globeDiskHalfSize(350, Number.NaN, 1)[0]).toBeCloseTo(want, 9);
  });

  it.each([
    { x: 0, y: 0, L: 1 },
    { x: 0.72, y: 0, L: 1 },
    { x: 0.756, y: 0, L: 0.6 },
    { x: 0, y: -0.903, L: 0.6 },
    { x: 0.81, y: 0, L: 0 },
    { x: 0.5, y: 0.5, L: 1 },
  ])("wide layout: ($x, $y) limits opacity to $L", ({ x, y, L }) => {
    expect(edgeFade(x, y, false, b, m)).toBeCloseTo(L, 6);
  });

  it.each([
    { x: 0, y: 0, L: 1 },
    { x: 0.65, y: 0, L: 1 },
    { x: 0.8, y: 0, L: 0.7 },
    { x: 0, y: 0.8, L: 0.7 },
    { x: 0.6, y: 0.8, L: 0.3 },
    { x: 1.3, y: 0, L: 0 },
  ])("narrow layout, unit disk: ($x, $y) limits opacity to $L", ({ x, y, L }) => {
    expect(edgeFade(x, y, true, 1, 1)).toBeCloseTo(L, 6);
  });

  it("fades radially against the disk's own half sizes in the narrow layout", () => {
    expect(edgeFade(0.4, 0, true, 1, 0.5)).toBeCloseTo(0.7, 6);
    expect(edgeFade(0, 0.4, true, 1, 0.5)).toBe(1);
  });
});

describe("overlap removal", () => {
  const c = (x: number, y: number, halfW = 35, halfH = 17.5): OverlapCandidate => ({
    x,
    y,
    halfW,
    halfH,
    kept: false,
  });

  it.each([
    { name: "apart", cands: [c(0, 0), c(0.5, 0)], kept: [true, true] },
    { name: "on top: the first in rank wins", cands: [c(0, 0), c(0.05, 0.02)], kept: [true, false] },
    {
      name: "just touching horizontally is not overlapping",
      cands: [c(0, 0), c(0.2, 0)],
      kept: [true, true],
    },
    { name: "close in x but apart in y", cands: [c(0, 0), c(0.05, 0.11)], kept: [true, true] },
    {
      name: "a dropped label blocks nothing",
      cands: [c(0, 0), c(0.15, 0), c(0.3, 0)],
      kept: [true, false, true],
    },
    { name: "wide labels reach further", cands: [c(0, 0, 70), c(0.3, 0, 70)], kept: [true, false] },
  ])("$name", ({ cands, kept }) => {
    const scratch: number[] = [];
    removeOverlaps(cands, cands.length, scratch);
    expect(cands.map((x) => x.kept)).toEqual(kept);
  });

  it("considers only the first `count` candidates", () => {
    const cands = [c(0, 0), c(0, 0)];
    cands[1].kept = true;
    removeOverlaps(cands, 1, []);
    expect(cands.map((x) => x.kept)).toEqual([true, true]);
  });
});

describe("marker animation", () => {
  it.each([
    { t: Math.PI / 2 / 3.1, speed: 3.1, lo: 0.5, hi: 0.9, want: 0.9 },
    { t: (3 * Math.PI) / 2 / 3.1, speed: 3.1, lo: 0.5, hi: 0.9, want: 0.5 },
    { t: 0, speed: 12.6, lo: 0.3, hi: 1, want: 0.65 },
    { t: 123, speed: 0, lo: 0.25, hi: 0.25, want: 0.25 },
  ])("core opacity at t=$t, speed $speed is $want", ({ t, speed, lo, hi, want }) => {
    expect(coreOpacity(t, speed, lo, hi)).toBeCloseTo(want, 9);
  });

  it.each([
    { phase: 0, t: 0, speed: 0.4, v: 0 },
    { phase: 0, t: 5, speed: 0.4, v: 2 / 3 },
    { phase: 0, t: 7.5, speed: 0.4, v: 0 },
    { phase: 0.75, t: 0, speed: 1.2, v: 0.5 },
    { phase: 0.5, t: 2, speed: 1.2, v: 0.2 / 1.5 },
  ])("ring phase from $phase after $t s at speed $speed is $v", ({ phase, t, speed, v }) => {
    expect(ringPhase(phase, t, speed)).toBeCloseTo(v, 9);
  });

  it.each([
    { v: 0, max: 1.8, op: 0.5, scale: 4, opacity: 0.5 },
    { v: 0.5, max: 1.3, op: 0.2, scale: 4.6, opacity: 0.1 },
    { v: 0.9, max: 1.5, op: 0.35, scale: 5.8, opacity: 0.035 },
  ])("ring at v=$v grows to $scale and fades to $opacity", ({ v, max, op, scale, opacity }) => {
    expect(ringScale(v, max)).toBeCloseTo(scale, 9);
    expect(ringOpacity(v, op)).toBeCloseTo(opacity, 9);
  });
});
