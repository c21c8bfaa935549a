import {
  BufferAttribute,
  BufferGeometry,
  CanvasTexture,
  Line,
  LineBasicMaterial,
  SRGBColorSpace,
  Sprite,
  SpriteMaterial,
  type Object3D,
} from "three";
import { GLOBE_RADIUS, placeLatLng } from "./placement";

export const ARC_POINTS = 49;

/** The twelve trade routes: [from lng, from lat, to lng, to lat]. */
export const TRADE_ARCS: readonly (readonly [number, number, number, number])[] = [
  [-74, 40.7, 116, 39.9],
  [2.35, 48.85, 121.47, 31.23],
  [-0.13, 51.5, 139.69, 35.69],
  [114.17, 22.32, -46.63, -23.55],
  [28.97, 41, 77.21, 28.61],
  [-122.42, 37.77, 151.2, -33.87],
  [13.4, 52.52, 55.27, 25.2],
  [-99.13, 19.43, 37.62, 55.75],
  [126.98, 37.57, 31.24, 30.04],
  [103.85, 1.35, -58.38, -34.6],
  [-79.38, 43.65, 4.9, 52.37],
  [120.16, 30.27, 18.07, 59.33],
];

/** 49 points from a to b along the chord pushed back onto the sphere, raised 10 % at the middle. */
export function arcPoints(fromLng: number, fromLat: number, toLng: number, toLat: number): Float32Array {
  const a = placeLatLng(fromLat, fromLng, 1, { x: 0, y: 0, z: 0 });
  const b = placeLatLng(toLat, toLng, 1, { x: 0, y: 0, z: 0 });
  const out = new Float32Array(ARC_POINTS * 3);
  for (let i = 0; i < ARC_POINTS; i++) {
    const c = i / (ARC_POINTS - 1);
    const x = a.x + (b.x - a.x) * c;
    const y = a.y + (b.y - a.y) * c;
    const z = a.z + (b.z - a.z) * c;
    const r = (GLOBE_RADIUS * (1 + 0.1 * Math.sin(Math.PI * c))) / (Math.hypot(x, y, z) || 1);
    out[i * 3] = x * r;
    out[i * 3 + 1] = y * r;
    out[i * 3 + 2] = z * r;
  }
  return out;
}

export interface ArcState {
  progress: number;
  speed: number;
  pauseAfter: number;
  phase: "flowing" | "pausing";
  pauseTimer: number;
}

export function initialArcState(random: () => number): ArcState {
  return {
    progress: random(),
    speed: 0.08 + random() * 0.06,
    pauseAfter: 2 + random() * 3,
    phase: "flowing",
    pauseTimer: 0,
  };
}

/**
 * Advances one arc by dt seconds and returns whether its line is drawn this frame. A finished run
 * is still drawn on the frame it reaches the end; the pause that follows hides it.
 */
export function stepArc(s: ArcState, dt: number, idle: boolean): boolean {
  if (s.phase === "pausing") {
    s.pauseTimer += dt;
    if (s.pauseTimer >= s.pauseAfter) {
      s.phase = "flowing";
      s.progress = 0;
      s.pauseTimer = 0;
    }
    return false;
  }
  s.progress += dt * s.speed * (idle ? 2 : 1);
  if (s.progress >= 1) {
    s.progress = 1;
    s.phase = "pausing";
    s.pauseTimer = 0;
  }
  return true;
}

/** First and last point index of the trail (inclusive), or null when it is too short to draw. */
export function trailIndices(progress: number, out: [number, number]): [number, number] | null {
  const s = Math.max(0, progress - 0.2);
  const e = Math.min(1, progress);
  if (e <= s) return null;
  const first = Math.floor(s * ARC_POINTS);
  const last = Math.min(ARC_POINTS - 1, Math.ceil(e * ARC_POINTS));
  if (last - first + 1 < 2) return null;
  out[0] = first;
  out[1] = last;
  return out;
}

export function arcOpacity(progress: number, idle: boolean): number {
  return (idle ? 0.5 : 0.3) * (1 - (1 - progress) ** 2);
}

function anchorTexture(): CanvasTexture | null {
  const canvas = document.createElement("canvas");
  canvas.width = 32;
  canvas.height = 32;
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  ctx.fillStyle = "#f5a623";
  ctx.beginPath();
  ctx.arc(16, 16, 0.3 * 32, 0, Math.PI * 2);
  ctx.fill();
  ctx.fillStyle = "rgba(255,255,255,0.7)";
  ctx.beginPath();
  ctx.arc(16, 16, 0.12 * 32, 0, Math.PI * 2);
  ctx.fill();
  const t = new CanvasTexture(canvas);
  t.colorSpace = SRGBColorSpace;
  return t;
}

export interface ArcLayer {
  update(dt: number, idle: boolean): void;
  dispose(): void;
}

interface ArcEntry {
  points: Float32Array;
  state: ArcState;
  line: Line<BufferGeometry, LineBasicMaterial>;
  buffer: BufferAttribute | null;
}

export function createArcLayer(parent: Object3D, random: () => number = Math.random): ArcLayer {
  const entries: ArcEntry[] = TRADE_ARCS.map(([fl, fa, tl, ta]) => {
    const material = new LineBasicMaterial({
      color: "#f5a623",
      transparent: true,
      opacity: 0,
      linewidth: 2,
      depthTest: false,
    });
    const line = new Line(new BufferGeometry(), material);
    line.frustumCulled = false;
    line.visible = false;
    parent.add(line);
    return { points: arcPoints(fl, fa, tl, ta), state: initialArcState(random), line, buffer: null };
  });
  const texture = anchorTexture();
  const anchors: Sprite[] = [];
  if (texture)
    for (const e of entries.slice(0, 3))
      for (const i of [0, ARC_POINTS - 1]) {
        const sprite = new Sprite(
          new SpriteMaterial({
            map: texture,
            transparent: true,
            depthTest: true,
            depthWrite: false,
            opacity: 0.7,
          }),
        );
        sprite.renderOrder = 6;
        sprite.position.set(e.points[i * 3], e.points[i * 3 + 1], e.points[i * 3 + 2]);
        parent.add(sprite);
        anchors.push(sprite);
      }
  const trail: [number, number] = [0, 0];

  return {
    update(dt, idle) {
      for (const e of entries) {
        if (!e.buffer) {
          e.buffer = new BufferAttribute(new Float32Array(ARC_POINTS * 3), 3);
          e.line.geometry.setAttribute("position", e.buffer);
        }
        const drawn = stepArc(e.state, dt, idle);
        const range = drawn ? trailIndices(e.state.progress, trail) : null;
        if (!range) {
          e.line.visible = false;
          continue;
        }
        const n = range[1] - range[0] + 1;
        const array = e.buffer.array as Float32Array;
        for (let k = 0, from = range[0] * 3; k < n * 3; k++) array[k] = e.points[from + k];
        e.buffer.needsUpdate = true;
        e.line.geometry.setDrawRange(0, n);
        e.line.material.opacity = arcOpacity(e.state.progress, idle);
        e.line.visible = true;
      }
    },
    dispose() {
      for (const e of entries) {
        parent.remove(e.line);
        e.line.geometry.dispose();
        e.line.material.dispose();
      }
      for (const s of anchors) {
        parent.remove(s);
        s.material.dispose();
      }
      texture?.dispose();
    },
  };
}
