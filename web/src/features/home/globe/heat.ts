export type HeatLevel = "highest" | "high" | "medium" | "low" | "least";

export interface HeatProfile {
  color: string;
  blinkSpeed: number;
  blinkRange: readonly [number, number];
  pulseSpeed: number;
  pulseMax: number;
  pulseOpacity: number;
}

export const HEAT_PROFILES: Readonly<Record<HeatLevel, HeatProfile>> = {
  highest: {
    color: "#FFD700",
    blinkSpeed: 12.6,
    blinkRange: [0.3, 1],
    pulseSpeed: 1.2,
    pulseMax: 1.8,
    pulseOpacity: 0.5,
  },
  high: {
    color: "#D4AF37",
    blinkSpeed: 5.2,
    blinkRange: [0.4, 0.9],
    pulseSpeed: 0.7,
    pulseMax: 1.5,
    pulseOpacity: 0.35,
  },
  medium: {
    color: "#B8860B",
    blinkSpeed: 3.1,
    blinkRange: [0.5, 0.9],
    pulseSpeed: 0.4,
    pulseMax: 1.3,
    pulseOpacity: 0.2,
  },
  low: {
    color: "#8B6914",
    blinkSpeed: 2.1,
    blinkRange: [0.3, 0.5],
    pulseSpeed: 0,
    pulseMax: 1,
    pulseOpacity: 0,
  },
  least: {
    color: "#6b5515",
    blinkSpeed: 0,
    blinkRange: [0.25, 0.25],
    pulseSpeed: 0,
    pulseMax: 1,
    pulseOpacity: 0,
  },
};

/** The fields of a hotspot record the globe reads. */
export interface GlobeHotspot {
  lat: number;
  lng: number;
  color?: string;
  level?: string;
  count?: number;
}

const DEFAULTS: readonly [number, number, HeatLevel][] = [
  [39.9, 116.4, "high"],
  [35.7, 139.7, "high"],
  [37.8, -122.4, "highest"],
  [40.7, -74, "highest"],
  [52.5, 13.4, "high"],
  [51.5, -0.1, "high"],
  [48.9, 2.4, "high"],
  [-23.5, -46.6, "medium"],
  [1.4, 103.8, "medium"],
  [25.2, 55.3, "medium"],
  [-33.9, 151.2, "medium"],
  [19.4, -99.1, "medium"],
  [28.6, 77.2, "medium"],
  [37.5, 127, "high"],
  [-1.3, 36.8, "low"],
  [-34.6, -58.4, "low"],
  [31.2, 121.5, "high"],
  [22.3, 114.2, "high"],
  [13.7, 100.5, "low"],
  [14.6, 121, "low"],
];

/** Markers shown while no customer hotspots are known. */
export const DEFAULT_HOTSPOTS: readonly GlobeHotspot[] = DEFAULTS.map(([lat, lng, level]) => ({
  lat,
  lng,
  level,
  color: HEAT_PROFILES[level].color,
  count: 0,
}));

function isLevel(level: string | undefined): level is HeatLevel {
  return level !== undefined && Object.hasOwn(HEAT_PROFILES, level);
}

/**
 * Profile and colour a record is drawn with. A missing level means "medium"; an unknown one
 * animates as "medium" too but, having no colour of its own, falls back to plain gold.
 */
export function markerStyle(h: GlobeHotspot): { profile: HeatProfile; color: string } {
  const level = h.level ?? "medium";
  const known = isLevel(level);
  const profile = HEAT_PROFILES[known ? level : "medium"];
  const color = h.color || (known ? HEAT_PROFILES[level].color : "#ffcc00");
  return { profile, color };
}

export function markerSource(hotspots: readonly GlobeHotspot[]): readonly GlobeHotspot[] {
  return hotspots.length > 0 ? hotspots : DEFAULT_HOTSPOTS;
}

/** What the markers are drawn from; equal signatures draw the same markers. */
export function hotspotSignature(hotspots: readonly GlobeHotspot[]): string {
  return hotspots.map((h) => `${h.lat},${h.lng},${h.color ?? ""},${h.level ?? ""}`).join(";");
}
