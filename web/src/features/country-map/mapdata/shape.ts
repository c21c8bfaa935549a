import type { PolygonCoords } from "./types";

/**
 * A region's polygons laid flat: every vertex as an x, y pair in one array, rings and polygons as
 * offsets into it. Preparing a map walks each region's coordinates several times (ranges, areas,
 * centroids, containment, the box); nested arrays cost a pointer chase per vertex on each walk, so
 * prepare lays them flat once and walks the flat copy with plain loops. Each ring's box is taken
 * on the same pass, so ranges and the map's box need no walk of their own.
 */
export interface Shape {
  /** x0, y0, x1, y1, ... */
  xy: Float64Array;
  /** Vertex index where each ring begins, then the vertex count. */
  ringStart: Uint32Array;
  /** Ring index where each polygon begins, then the ring count. */
  polygonStart: Uint32Array;
  /** minX, minY, maxX, maxY of each ring (Infinity and -Infinity for an empty one). */
  ringBox: Float64Array;
}

export function flatten(polygons: PolygonCoords[]): Shape {
  let rings = 0;
  let vertices = 0;
  for (const polygon of polygons) {
    rings += polygon.length;
    for (const ring of polygon) vertices += ring.length;
  }
  const xy = new Float64Array(vertices * 2);
  const ringStart = new Uint32Array(rings + 1);
  const polygonStart = new Uint32Array(polygons.length + 1);
  const ringBox = new Float64Array(rings * 4);
  let v = 0;
  let r = 0;
  for (let p = 0; p < polygons.length; p++) {
    polygonStart[p] = r;
    const polygon = polygons[p];
    for (let k = 0; k < polygon.length; k++) {
      const ring = polygon[k];
      let minX = Infinity;
      let minY = Infinity;
      let maxX = -Infinity;
      let maxY = -Infinity;
      for (let i = 0; i < ring.length; i++) {
        const position = ring[i];
        const x = position[0];
        const y = position[1];
        xy[2 * (v + i)] = x;
        xy[2 * (v + i) + 1] = y;
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
      }
      ringStart[r] = v;
      ringBox[4 * r] = minX;
      ringBox[4 * r + 1] = minY;
      ringBox[4 * r + 2] = maxX;
      ringBox[4 * r + 3] = maxY;
      v += ring.length;
      r++;
    }
  }
  ringStart[r] = v;
  polygonStart[polygons.length] = r;
  return { xy, ringStart, polygonStart, ringBox };
}

/** One shape holding the polygons of each in turn, as merging regions joins their geometry. */
export function concatShapes(shapes: readonly Shape[]): Shape {
  let vertices = 0;
  let rings = 0;
  let polygons = 0;
  for (const s of shapes) {
    vertices += s.xy.length / 2;
    rings += s.ringStart.length - 1;
    polygons += s.polygonStart.length - 1;
  }
  const xy = new Float64Array(vertices * 2);
  const ringStart = new Uint32Array(rings + 1);
  const polygonStart = new Uint32Array(polygons + 1);
  const ringBox = new Float64Array(rings * 4);
  let v = 0;
  let r = 0;
  let p = 0;
  for (const s of shapes) {
    xy.set(s.xy, 2 * v);
    ringBox.set(s.ringBox, 4 * r);
    const sRings = s.ringStart.length - 1;
    const sPolygons = s.polygonStart.length - 1;
    for (let i = 0; i < sRings; i++) ringStart[r + i] = s.ringStart[i] + v;
    for (let i = 0; i < sPolygons; i++) polygonStart[p + i] = s.polygonStart[i] + r;
    v += s.xy.length / 2;
    r += sRings;
    p += sPolygons;
  }
  ringStart[r] = v;
  polygonStart[p] = r;
  return { xy, ringStart, polygonStart, ringBox };
}

export const polygonCount = (shape: Shape): number => shape.polygonStart.length - 1;

/** The outer ring of polygon `p`, or -1 when the polygon has no rings. */
export function outerRing(shape: Shape, p: number): number {
  return shape.polygonStart[p] < shape.polygonStart[p + 1] ? shape.polygonStart[p] : -1;
}

/** Smallest and largest x of rings `from` up to `to` (Infinity and -Infinity for none). */
export function xRange(shape: Shape, from = 0, to = shape.ringStart.length - 1): [number, number] {
  const box = shape.ringBox;
  let min = Infinity;
  let max = -Infinity;
  for (let r = from; r < to; r++) {
    if (box[4 * r] < min) min = box[4 * r];
    if (box[4 * r + 2] > max) max = box[4 * r + 2];
  }
  return [min, max];
}

/**
 * Smallest and largest x and y of rings `from` up to `to`, folded into `box` (minX, minY, maxX,
 * maxY), which is returned.
 */
export function extendBounds(
  shape: Shape,
  box: [number, number, number, number] = [Infinity, Infinity, -Infinity, -Infinity],
  from = 0,
  to = shape.ringStart.length - 1,
): [number, number, number, number] {
  const rings = shape.ringBox;
  for (let r = from; r < to; r++) {
    if (rings[4 * r] < box[0]) box[0] = rings[4 * r];
    if (rings[4 * r + 1] < box[1]) box[1] = rings[4 * r + 1];
    if (rings[4 * r + 2] > box[2]) box[2] = rings[4 * r + 2];
    if (rings[4 * r + 3] > box[3]) box[3] = rings[4 * r + 3];
  }
  return box;
}

/** Mean x of a ring's vertices; 0 for a ring without any (and for ring -1). */
export function ringMeanX(shape: Shape, r: number): number {
  if (r < 0) return 0;
  const xy = shape.xy;
  const start = shape.ringStart[r];
  const end = shape.ringStart[r + 1];
  let sum = 0;
  for (let i = 2 * start; i < 2 * end; i += 2) sum += xy[i];
  return end > start ? sum / (end - start) : 0;
}

/** Shoelace area of a ring, positive for counter-clockwise; 0 for ring -1. */
export function ringSignedArea(shape: Shape, r: number): number {
  if (r < 0) return 0;
  const xy = shape.xy;
  const start = 2 * shape.ringStart[r];
  const end = 2 * shape.ringStart[r + 1];
  let sum = 0;
  for (let i = start, j = end - 2; i < end; j = i, i += 2) sum += xy[j] * xy[i + 1] - xy[i] * xy[j + 1];
  return sum / 2;
}

/** Area centroid of a ring; its first vertex when the ring has no area to speak of. */
export function ringCentroidOf(shape: Shape, r: number): [number, number] {
  const area = ringSignedArea(shape, r);
  const xy = shape.xy;
  const start = r < 0 ? 0 : 2 * shape.ringStart[r];
  const end = r < 0 ? 0 : 2 * shape.ringStart[r + 1];
  if (Math.abs(area) < 1e-12) return end > start ? [xy[start], xy[start + 1]] : [0, 0];
  let cx = 0;
  let cy = 0;
  for (let i = start, j = end - 2; i < end; j = i, i += 2) {
    const f = xy[j] * xy[i + 1] - xy[i] * xy[j + 1];
    cx += (xy[j] + xy[i]) * f;
    cy += (xy[j + 1] + xy[i + 1]) * f;
  }
  return [cx / (6 * area), cy / (6 * area)];
}

/** Even-odd ray test against one ring. */
export function ringHas(shape: Shape, r: number, x: number, y: number): boolean {
  const xy = shape.xy;
  const start = 2 * shape.ringStart[r];
  const end = 2 * shape.ringStart[r + 1];
  let inside = false;
  for (let i = start, j = end - 2; i < end; j = i, i += 2) {
    const xi = xy[i];
    const yi = xy[i + 1];
    const xj = xy[j];
    const yj = xy[j + 1];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/**
 * Distance from a point to the nearest edge of polygon `p` when the polygon contains it (inside
 * the outer ring, outside every hole); -1 otherwise. With `stopBelow`, the walk ends at the first
 * edge nearer than that and returns its distance: enough for a caller that only asks whether the
 * point keeps that much clearance.
 */
export function distanceInsidePolygon(shape: Shape, p: number, x: number, y: number, stopBelow = 0): number {
  const first = shape.polygonStart[p];
  const last = shape.polygonStart[p + 1];
  if (first === last || !ringHas(shape, first, x, y)) return -1;
  for (let r = first + 1; r < last; r++) if (ringHas(shape, r, x, y)) return -1;
  const xy = shape.xy;
  let best = Infinity;
  for (let r = first; r < last; r++) {
    const start = 2 * shape.ringStart[r];
    const end = 2 * shape.ringStart[r + 1];
    for (let i = start, j = end - 2; i < end; j = i, i += 2) {
      let px = xy[j];
      let py = xy[j + 1];
      let dx = xy[i] - px;
      let dy = xy[i + 1] - py;
      if (dx !== 0 || dy !== 0) {
        const t = ((x - px) * dx + (y - py) * dy) / (dx * dx + dy * dy);
        if (t > 1) {
          px = xy[i];
          py = xy[i + 1];
        } else if (t > 0) {
          px += dx * t;
          py += dy * t;
        }
      }
      dx = x - px;
      dy = y - py;
      const d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        if (Math.sqrt(d) < stopBelow) return Math.sqrt(d);
      }
    }
  }
  return best === Infinity ? -1 : Math.sqrt(best);
}

/** Moves every vertex of polygon `p` by `by` along x. */
export function shiftPolygon(shape: Shape, p: number, by: number): void {
  const xy = shape.xy;
  const box = shape.ringBox;
  for (let r = shape.polygonStart[p]; r < shape.polygonStart[p + 1]; r++) {
    const end = 2 * shape.ringStart[r + 1];
    for (let i = 2 * shape.ringStart[r]; i < end; i += 2) xy[i] += by;
    // Adding the same amount keeps the order of the xs, so the box moves with them exactly.
    box[4 * r] += by;
    box[4 * r + 2] += by;
  }
}

/**
 * Carries the western vertices of every ring that itself runs across the antimeridian (spans more
 * than 180°) past 180°. Nothing moves unless that changes some ring's mean longitude.
 */
export function unwrapRings(shape: Shape): boolean {
  const xy = shape.xy;
  const rings = shape.ringStart.length - 1;
  const wide: number[] = [];
  let changes = false;
  for (let r = 0; r < rings; r++) {
    if (shape.ringBox[4 * r + 2] - shape.ringBox[4 * r] <= 180) continue;
    const start = shape.ringStart[r];
    const end = shape.ringStart[r + 1];
    wide.push(r);
    let moved = 0;
    for (let i = 2 * start; i < 2 * end; i += 2) moved += xy[i] < 0 ? xy[i] + 360 : xy[i];
    if (moved / (end - start) !== ringMeanX(shape, r)) changes = true;
  }
  if (!changes) return false;
  for (const r of wide) {
    const end = 2 * shape.ringStart[r + 1];
    let min = Infinity;
    let max = -Infinity;
    for (let i = 2 * shape.ringStart[r]; i < end; i += 2) {
      if (xy[i] < 0) xy[i] += 360;
      if (xy[i] < min) min = xy[i];
      if (xy[i] > max) max = xy[i];
    }
    shape.ringBox[4 * r] = min;
    shape.ringBox[4 * r + 2] = max;
  }
  return true;
}

/**
 * The polygons with each vertex's x taken from the shape (y and anything after it kept), for a
 * shape moved across the antimeridian.
 */
export function polygonsFrom(shape: Shape, polygons: PolygonCoords[]): PolygonCoords[] {
  let v = 0;
  return polygons.map((polygon) =>
    polygon.map((ring) =>
      ring.map((position) => {
        const moved = position.slice();
        moved[0] = shape.xy[2 * v++];
        return moved;
      }),
    ),
  );
}
