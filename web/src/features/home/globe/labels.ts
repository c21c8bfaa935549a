import {
  CanvasTexture,
  LinearFilter,
  SRGBColorSpace,
  Sprite,
  SpriteMaterial,
  Vector3,
  type Object3D,
  type PerspectiveCamera,
} from "three";
import type { CountryLabelRow } from "./countryTables";
import { labelCanvasSize, labelFont, labelRowsFor, labelStyle } from "./labelRows";
import { MARKER_RADIUS, placeLatLng } from "./placement";
import {
  edgeFade,
  facingFade,
  facingScore,
  globeDiskHalfSize,
  removeOverlaps,
  screenScale,
  type OverlapCandidate,
  type ZoomLevel,
} from "./viewMath";

function drawLabel(text: string, row: CountryLabelRow): { texture: CanvasTexture; aspect: number } | null {
  const style = labelStyle(row);
  const canvas = document.createElement("canvas");
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  ctx.font = labelFont(style);
  const [w, h] = labelCanvasSize(ctx.measureText(text).width, style.fontUnit);
  canvas.width = w;
  canvas.height = h;
  // Resizing the canvas resets its state, so the font is set again.
  ctx.font = labelFont(style);
  ctx.beginPath();
  ctx.roundRect(1.5, 1.5, w - 3, h - 3, 24);
  ctx.fillStyle = "rgba(8, 12, 24, 0.72)";
  ctx.fill();
  ctx.lineWidth = 3;
  ctx.strokeStyle = "rgba(180, 210, 255, 0.18)";
  ctx.stroke();
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.lineJoin = "round";
  ctx.lineWidth = 12;
  ctx.strokeStyle = "rgba(0,0,0,0.95)";
  ctx.strokeText(text, w / 2, h / 2);
  ctx.lineWidth = 3;
  ctx.strokeStyle = "rgba(100,150,255,0.3)";
  ctx.strokeText(text, w / 2, h / 2);
  ctx.fillStyle = "#ffffff";
  ctx.fillText(text, w / 2, h / 2);
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  texture.minFilter = LinearFilter;
  texture.magFilter = LinearFilter;
  texture.generateMipmaps = false;
  return { texture, aspect: w / h };
}

interface Label extends OverlapCandidate {
  sprite: Sprite;
  height: number;
  aspect: number;
  rank: number;
  opacity: number;
  edgeHidden: boolean;
}

export interface LabelLayer {
  rebuild(zoom: ZoomLevel, displayName: (topologyName: string) => string): void;
  update(camera: PerspectiveCamera, aspect: number, idle: boolean, narrow: boolean): void;
  /** Labels built for the current zoom level, and those drawn now; for tests and diagnostics. */
  builtCount(): number;
  visibleCount(): number;
  dispose(): void;
}

export function createLabelLayer(parent: Object3D): LabelLayer {
  let labels: Label[] = [];
  let candidates: Label[] = [];
  const keptIdx: number[] = [];
  const ndc = new Vector3();
  const disk: [number, number] = [0, 0];

  const clear = () => {
    for (const l of labels) {
      parent.remove(l.sprite);
      l.sprite.material.map?.dispose();
      l.sprite.material.dispose();
    }
    labels = [];
    candidates = [];
  };

  return {
    rebuild(zoom, displayName) {
      clear();
      for (const row of labelRowsFor(zoom)) {
        const drawn = drawLabel(displayName(row.name), row);
        if (!drawn) continue;
        const material = new SpriteMaterial({
          map: drawn.texture,
          transparent: true,
          depthTest: false,
          depthWrite: false,
        });
        const sprite = new Sprite(material);
        sprite.renderOrder = 999;
        placeLatLng(row.lat, row.lng, MARKER_RADIUS, sprite.position);
        const height = labelStyle(row).height;
        sprite.scale.set(height * drawn.aspect, height, 1);
        parent.add(sprite);
        labels.push({
          sprite,
          height,
          aspect: drawn.aspect,
          rank: row.rank,
          opacity: 0,
          edgeHidden: false,
          x: 0,
          y: 0,
          halfW: 0,
          halfH: 0,
          kept: false,
        });
      }
      // Rows come in rank order, so the candidate list needs no sort; it is sized once here.
      candidates = new Array<Label>(labels.length);
    },
    update(camera, aspect, idle, narrow) {
      const c = camera.position;
      const u = c.length();
      const k = screenScale(u);
      globeDiskHalfSize(u, camera.fov, aspect, disk);
      const b = disk[0];
      const m = disk[1];
      const dim = idle ? 0.3 : 1;
      let count = 0;
      for (const l of labels) {
        const p = l.sprite.position;
        const w = l.height * l.aspect * k;
        const h = l.height * k;
        l.sprite.scale.set(w, h, 1);
        const fade = facingFade(facingScore(p.x, p.y, p.z, c.x, c.y, c.z));
        if (fade < 0) {
          l.sprite.visible = false;
          l.sprite.material.opacity = 0;
          continue;
        }
        ndc.copy(p).project(camera);
        l.x = ndc.x;
        l.y = ndc.y;
        l.halfW = w / 2;
        l.halfH = h / 2;
        const limit = edgeFade(l.x, l.y, narrow, b, m);
        l.opacity = Math.min(fade * dim, limit);
        l.edgeHidden = limit <= 0.03;
        candidates[count++] = l;
      }
      removeOverlaps(candidates, count, keptIdx);
      for (let i = 0; i < count; i++) {
        const l = candidates[i];
        const shown = l.kept && !l.edgeHidden;
        l.sprite.visible = shown;
        l.sprite.material.opacity = shown ? l.opacity : 0;
      }
    },
    builtCount: () => labels.length,
    visibleCount() {
      return labels.reduce((n, l) => n + (l.sprite.visible ? 1 : 0), 0);
    },
    dispose: clear,
  };
}
