import { geoBounds, geoContains } from "d3-geo";
import type { GeoPermissibleObjects } from "d3-geo";
import { feature } from "topojson-client";
import type { Topology, GeometryCollection } from "topojson-specification";
import { CLICK_CODES, PICK_CENTROIDS } from "./countryTables";
import { BORDER_RADIUS, placeLatLng } from "./placement";
import { SMALL_COUNTRIES, type SmallCountry } from "./smallCountries";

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
  /** The polygons a pick is tested against; absent when the country is known only by points. */
  shape?: PickShape;
  /** Set for countries the world topology leaves out: their code, and one point per island group. */
  iso2?: string;
  points?: readonly (readonly [number, number])[];
}

export interface PickShape {
  geometry: GeoPermissibleObjects;
  /** [west, south, east, north]; west > east when the shape crosses the antimeridian. */
  bounds: [number, number, number, number];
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
    out.push({ name, ...pickCentroid(name, polygons), segments, shape: pickShape(polygons) });
  }
  return out;
}

function pickShape(polygons: Ring[][]): PickShape | undefined {
  if (!polygons.length) return undefined;
  const geometry = { type: "MultiPolygon", coordinates: polygons } as GeoPermissibleObjects;
  const [[west, south], [east, north]] = geoBounds(geometry);
  return { geometry, bounds: [west, south, east, north] };
}

/**
 * The countries the world topology leaves out, as outline entries without border segments: they
 * take part in picking only. Islets too small to hit carry points but no shape.
 */
export function smallCountryOutlines(rows: readonly SmallCountry[] = SMALL_COUNTRIES): CountryOutline[] {
  return rows.map((row) => {
    const [lng, lat] = row.points[0] ?? [0, 0];
    const polygons = row.shapes as unknown as Ring[][];
    return {
      name: row.name,
      lng,
      lat,
      segments: [],
      shape: pickShape(polygons),
      iso2: row.iso2,
      points: row.points,
    };
  });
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
 * Index of the country whose pick point is nearest. Longitude differences wrap around the
 * antimeridian and shrink with the cosine of the latitude, so the Lau islands at 178° W are
 * near Fiji's centre at 178° E; countries known by several points (island states) are as near
 * as their nearest point.
 */
export function nearestCountry(
  lat: number,
  lng: number,
  outlines: readonly { lat: number; lng: number; points?: readonly (readonly [number, number])[] }[],
): number {
  const cos = Math.cos((lat * Math.PI) / 180);
  const distance = (pLng: number, pLat: number) => {
    let dg = Math.abs(lng - pLng) % 360;
    if (dg > 180) dg = 360 - dg;
    dg *= cos;
    const dl = lat - pLat;
    return dl * dl + dg * dg;
  };
  let best = -1;
  let bestD = Infinity;
  for (let i = 0; i < outlines.length; i++) {
    const o = outlines[i];
    let d = distance(o.lng, o.lat);
    if (o.points) for (const [pLng, pLat] of o.points) d = Math.min(d, distance(pLng, pLat));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

function inBounds([west, south, east, north]: PickShape["bounds"], lng: number, lat: number): boolean {
  if (lat < south || lat > north) return false;
  return west <= east ? lng >= west && lng <= east : lng >= west || lng <= east;
}

/**
 * Index of the country under a point: the first whose outline contains it (so list the small
 * countries before the world topology: Singapore lies inside Malaysia's coarse outline), else,
 * at sea or on an islet no outline covers, the nearest pick point. -1 only for an empty list.
 */
export function countryAt(lat: number, lng: number, outlines: readonly CountryOutline[]): number {
  const point: [number, number] = [lng, lat];
  for (let i = 0; i < outlines.length; i++) {
    const shape = outlines[i].shape;
    if (shape && inBounds(shape.bounds, lng, lat) && geoContains(shape.geometry, point)) return i;
  }
  return nearestCountry(lat, lng, outlines);
}

/** Topology name and ISO code reported for a click; Taiwan is reported as China. */
export function clickTarget(topologyName: string, iso2?: string): { name: string; iso2: string } {
  if (iso2) return { name: topologyName, iso2 };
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
