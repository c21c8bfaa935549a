import { feature } from "topojson-client";
import type { Topology, GeometryCollection } from "topojson-specification";
import { CLICK_CODES, PICK_CENTROIDS } from "./countryTables";
import { BORDER_RADIUS, placeLatLng } from "./placement";

export interface OutlineSegment {
  key: string;
  /** Flat x, y, z triples on the border shell; closed. */
  points: number[];
}

export interface CountryOutline {
  name: string;
  /** Pick centroid, degrees. */
  lng: number;
  lat: number;
  segments: OutlineSegment[];
}

type Ring = number[][];
interface FeatureLike {
  properties?: { name?: unknown; ADMIN?: unknown } | null;
  geometry: { type: string; coordinates: unknown } | null;
}

function polygonsOf(f: FeatureLike): Ring[][] {
  const g = f.geometry;
  if (!g) return [];
  if (g.type === "Polygon") return [g.coordinates as Ring[]];
  if (g.type === "MultiPolygon") return g.coordinates as Ring[][];
  return [];
}

function featureName(f: FeatureLike): string {
  const p = f.properties ?? {};
  if (typeof p.name === "string" && p.name) return p.name;
  if (typeof p.ADMIN === "string" && p.ADMIN) return p.ADMIN;
  return "";
}

/** The table's point when there is one, else the plain mean of every vertex of every ring. */
export function pickCentroid(name: string, polygons: Ring[][]): { lng: number; lat: number } {
  const fixed = Object.hasOwn(PICK_CENTROIDS, name) ? PICK_CENTROIDS[name] : undefined;
  if (fixed) return { lng: fixed[0], lat: fixed[1] };
  let sx = 0;
  let sy = 0;
  let n = 0;
  for (const poly of polygons)
    for (const ring of poly)
      for (const [x, y] of ring) {
        sx += x;
        sy += y;
        n += 1;
      }
  return n ? { lng: sx / n, lat: sy / n } : { lng: 0, lat: 0 };
}

function closedRing(ring: Ring): number[] {
  const pts: number[] = [];
  const v = { x: 0, y: 0, z: 0 };
  for (const [lng, lat] of ring) {
    placeLatLng(lat, lng, BORDER_RADIUS, v);
    pts.push(v.x, v.y, v.z);
  }
  const last = pts.length - 3;
  if (Math.abs(pts[0] - pts[last]) > 0.01 || Math.abs(pts[1] - pts[last + 1]) > 0.01)
    pts.push(pts[0], pts[1], pts[2]);
  return pts;
}

/** Country outline list from decoded features: Antarctica dropped, rings of fewer than 4 points skipped. */
export function outlinesFromFeatures(features: readonly FeatureLike[]): CountryOutline[] {
  const out: CountryOutline[] = [];
  for (const f of features) {
    const name = featureName(f);
    if (name === "Antarctica") continue;
    const polygons = polygonsOf(f);
    const segments: OutlineSegment[] = [];
    for (const poly of polygons)
      for (const ring of poly) {
        if (ring.length < 4) continue;
        segments.push({ key: `${name}-${segments.length}`, points: closedRing(ring) });
      }
    out.push({ name, ...pickCentroid(name, polygons), segments });
  }
  return out;
}

/** Decodes the `countries` object of a world topology into the outline list. */
export function outlinesFromTopology(topology: unknown): CountryOutline[] {
  const t = topology as Topology<{ countries: GeometryCollection }>;
  if (!t || t.type !== "Topology" || !t.objects?.countries)
    throw new Error("not a world topology with countries");
  const collection = feature(t, t.objects.countries) as unknown as { features: FeatureLike[] };
  return outlinesFromFeatures(collection.features);
}

/**
 * Index of the country whose pick centroid is nearest in plain degrees. Longitude is deliberately
 * not wrapped, so a point near the antimeridian may belong to a country on the far side of the map.
 */
export function nearestCountry(
  lat: number,
  lng: number,
  outlines: readonly { lat: number; lng: number }[],
): number {
  let best = -1;
  let bestD = Infinity;
  for (let i = 0; i < outlines.length; i++) {
    const dl = lat - outlines[i].lat;
    const dg = lng - outlines[i].lng;
    const d = dl * dl + dg * dg;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

/** Topology name and ISO code reported for a click; Taiwan is reported as China. */
export function clickTarget(topologyName: string): { name: string; iso2: string } {
  if (topologyName === "Taiwan") return { name: "China", iso2: "CN" };
  return {
    name: topologyName,
    iso2: Object.hasOwn(CLICK_CODES, topologyName) ? CLICK_CODES[topologyName] : "",
  };
}

/** A press-and-release is a click when the pointer moved at most 5 px. */
export function isDrag(down: { x: number; y: number }, up: { x: number; y: number }): boolean {
  return Math.hypot(up.x - down.x, up.y - down.y) > 5;
}
