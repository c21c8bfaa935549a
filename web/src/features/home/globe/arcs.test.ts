import { describe, expect, it } from "vitest";
import {
  ARC_POINTS,
  arcOpacity,
  arcPoints,
  initialArcState,
  stepArc,
  trailIndices,
  type ArcState,
} from "./arcs";
import { placeLatLng } from "./placement";

const state = (over: Partial<ArcState>): ArcState => ({
  progress: 0,
  speed: 0.1,
  pauseAfter: 2,
  phase: "flowing",
  pauseTimer: 0,
  ...over,
});

describe("arc geometry", () => {
  it("runs 49 points from end to end, rising to 10 % of the radius at the middle", () => {
    const pts = arcPoints(-74, 40.7, 116, 39.9);
    expect(pts).toHaveLength(ARC_POINTS * 3);
    const a = placeLatLng(40.7, -74, 100, { x: 0, y: 0, z: 0 });
    const b = placeLatLng(39.9, 116, 100, { x: 0, y: 0, z: 0 });
    expect(
      [pts[0], pts[1], pts[2]].map((v, i) => v - [a.x, a.y, a.z][i]).every((d) => Math.abs(d) < 1e-4),
    ).toBe(true);
    const last = (ARC_POINTS - 1) * 3;
    expect(
      [pts[last], pts[last + 1], pts[last + 2]]
        .map((v, i) => v - [b.x, b.y, b.z][i])
        .every((d) => Math.abs(d) < 1e-4),
    ).toBe(true);
    const r = (i: number) => Math.hypot(pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]);
    expect(r(24)).toBeCloseTo(110, 3);
    expect(r(12)).toBeCloseTo(100 * (1 + 0.1 * Math.sin(Math.PI / 4)), 3);
  });
});

describe("arc trail", () => {
  it.each([
    { progress: 0, want: null },
    { progress: 0.01, want: [0, 1] },
    { progress: 0.1, want: [0, 5] },
    { progress: 0.5, want: [14, 25] },
    { progress: 0.9, want: [34, 45] },
    { progress: 1, want: [39, 48] },
  ])("at progress $progress draws points $want", ({ progress, want }) => {
    expect(trailIndices(progress, [0, 0])).toEqual(want);
  });

  it("never draws more than a fifth of the arc plus the rounding at both ends", () => {
    for (let p = 0; p <= 1; p += 0.001) {
      const r = trailIndices(p, [0, 0]);
      if (r) expect(r[1] - r[0] + 1).toBeLessThanOrEqual(Math.ceil(0.2 * ARC_POINTS) + 2);
    }
  });

  it.each([
    { progress: 0, idle: false, want: 0 },
    { progress: 0.5, idle: false, want: 0.225 },
    { progress: 1, idle: false, want: 0.3 },
    { progress: 0.5, idle: true, want: 0.375 },
    { progress: 1, idle: true, want: 0.5 },
  ])("opacity at $progress (idle $idle) is $want", ({ progress, idle, want }) => {
    expect(arcOpacity(progress, idle)).toBeCloseTo(want, 9);
  });
});

describe("arc run and pause", () => {
  it("flows, holds at the end for one drawn frame, pauses, then starts again from 0", () => {
    const s = state({ progress: 0.95, speed: 0.1, pauseAfter: 2 });
    expect(stepArc(s, 0.25, false)).toBe(true);
    expect(s.progress).toBeCloseTo(0.975, 9);
    expect(stepArc(s, 1, false)).toBe(true);
    expect(s).toMatchObject({ progress: 1, phase: "pausing", pauseTimer: 0 });
    expect(stepArc(s, 1.5, false)).toBe(false);
    expect(s).toMatchObject({ phase: "pausing", pauseTimer: 1.5 });
    expect(stepArc(s, 0.5, false)).toBe(false);
    expect(s).toMatchObject({ phase: "flowing", progress: 0, pauseTimer: 0 });
    expect(stepArc(s, 1, false)).toBe(true);
    expect(s.progress).toBeCloseTo(0.1, 9);
  });

  it("runs twice as fast when idle", () => {
    const calm = state({ speed: 0.1 });
    const idle = state({ speed: 0.1 });
    stepArc(calm, 1, false);
    stepArc(idle, 1, true);
    expect(idle.progress).toBeCloseTo(2 * calm.progress, 9);
  });

  it.each([
    { randoms: [0, 0, 0], want: { progress: 0, speed: 0.08, pauseAfter: 2 } },
    { randoms: [0.5, 0.5, 0.5], want: { progress: 0.5, speed: 0.11, pauseAfter: 3.5 } },
    { randoms: [0.999, 0.999, 0.999], want: { progress: 0.999, speed: 0.13994, pauseAfter: 4.997 } },
  ])("starts at a random state within its ranges ($randoms)", ({ randoms, want }) => {
    let i = 0;
    const s = initialArcState(() => randoms[i++]);
    expect(s.progress).toBeCloseTo(want.progress, 9);
    expect(s.speed).toBeCloseTo(want.speed, 9);
    expect(s.pauseAfter).toBeCloseTo(want.pauseAfter, 9);
    expect(s).toMatchObject({ phase: "flowing", pauseTimer: 0 });
  });
});
