import type { MapCollection, MapFeature } from "./types";

const isObject = (v: unknown): v is Record<string, unknown> =>
  Boolean(v) && typeof v === "object" && !Array.isArray(v);

function asFeature(value: unknown, properties: Record<string, unknown>): MapFeature {
  const geometry =
    isObject(value) && isObject(value.geometry)
      ? (value.geometry as unknown as MapFeature["geometry"])
      : null;
  return { type: "Feature", properties, geometry };
}

/**
 * What the host command or a same-origin file gave: an outline's single Feature becomes a
 * one-region collection named by the code; region files get `name` from `NAME_1`.
 */
export function normaliseLocal(data: unknown, code: string): MapCollection | null {
  if (!isObject(data)) return null;
  if ("geometry" in data && !("features" in data)) {
    return { type: "FeatureCollection", features: [asFeature(data, { name: code })] };
  }
  if (!Array.isArray(data.features)) return null;
  const features = data.features as MapFeature[];
  if (isObject(features[0]?.properties) && "NAME_1" in features[0].properties!) {
    for (const f of features) {
      if (isObject(f.properties) && f.properties.name === undefined) f.properties.name = f.properties.NAME_1;
    }
  }
  return { type: "FeatureCollection", features };
}

/** An outline from the public mirrors, in whichever of the GeoJSON shapes it came. */
export function normaliseOnline(data: unknown, code: string): MapCollection | null {
  if (!isObject(data)) return null;
  let features: MapFeature[];
  if (data.type === "FeatureCollection" && Array.isArray(data.features))
    features = data.features as MapFeature[];
  else if (data.type === "Feature")
    features = [asFeature(data, isObject(data.properties) ? data.properties : {})];
  else if (isObject(data.geometry)) features = [asFeature(data, {})];
  else return null;
  for (const f of features) {
    f.properties = isObject(f.properties) ? f.properties : {};
    if (f.properties.name === undefined)
      f.properties.name = f.properties.NAME ?? f.properties.NAME_LONG ?? code;
  }
  return { type: "FeatureCollection", features };
}
