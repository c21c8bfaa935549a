const STOPS: readonly (readonly [number, readonly [number, number, number]])[] = [
  [0, [107, 85, 21]],
  [0.45, [184, 134, 11]],
  [0.75, [212, 175, 55]],
  [1, [255, 215, 0]],
];

const hex = (channel: number) => channel.toString(16).padStart(2, "0");

/** The gold heat colour of t in [0, 1] (clamped), as "#rrggbb"; not a number gives pure gold. */
export function heatColor(t: number): string {
  if (typeof t !== "number" || Number.isNaN(t)) return "#FFD700";
  const x = Math.min(1, Math.max(0, t));
  for (let i = 0; i < STOPS.length - 1; i++) {
    const [t0, c0] = STOPS[i];
    const [t1, c1] = STOPS[i + 1];
    if (x >= t0 && x <= t1) {
      const f = (x - t0) / (t1 - t0);
      return `#${c0.map((c, k) => hex(Math.floor(c + (c1[k] - c) * f + 0.5))).join("")}`;
    }
  }
  return "#FFD700";
}
