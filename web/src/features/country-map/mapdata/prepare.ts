import { distanceInside, lngRange, polygonsOf, positionsOf, ringCentroid, signedArea } from "./geometry";
import { poleOfInaccessibility } from "./poleOfInaccessibility";
import type {
  MapBox,
  MapCollection,
  MapFeature,
  PolygonCoords,
  PreparedMap,
  RegionAnchor,
  Ring,
} from "./types";

const nameOf = (feature: MapFeature): string | undefined => {
  const name = feature.properties?.name;
  return typeof name === "string" && name !== "" ? name : undefined;
};

/** Longitudes beyond this distance from the meridian count as lying at the antimeridian. */
const NEAR_ANTIMERIDIAN = 150;

function ringArea(ring: Ring): number {
  return Math.abs(signedArea(ring));
}

function ringMeanLng(ring: Ring): number {
  let sum = 0;
  for (const [x] of ring) sum += x;
  return ring.length ? sum / ring.length : 0;
}

const shiftRing = (ring: Ring, by: number): Ring => ring.map(([x, ...rest]) => [x + by, ...rest]);

/** A copy of the feature with every polygon whose outer ring `pick`s moved by `by` degrees. */
function shiftPolygons(feature: MapFeature, pick: (outer: Ring) => boolean, by: number): MapFeature {
  const polygons = polygonsOf(feature.geometry).map((polygon) =>
    polygon[0] && pick(polygon[0]) ? polygon.map((ring) => shiftRing(ring, by)) : polygon,
  );
  return { ...feature, geometry: { type: "MultiPolygon", coordinates: polygons } };
}

/** A ring that itself runs across the antimeridian, its western vertices carried past 180°. */
function unwrapRing(ring: Ring): Ring {
  let min = Infinity;
  let max = -Infinity;
  for (const [x] of ring) {
    if (x < min) min = x;
    if (x > max) max = x;
  }
  if (max - min <= 180) return ring;
  return ring.map(([x, ...rest]) => [x < 0 ? x + 360 : x, ...rest]);
}

/** Area east and west of the meridian, by each polygon's mean longitude. */
function sideAreas(features: readonly MapFeature[]): { east: number; west: number } {
  let east = 0;
  let west = 0;
  for (const feature of features)
    for (const polygon of polygonsOf(feature.geometry)) {
      const outer = polygon[0] ?? [];
      if (ringMeanLng(outer) >= 0) east += ringArea(outer);
      else west += ringArea(outer);
    }
  return { east, west };
}

/**
 * Keeps a country whole across the antimeridian: a feature with land on both sides of it (Fiji's
 * Northern division, Chukotka, Kiribati's outline) moves its smaller side by 360° next to the
 * larger, and a feature lying wholly at the antimeridian on the country's smaller side (Fiji's Lau
 * islands, New Zealand's Chatham Islands) follows it. Longitudes may then pass ±180; the map is
 * drawn in plain degrees, so it needs no other care.
 */
export function unwrapAntimeridian(features: MapFeature[]): MapFeature[] {
  const unwrapped = features.map((feature) => {
    const polygons = polygonsOf(feature.geometry);
    if (!polygons.some((p) => p.some((ring) => ringMeanLng(ring) !== ringMeanLng(unwrapRing(ring)))))
      return feature;
    return {
      ...feature,
      geometry: { type: "MultiPolygon", coordinates: polygons.map((p) => p.map(unwrapRing)) },
    } as MapFeature;
  });
  const crossing = unwrapped.map((feature) => {
    const [min, max] = lngRange(feature);
    if (!(min < -NEAR_ANTIMERIDIAN && max > NEAR_ANTIMERIDIAN)) return feature;
    const { east, west } = sideAreas([feature]);
    return east >= west
      ? shiftPolygons(feature, (outer) => ringMeanLng(outer) < 0, 360)
      : shiftPolygons(feature, (outer) => ringMeanLng(outer) >= 0, -360);
  });
  const ranges = crossing.map(lngRange);
  const reachesEast = ranges.some(([, max]) => max > NEAR_ANTIMERIDIAN);
  const reachesWest = ranges.some(([min]) => min < -NEAR_ANTIMERIDIAN);
  if (!reachesEast || !reachesWest) return crossing;
  const { east, west } = sideAreas(crossing);
  return crossing.map((feature, i) => {
    const [min, max] = ranges[i];
    if (east >= west && max < -NEAR_ANTIMERIDIAN) return shiftPolygons(feature, () => true, 360);
    if (west > east && min > NEAR_ANTIMERIDIAN) return shiftPolygons(feature, () => true, -360);
    return feature;
  });
}

/**
 * Drops the far side of a country that still stretches across the map after unwrapping: Alaska
 * and Hawaii, which would otherwise shrink the United States to a strip.
 */
export function trimAntimeridian(features: MapFeature[]): { features: MapFeature[]; trimmed: boolean } {
  if (features.length < 2) return { features, trimmed: false };
  const ranges = features.map(lngRange);
  const wraps = ranges.some(([min, max]) => max - min > 180 || min < -150);
  if (!wraps) return { features, trimmed: false };
  const kept = features.filter((_, i) => ranges[i][0] > -130);
  return kept.length ? { features: kept, trimmed: true } : { features, trimmed: false };
}

/** One feature per region name: later pieces join the first piece's geometry. */
export function mergeByName(features: MapFeature[]): MapFeature[] {
  const first = new Map<string, MapFeature>();
  const out: MapFeature[] = [];
  for (const feature of features) {
    const name = nameOf(feature);
    const polygons = polygonsOf(feature.geometry);
    if (!name || !feature.geometry) {
      out.push(feature);
      continue;
    }
    const owner = first.get(name);
    if (!owner) {
      const copy = { ...feature, properties: { ...feature.properties } };
      first.set(name, copy);
      out.push(copy);
      continue;
    }
    owner.geometry = { type: "MultiPolygon", coordinates: [...polygonsOf(owner.geometry), ...polygons] };
  }
  return out;
}

/** A label point well inside the region: its largest polygon's centroid, or the polylabel point. */
export function regionAnchor(polygons: PolygonCoords[]): { lng: number; lat: number; area: number } | null {
  if (!polygons.length) return null;
  let area = 0;
  let largest = 0;
  let largestArea = -1;
  polygons.forEach((polygon, i) => {
    const a = Math.abs(signedArea(polygon[0] ?? []));
    area += a;
    if (a > largestArea) {
      largestArea = a;
      largest = i;
    }
  });
  const polygon = polygons[largest];
  const [cx, cy] = ringCentroid(polygon[0] ?? []);
  const threshold = Math.max(0.05, 0.03 * Math.sqrt(largestArea));
  if (distanceInside([polygon], cx, cy) < threshold) {
    const [lng, lat] = poleOfInaccessibility(polygon, 0.05);
    if (distanceInside([polygon], lng, lat) > 0) return { lng, lat, area };
    // An atoll thinner than the search's precision (Diego Garcia): search again at its own scale.
    const xs = (polygon[0] ?? []).map(([x]) => x);
    const ys = (polygon[0] ?? []).map(([, y]) => y);
    const size = Math.min(Math.max(...xs) - Math.min(...xs), Math.max(...ys) - Math.min(...ys));
    const [fineLng, fineLat] = poleOfInaccessibility(polygon, size / 200);
    return { lng: fineLng, lat: fineLat, area };
  }
  return { lng: cx, lat: cy, area };
}

/** Writes each named region's anchor into its `cp` property and lists the anchors. */
export function annotateAnchors(features: MapFeature[]): RegionAnchor[] {
  const anchors: RegionAnchor[] = [];
  for (const feature of features) {
    const name = nameOf(feature);
    if (!name || !feature.geometry) continue;
    const anchor = regionAnchor(polygonsOf(feature.geometry));
    if (!anchor) continue;
    feature.properties = { ...feature.properties, cp: [anchor.lng, anchor.lat] };
    anchors.push({ name, ...anchor });
  }
  return anchors;
}

function boxOf(features: MapFeature[]): MapBox | null {
  let minLng = Infinity;
  let maxLng = -Infinity;
  let minLat = Infinity;
  let maxLat = -Infinity;
  for (const feature of features) {
    for (const [x, y] of positionsOf(feature)) {
      if (x < minLng) minLng = x;
      if (x > maxLng) maxLng = x;
      if (y < minLat) minLat = y;
      if (y > maxLat) maxLat = y;
    }
  }
  if (minLng > maxLng) return null;
  return {
    minLng,
    maxLng,
    minLat,
    maxLat,
    centerLng: (minLng + maxLng) / 2,
    centerLat: (minLat + maxLat) / 2,
  };
}

/** The collection's box and the spans the layout is chosen by. */
export function boxAndSpans(features: MapFeature[]): { box: MapBox; spans: { dLng: number; dLat: number } } {
  const box = boxOf(features) ?? { minLng: 0, maxLng: 0, minLat: 0, maxLat: 0, centerLng: 0, centerLat: 0 };
  let dLng = box.maxLng - box.minLng;
  let dLat = box.maxLat - box.minLat;
  if (dLng > 180) {
    const inner = boxOf(
      features.filter((f) => {
        const [min, max] = lngRange(f);
        return min > -130 && max < 180;
      }),
    );
    if (inner) {
      dLng = inner.maxLng - inner.minLng;
      dLat = inner.maxLat - inner.minLat;
      box.centerLng = inner.centerLng;
      box.centerLat = inner.centerLat;
    } else {
      dLng = 170;
      box.centerLng = 100;
    }
  }
  return { box, spans: { dLng, dLat } };
}

/**
 * A longitude moved by 360° when that brings it onto a map whose far side was moved across the
 * antimeridian (a city in Chukotka at 177° W on Russia's map, which runs to 190° E).
 */
export function placeLng(lng: number, box: Pick<MapBox, "minLng" | "maxLng">): number {
  if (lng < box.minLng && lng + 360 <= box.maxLng + 1) return lng + 360;
  if (lng > box.maxLng && lng - 360 >= box.minLng - 1) return lng - 360;
  return lng;
}

/** For the debug line only: how far the map would be zoomed for its extent. */
export function nominalZoom(dLng: number, dLat: number): { range: number; zoom: number } {
  const range = Math.max(dLng, 1.5 * dLat);
  const steps: [number, number][] = [
    [150, 0.8],
    [100, 1],
    [80, 1.2],
    [50, 1.5],
    [30, 2],
    [15, 2.5],
    [5, 3],
  ];
  const zoom = steps.find(([above]) => range > above)?.[1] ?? 4;
  return { range, zoom };
}

/** Trim, merge, anchor and measure a country's map data. */
export function prepareMap(data: MapCollection): PreparedMap {
  const { features: kept, trimmed } = trimAntimeridian(unwrapAntimeridian(data.features));
  const features = mergeByName(kept);
  const anchors = annotateAnchors(features);
  const { box, spans } = boxAndSpans(features);
  return { collection: { type: "FeatureCollection", features }, trimmed, anchors, box, spans };
}
