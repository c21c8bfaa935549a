// The Earth's lighting terms as plain functions. The fragment program in earthMaterial.ts computes
// the same terms per pixel; these let the curves be checked without a GPU.

export function smoothstep(edge0: number, edge1: number, x: number): number {
  const t = Math.max(0, Math.min(1, (x - edge0) / (edge1 - edge0)));
  return t * t * (3 - 2 * t);
}

/** Land weight from the day image's luminance (oceans are dark in it). */
export function landMask(r: number, g: number, b: number): number {
  return smoothstep(0.1, 0.25, 0.299 * r + 0.587 * g + 0.114 * b);
}

/** Share of daylight for a surface whose normal makes N·L with the sun; smoothed twice so the terminator is soft. */
export function daylight(nl: number): number {
  const d = smoothstep(-0.25, 0.35, nl);
  return d * d * (3 - 2 * d);
}

/** Where city lights may shine: fully on the night side, gone shortly past the terminator. */
export function nightMask(nl: number): number {
  const m = 1 - smoothstep(-0.2, 0.1, nl);
  return m * m;
}

/** Weight of a night-lights texel, from its luminance. */
export function cityMask(r: number, g: number, b: number): number {
  return smoothstep(0.05, 0.3, 0.2126 * r + 0.7152 * g + 0.0722 * b);
}

/** Strength of one major-city glow at a texture-space distance d. */
export function cityGlow(intensity: number, d: number, land: number): number {
  return intensity * Math.exp(-6000 * d * d) * land;
}

/** Blue rim towards the limb, stronger on the day side. */
export function rimStrength(nv: number, daylightShare: number): number {
  const fresnel = Math.pow(1 - Math.max(nv, 0), 2.5);
  return fresnel * 0.35 * (0.25 + 0.75 * daylightShare);
}
