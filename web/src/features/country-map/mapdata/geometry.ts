import type { Geometry, PolygonCoords, Position, Ring } from "./types";

/** The polygons of a Polygon or MultiPolygon; nothing for other geometry. */
export function polygonsOf(geometry: Geometry | null | undefined): PolygonCoords[] {
  if (!geometry || !Array.isArray(geometry.coordinates)) return [];
  if (geometry.type === "Polygon") return [geometry.coordinates as PolygonCoords];
  if (geometry.type === "MultiPolygon") return geometry.coordinates as PolygonCoords[];
  return [];
}

/** Even-odd ray test. */
export function ringContains(ring: Ring, x: number, y: number): boolean {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function segmentDistance(x: number, y: number, a: Position, b: Position): number {
  let [px, py] = a;
  let dx = b[0] - px;
  let dy = b[1] - py;
  if (dx !== 0 || dy !== 0) {
    const t = ((x - px) * dx + (y - py) * dy) / (dx * dx + dy * dy);
    if (t > 1) {
      px = b[0];
      py = b[1];
    } else if (t > 0) {
      px += dx * t;
      py += dy * t;
    }
  }
  dx = x - px;
  dy = y - py;
  return Math.sqrt(dx * dx + dy * dy);
}

/**
 * Distance from a point to the nearest edge of the polygons that contain it (inside the outer
 * ring, outside every hole); -1 when none contains it.
 */
export function distanceInside(polygons: PolygonCoords[], x: number, y: number): number {
  let best = Infinity;
  for (const polygon of polygons) {
    const [outer, ...holes] = polygon;
    if (!outer || !ringContains(outer, x, y) || holes.some((h) => ringContains(h, x, y))) continue;
    for (const ring of polygon) {
      for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
        const d = segmentDistance(x, y, ring[j], ring[i]);
        if (d < best) best = d;
      }
    }
  }
  return best === Infinity ? -1 : best;
}
