import polylabel from "polylabel";
import { polygonsOf } from "./geometry";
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
import type { MapBox, MapCollection, MapFeature, PolygonCoords, PreparedMap, RegionAnchor } from "./types";

const nameOf = (feature: MapFeature): string | undefined => {
  const name = feature.properties?.name;
  return typeof name === "string" && name !== "" ? name : undefined;
};

/** Longitudes beyond this distance from the meridian count as lying at the antimeridian. */
const NEAR_ANTIMERIDIAN = 150;

/** A feature on its way through prepare, its coordinates laid flat once. */
interface Region {
  feature: MapFeature;
  polygons: PolygonCoords[];
  shape: Shape;
  /** Moved across the antimeridian in `shape`; `polygons` and the geometry wait for `settle`. */
  moved: boolean;
}

function regionOf(feature: MapFeature): Region {
  const polygons = polygonsOf(feature.geometry);
  return { feature, polygons, shape: flatten(polygons), moved: false };
}

/** The region with its geometry rebuilt from the flat copy when that moved. */
function settle(region: Region): Region {
  if (!region.moved) return region;
  const polygons = polygonsFrom(region.shape, region.polygons);
  const feature: MapFeature = {
    ...region.feature,
    geometry: { type: "MultiPolygon", coordinates: polygons },
  };
  return { feature, polygons, shape: region.shape, moved: false };
}

const lngRange = (region: Region): [number, number] => xRange(region.shape);

/** Area east and west of the meridian, by each polygon's mean longitude. */
function sideAreas(regions: readonly Region[]): { east: number; west: number } {
  let east = 0;
  let west = 0;
  for (const { shape } of regions)
    for (let p = 0; p < polygonCount(shape); p++) {
      const outer = outerRing(shape, p);
      const area = Math.abs(ringSignedArea(shape, outer));
      if (ringMeanX(shape, outer) >= 0) east += area;
      else west += area;
    }
  return { east, west };
}

/** Moves by `by` degrees every polygon whose outer ring's mean longitude `pick`s. */
function shiftPolygons(region: Region, pick: (meanLng: number) => boolean, by: number): void {
  const { shape } = region;
  for (let p = 0; p < polygonCount(shape); p++) {
    const outer = outerRing(shape, p);
    if (outer >= 0 && pick(ringMeanX(shape, outer))) shiftPolygon(shape, p, by);
  }
  region.moved = true;
}

/** `unwrapAntimeridian` on prepare's flat regions, in place. */
function unwrapRegions(regions: Region[]): void {
  for (const region of regions) if (unwrapRings(region.shape)) region.moved = true;
  for (const region of regions) {
    const [min, max] = lngRange(region);
    if (!(min < -NEAR_ANTIMERIDIAN && max > NEAR_ANTIMERIDIAN)) continue;
    const { east, west } = sideAreas([region]);
    if (east >= west) shiftPolygons(region, (mean) => mean < 0, 360);
    else shiftPolygons(region, (mean) => mean >= 0, -360);
  }
  const ranges = regions.map(lngRange);
  const reachesEast = ranges.some(([, max]) => max > NEAR_ANTIMERIDIAN);
  const reachesWest = ranges.some(([min]) => min < -NEAR_ANTIMERIDIAN);
  if (!reachesEast || !reachesWest) return;
  const { east, west } = sideAreas(regions);
  regions.forEach((region, i) => {
    const [min, max] = ranges[i];
    if (east >= west && max < -NEAR_ANTIMERIDIAN) shiftPolygons(region, () => true, 360);
    if (west > east && min > NEAR_ANTIMERIDIAN) shiftPolygons(region, () => true, -360);
  });
}

/**
 * Keeps a country whole across the antimeridian: a feature with land on both sides of it (Fiji's
 * Northern division, Chukotka, Kiribati's outline) moves its smaller side by 360° next to the
 * larger, and a feature lying wholly at the antimeridian on the country's smaller side (Fiji's Lau
 * islands, New Zealand's Chatham Islands) follows it. Longitudes may then pass ±180; the map is
 * drawn in plain degrees, so it needs no other care.
 */
export function unwrapAntimeridian(features: MapFeature[]): MapFeature[] {
  const regions = features.map(regionOf);
  unwrapRegions(regions);
  return regions.map((region) => settle(region).feature);
}

function trimRegions(regions: Region[]): { regions: Region[]; trimmed: boolean } {
  if (regions.length < 2) return { regions, trimmed: false };
  const ranges = regions.map(lngRange);
  const wraps = ranges.some(([min, max]) => max - min > 180 || min < -150);
  if (!wraps) return { regions, trimmed: false };
  const kept = regions.filter((_, i) => ranges[i][0] > -130);
  return kept.length ? { regions: kept, trimmed: true } : { regions, trimmed: false };
}

/**
 * Drops the far side of a country that still stretches across the map after unwrapping: Alaska
 * and Hawaii, which would otherwise shrink the United States to a strip.
 */
export function trimAntimeridian(features: MapFeature[]): { features: MapFeature[]; trimmed: boolean } {
  const { regions, trimmed } = trimRegions(features.map(regionOf));
  return { features: regions.map((r) => r.feature), trimmed };
}

function mergeRegions(regions: Region[]): Region[] {
  const pieces = new Map<string, Region[]>();
  const out: Region[] = [];
  for (const region of regions) {
    const { feature } = region;
    const name = nameOf(feature);
    if (!name || !feature.geometry) {
      out.push(region);
      continue;
    }
    const seen = pieces.get(name);
    if (seen) {
      seen.push(region);
      continue;
    }
    const copy = { ...region, feature: { ...feature, properties: { ...feature.properties } } };
    pieces.set(name, [copy]);
    out.push(copy);
  }
  for (const [owner, ...rest] of pieces.values()) {
    if (!rest.length) continue;
    owner.polygons = [owner, ...rest].flatMap((r) => r.polygons);
    owner.shape = concatShapes([owner, ...rest].map((r) => r.shape));
    owner.feature.geometry = { type: "MultiPolygon", coordinates: owner.polygons };
  }
  return out;
}

/** One feature per region name: later pieces join the first piece's geometry. */
export function mergeByName(features: MapFeature[]): MapFeature[] {
  return mergeRegions(features.map(regionOf)).map((r) => r.feature);
}

function anchorOf(polygons: PolygonCoords[], shape: Shape): Omit<RegionAnchor, "name"> | null {
  let area = 0;
  let largest = -1;
  let largestArea = -1;
  for (let p = 0; p < polygonCount(shape); p++) {
    const a = Math.abs(ringSignedArea(shape, outerRing(shape, p)));
    area += a;
    if (a > largestArea) {
      largestArea = a;
      largest = p;
    }
  }
  const outer = largest < 0 ? -1 : outerRing(shape, largest);
  if (outer < 0) return null;
  const [cx, cy] = ringCentroidOf(shape, outer);
  // A centroid well inside stays: it is where a reader looks for the name of a compact region.
  const threshold = Math.max(0.05, 0.03 * Math.sqrt(largestArea));
  if (!(distanceInsidePolygon(shape, largest, cx, cy, threshold) < threshold))
    return { lng: cx, lat: cy, area };
  const polygon = polygons[largest] as [number, number][][];
  const pole = polylabel(polygon, 0.05);
  if (pole.distance > 0) return { lng: pole[0], lat: pole[1], area };
  // An atoll thinner than the search's precision (Diego Garcia): search again at its own scale.
  const [minX, minY, maxX, maxY] = extendBounds(shape, undefined, outer, outer + 1);
  const fine = polylabel(polygon, Math.min(maxX - minX, maxY - minY) / 200);
  return { lng: fine[0], lat: fine[1], area };
}

/**
 * A label point well inside the region: its largest polygon's centroid, or polylabel's pole of
 * inaccessibility when the centroid lies outside or near an edge (a U, a ring, a crescent).
 */
export function regionAnchor(polygons: PolygonCoords[]): Omit<RegionAnchor, "name"> | null {
  return anchorOf(polygons, flatten(polygons));
}

function annotateRegions(regions: Region[]): RegionAnchor[] {
  const anchors: RegionAnchor[] = [];
  for (const { feature, polygons, shape } of regions) {
    const name = nameOf(feature);
    if (!name || !feature.geometry) continue;
    const anchor = anchorOf(polygons, shape);
    if (!anchor) continue;
    feature.properties = { ...feature.properties, cp: [anchor.lng, anchor.lat] };
    anchors.push({ name, ...anchor });
  }
  return anchors;
}

/** Writes each named region's anchor into its `cp` property and lists the anchors. */
export function annotateAnchors(features: MapFeature[]): RegionAnchor[] {
  return annotateRegions(features.map(regionOf));
}

function boxOf(regions: readonly Region[]): MapBox | null {
  const bounds: [number, number, number, number] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const { shape } of regions) extendBounds(shape, bounds);
  const [minLng, minLat, maxLng, maxLat] = bounds;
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

function measureRegions(regions: readonly Region[]): { box: MapBox; spans: { dLng: number; dLat: number } } {
  const box = boxOf(regions) ?? { minLng: 0, maxLng: 0, minLat: 0, maxLat: 0, centerLng: 0, centerLat: 0 };
  let dLng = box.maxLng - box.minLng;
  let dLat = box.maxLat - box.minLat;
  if (dLng > 180) {
    const inner = boxOf(
      regions.filter((region) => {
        const [min, max] = lngRange(region);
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

/** The collection's box and the spans the layout is chosen by. */
export function boxAndSpans(features: MapFeature[]): { box: MapBox; spans: { dLng: number; dLat: number } } {
  return measureRegions(features.map(regionOf));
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
  // Each feature is laid flat once here; every later step walks the flat copy.
  const regions = data.features.map(regionOf);
  unwrapRegions(regions);
  const { regions: kept, trimmed } = trimRegions(regions);
  const merged = mergeRegions(kept.map(settle));
  const anchors = annotateRegions(merged);
  const { box, spans } = measureRegions(merged);
  const features = merged.map((r) => r.feature);
  return { collection: { type: "FeatureCollection", features }, trimmed, anchors, box, spans };
}
