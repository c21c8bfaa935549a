import type { Vector3 } from "three";

/** Radii of the globe's concentric shells, in world units. */
export const GLOBE_RADIUS = 100;
export const PICK_RADIUS = 100.1;
export const BORDER_RADIUS = 100.2;
export const MARKER_RADIUS = 102;

export interface LatLng {
  lat: number;
  lng: number;
}

const DEG = Math.PI / 180;

/** Writes the scene position of (lat, lng) at radius r into `out` (no allocation). */
export function placeLatLng<T extends Pick<Vector3, "x" | "y" | "z">>(
  lat: number,
  lng: number,
  r: number,
  out: T,
): T {
  const phi = (90 - lat) * DEG;
  const theta = (lng + 180) * DEG;
  out.x = -r * Math.cos(theta) * Math.sin(phi);
  out.y = r * Math.cos(phi);
  out.z = r * Math.sin(theta) * Math.sin(phi);
  return out;
}

/** Geographic point of a scene position; longitude in [−180, 180]. Writes into `out` when given. */
export function sceneToLatLng(x: number, y: number, z: number, out: LatLng = { lat: 0, lng: 0 }): LatLng {
  const len = Math.hypot(x, y, z) || 1;
  out.lat = Math.asin(Math.max(-1, Math.min(1, y / len))) / DEG;
  let lng = Math.atan2(z / len, -x / len) / DEG - 180;
  if (lng < -180) lng += 360;
  else if (lng > 180) lng -= 360;
  out.lng = lng;
  return out;
}

/**
 * Unit vector towards the sun. The day count starts at local midnight opening 31 December of the
 * previous (UTC) year, so 1 January noon is day ~1.5; the subsolar longitude uses UTC time of day.
 */
export function sunDirection(now: Date): [number, number, number] {
  const start = new Date(now.getUTCFullYear() - 1, 11, 31, 0, 0, 0, 0);
  const d = (now.getTime() - start.getTime()) / 86_400_000;
  const decl = 23.44 * Math.sin((2 * Math.PI * (d - 81)) / 365) * DEG;
  const hours = now.getUTCHours() + now.getUTCMinutes() / 60 + now.getUTCSeconds() / 3600;
  const lon = -(hours - 12) * 15 * DEG;
  const x = Math.cos(decl) * Math.cos(lon);
  const y = Math.sin(decl);
  const z = -Math.cos(decl) * Math.sin(lon);
  const n = Math.hypot(x, y, z);
  return [x / n, y / n, z / n];
}
