export type Position = number[];
export type Ring = Position[];
export type PolygonCoords = Ring[];

export type Geometry =
  | { type: "Polygon"; coordinates: PolygonCoords }
  | { type: "MultiPolygon"; coordinates: PolygonCoords[] }
  | { type: string; coordinates?: unknown };

export interface MapFeature {
  type: "Feature";
  properties: Record<string, unknown> | null;
  geometry: Geometry | null;
}

export interface MapCollection {
  type: "FeatureCollection";
  features: MapFeature[];
}

export interface RegionAnchor {
  name: string;
  lng: number;
  lat: number;
  area: number;
}

export interface MapBox {
  minLng: number;
  maxLng: number;
  minLat: number;
  maxLat: number;
  centerLng: number;
  centerLat: number;
}

export interface PreparedMap {
  collection: MapCollection;
  trimmed: boolean;
  anchors: RegionAnchor[];
  box: MapBox;
  spans: { dLng: number; dLat: number };
}
