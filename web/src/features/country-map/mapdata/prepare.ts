import { distanceInside, lngRange, polygonsOf, positionsOf, ringCentroid, signedArea } from "./geometry";
import { poleOfInaccessibility } from "./poleOfInaccessibility";
import type { MapBox, MapCollection, MapFeature, PolygonCoords, PreparedMap, RegionAnchor } from "./types";

const nameOf = (feature: MapFeature): string | undefined => {
  const name = feature.properties?.name;
  return typeof name === "string" && name !== "" ? name : undefined;
};

/**
 * Drops the far side of a country that wraps around the antimeridian (Russia's eastern tip,
 * Alaska and Hawaii), which would otherwise stretch the map across the whole world.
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
    return { lng, lat, area };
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
  const { features: kept, trimmed } = trimAntimeridian(data.features);
  const features = mergeByName(kept);
  const anchors = annotateAnchors(features);
  const { box, spans } = boxAndSpans(features);
  return { collection: { type: "FeatureCollection", features }, trimmed, anchors, box, spans };
}
