import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { distanceInside, polygonsOf } from "./geometry";
import { normaliseLocal } from "./normalise";
import {
  concatShapes,
  distanceInsidePolygon,
  extendBounds,
  flatten,
  outerRing,
  polygonCount,
  polygonsFrom,
  ringCentroidOf,
  ringMeanX,
  ringSignedArea,
  shiftPolygon,
  unwrapRings,
  xRange,
  type Shape,
} from "./shape";
import type { PolygonCoords, Ring } from "./types";

// The nested walks prepare made before its coordinates were laid flat; the flat ones must agree
// to the last bit, or labels and boxes would shift between releases.
const nested = {
  signedArea(ring: Ring): number {
    let sum = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++)
      sum += ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
    return sum / 2;
  },
  centroid(ring: Ring): [number, number] {
    const area = nested.signedArea(ring);
    if (Math.abs(area) < 1e-12) return [ring[0]?.[0] ?? 0, ring[0]?.[1] ?? 0];
    let cx = 0;
    let cy = 0;
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const f = ring[j][0] * ring[i][1] - ring[i][0] * ring[j][1];
      cx += (ring[j][0] + ring[i][0]) * f;
      cy += (ring[j][1] + ring[i][1]) * f;
    }
    return [cx / (6 * area), cy / (6 * area)];
  },
  bounds(polygons: PolygonCoords[]): [number, number, number, number] {
    const xs = polygons.flat(2).map(([x]) => x);
    const ys = polygons.flat(2).map(([, y]) => y);
    return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
  },
};

/** Each ring's box as the vertices give it now, to catch a box left behind by a move. */
function boxesFromVertices(shape: Shape): number[] {
  const out: number[] = [];
  for (let r = 0; r < shape.ringStart.length - 1; r++) {
    const xs: number[] = [];
    const ys: number[] = [];
    for (let v = shape.ringStart[r]; v < shape.ringStart[r + 1]; v++) {
      xs.push(shape.xy[2 * v]);
      ys.push(shape.xy[2 * v + 1]);
    }
    out.push(Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys));
  }
  return out;
}

// A region of two islands: a lake-holed main island (irregular, so rounding shows) and a
// triangle; a third entry without rings, as broken data sometimes has.
const main: PolygonCoords = [
  [
    [10.1, 50.3],
    [14.7, 50.05],
    [15.3, 53.9],
    [12.2, 54.65],
    [9.8, 52.1],
    [10.1, 50.3],
  ],
  [
    [11.5, 51.5],
    [11.6, 52.4],
    [12.9, 52.2],
    [12.7, 51.4],
    [11.5, 51.5],
  ],
];
const islet: PolygonCoords = [
  [
    [17.25, 55.1],
    [18.05, 55.3],
    [17.4, 56.2],
    [17.25, 55.1],
  ],
];
const region: PolygonCoords[] = [main, islet, []];

describe("coordinates laid flat", () => {
  it("lays rings and polygons out by offset", () => {
    const shape = flatten(region);
    expect(Array.from(shape.ringStart)).toEqual([0, 6, 11, 15]);
    expect(Array.from(shape.polygonStart)).toEqual([0, 2, 3, 3]);
    expect([outerRing(shape, 0), outerRing(shape, 1), outerRing(shape, 2)]).toEqual([0, 2, -1]);
    // The islet begins at vertex 11, right after the lake.
    expect(Array.from(shape.xy.subarray(2 * 11, 2 * 12))).toEqual([17.25, 55.1]);
  });

  it("gives the same bounds, areas, centroids and means as the nested walk", () => {
    const shape = flatten(region);
    expect(extendBounds(shape)).toEqual(nested.bounds(region));
    expect(xRange(shape)).toEqual([9.8, 18.05]);
    const rings = region.flat();
    rings.forEach((ring, r) => {
      expect(ringSignedArea(shape, r), `ring ${r}`).toBe(nested.signedArea(ring));
      expect(ringCentroidOf(shape, r), `ring ${r}`).toEqual(nested.centroid(ring));
      expect(ringMeanX(shape, r), `ring ${r}`).toBe(ring.reduce((s, [x]) => s + x, 0) / ring.length);
    });
    expect(ringSignedArea(shape, outerRing(shape, 2))).toBe(0);
    expect(ringCentroidOf(shape, -1)).toEqual([0, 0]);
  });

  it.each([
    { at: [11, 51], why: "on the main island" },
    { at: [12.2, 51.9], why: "in the lake" },
    { at: [17.5, 55.5], why: "on the islet" },
    { at: [16, 52], why: "in the sea" },
    { at: [14.7, 50.05], why: "on a vertex" },
  ])("measures the clearance of a point $why as the nested walk does", ({ at: [x, y] }) => {
    const shape = flatten(region);
    for (let p = 0; p < polygonCount(shape); p++)
      expect(distanceInsidePolygon(shape, p, x, y), `polygon ${p}`).toBe(distanceInside([region[p]], x, y));
  });

  it("stops at the first edge nearer than asked, never reporting a clearance it lacks", () => {
    const shape = flatten(region);
    const full = distanceInsidePolygon(shape, 0, 11, 51);
    expect(full).toBeGreaterThan(0.5);
    expect(distanceInsidePolygon(shape, 0, 11, 51, 100)).toBeLessThan(100);
    expect(distanceInsidePolygon(shape, 0, 11, 51, 100)).toBeGreaterThanOrEqual(full);
    expect(distanceInsidePolygon(shape, 0, 11, 51, full / 2)).toBe(full);
  });

  it("joins shapes as flattening their polygons together would", () => {
    const joined = concatShapes([flatten([main]), flatten([islet, []])]);
    expect(joined).toEqual(flatten(region));
  });

  it("reads the same numbers on a shipped map, rings, holes and islands alike", () => {
    // Germany: Berlin and Bremen are holes in the states around them, the North Sea islands
    // extra polygons.
    const file = resolve(import.meta.dirname, "../../../../public/geojson_admin1/DE.geo.json");
    const map = normaliseLocal(JSON.parse(readFileSync(file, "utf8")) as unknown, "DE")!;
    const all = map.features.map((f) => polygonsOf(f.geometry));
    expect(all.flat().filter((p) => p.length > 1).length).toBeGreaterThan(0);
    expect(all.some((polygons) => polygons.length > 1)).toBe(true);
    for (const polygons of all) {
      const shape = flatten(polygons);
      expect(extendBounds(shape)).toEqual(nested.bounds(polygons));
      polygons.flat().forEach((ring, r) => {
        expect(ringSignedArea(shape, r)).toBe(nested.signedArea(ring));
        expect(ringCentroidOf(shape, r)).toEqual(nested.centroid(ring));
      });
    }
  });
});

describe("moving a flat shape across the antimeridian", () => {
  const crossing: PolygonCoords = [
    [
      [179.5, -17],
      [-179.5, -17],
      [-179.5, -16],
      [179.5, -16],
      [179.5, -17],
    ],
  ];
  const farEast: PolygonCoords = [
    [
      [170, 0, 12],
      [171, 0, 12],
      [171, 1, 12],
      [170, 0, 12],
    ],
  ];

  it("carries a ring's western vertices past 180° and keeps its box with it", () => {
    const shape = flatten([crossing, farEast]);
    expect(unwrapRings(shape)).toBe(true);
    expect(xRange(shape)).toEqual([170, 180.5]);
    expect(Array.from(shape.ringBox)).toEqual(boxesFromVertices(shape));
    // Done once, nothing is left to move.
    expect(unwrapRings(shape)).toBe(false);
  });

  it("moves a whole polygon and its box, leaving the others", () => {
    const shape = flatten([crossing, farEast]);
    shiftPolygon(shape, 1, -360);
    expect(Array.from(shape.ringBox)).toEqual(boxesFromVertices(shape));
    expect(xRange(shape, 0, 1)).toEqual([-179.5, 179.5]);
    expect(xRange(shape, 1, 2)).toEqual([-190, -189]);
  });

  it("rebuilds the nested geometry from the moved copy, keeping heights", () => {
    const shape = flatten([farEast]);
    shiftPolygon(shape, 0, 360);
    const rebuilt = polygonsFrom(shape, [farEast]);
    expect(rebuilt[0][0]).toEqual([
      [530, 0, 12],
      [531, 0, 12],
      [531, 1, 12],
      [530, 0, 12],
    ]);
    // The loaded data stays as it came.
    expect(farEast[0][0]).toEqual([170, 0, 12]);
  });
});
