// Per-frame rules shared by the globe's layers, kept free of three.js objects so they can be
// tabled in tests and called without allocating.

export type ZoomLevel = "near" | "mid" | "far";

export function zoomLevelFor(distance: number): ZoomLevel {
  if (distance < 180) return "near";
  if (distance < 320) return "mid";
  return "far";
}

export const RANK_LIMIT: Record<ZoomLevel, number> = { far: 30, mid: 60, near: 178 };

/** S = normalise(q) · normalise(c − q): how squarely the object at q faces the camera at c. */
export function facingScore(qx: number, qy: number, qz: number, cx: number, cy: number, cz: number): number {
  const ql = Math.hypot(qx, qy, qz) || 1;
  const dx = cx - qx;
  const dy = cy - qy;
  const dz = cz - qz;
  const dl = Math.hypot(dx, dy, dz) || 1;
  return (qx * dx + qy * dy + qz * dz) / (ql * dl);
}

/** Opacity factor from the facing score; −1 means hidden behind the globe. */
export function facingFade(s: number): number {
  if (s < -0.05) return -1;
  if (s < 0.25) return Math.max(0, Math.min(1, (s + 0.05) / 0.3));
  return 1;
}

/** Sprites grow with the camera distance so they keep their apparent size. */
export function screenScale(distance: number): number {
  return distance / 350;
}

/** Half-size of the globe disk in normalised device units: [vertical b, horizontal m]. */
export function globeDiskHalfSize(
  distance: number,
  fovDeg: number,
  aspect: number,
  out: [number, number] = [0, 0],
): [number, number] {
  const fov = ((Number.isFinite(fovDeg) && fovDeg > 0 ? fovDeg : 45) * Math.PI) / 180;
  const b = Math.tan(Math.asin(Math.min(1, 102 / distance))) / Math.tan(fov / 2);
  out[0] = b;
  out[1] = b / aspect;
  return out;
}

/** Edge fade limit L for a label at NDC (x, y); labels with L ≤ 0.03 are hidden. */
export function edgeFade(x: number, y: number, narrow: boolean, b: number, m: number): number {
  if (narrow) {
    const a = Math.hypot(x / m, y / b);
    return a > 0.65 ? Math.max(0, 1 - (0.6 * (a - 0.65)) / 0.3) : 1;
  }
  const a = Math.max(Math.abs(x) / 0.72, Math.abs(y) / 0.86);
  return a > 1 ? Math.max(0, 1 - 8 * (a - 1)) : 1;
}

export interface OverlapCandidate {
  x: number;
  y: number;
  halfW: number;
  halfH: number;
  /** Output: whether the candidate survived. */
  kept: boolean;
}

/**
 * Greedy overlap removal over candidates already sorted by rank: each candidate is compared with
 * the ones kept so far and dropped when it overlaps one. Candidates the edge fade has hidden take
 * part too, so they can still block lower-ranked labels. `keptIdx` is scratch, reused per frame.
 */
export function removeOverlaps(sorted: readonly OverlapCandidate[], count: number, keptIdx: number[]): void {
  keptIdx.length = 0;
  for (let i = 0; i < count; i++) {
    const c = sorted[i];
    let overlaps = false;
    for (let k = 0; k < keptIdx.length; k++) {
      const o = sorted[keptIdx[k]];
      if (
        Math.abs(c.x - o.x) < (c.halfW + o.halfW) / 350 &&
        Math.abs(c.y - o.y) < (c.halfH + o.halfH) / 350
      ) {
        overlaps = true;
        break;
      }
    }
    c.kept = !overlaps;
    if (!overlaps) keptIdx.push(i);
  }
}

/** Blinking core's opacity before the facing fade. */
export function coreOpacity(t: number, blinkSpeed: number, lo: number, hi: number): number {
  return blinkSpeed > 0 ? lo + (hi - lo) * (0.5 + 0.5 * Math.sin(t * blinkSpeed)) : lo;
}

/** Pulse position v in [0, 1) of a ring at time t. */
export function ringPhase(phase: number, t: number, pulseSpeed: number): number {
  return ((phase + t * pulseSpeed * 0.5) % 1.5) / 1.5;
}

export function ringScale(v: number, pulseMax: number): number {
  return 4 * (1 + v * (pulseMax - 1));
}

export function ringOpacity(v: number, pulseOpacity: number): number {
  return pulseOpacity * (1 - v);
}
