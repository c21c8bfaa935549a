import {
  AdditiveBlending,
  CanvasTexture,
  SRGBColorSpace,
  Sprite,
  SpriteMaterial,
  Vector3,
  type Camera,
  type Object3D,
} from "three";
import { markerSource, markerStyle, type GlobeHotspot, type HeatProfile } from "./heat";
import { MARKER_RADIUS, placeLatLng } from "./placement";
import {
  coreOpacity,
  facingFade,
  facingScore,
  ringOpacity,
  ringPhase,
  ringScale,
  screenScale,
} from "./viewMath";

// Shared by every marker of a colour for the life of the page: a globe that mounts again reuses them.
const dotTextures = new Map<string, CanvasTexture>();
const ringTextures = new Map<string, CanvasTexture>();

function drawTexture(
  cache: Map<string, CanvasTexture>,
  color: string,
  paint: (ctx: CanvasRenderingContext2D) => void,
): CanvasTexture | null {
  const cached = cache.get(color);
  if (cached) return cached;
  const canvas = document.createElement("canvas");
  canvas.width = 64;
  canvas.height = 64;
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  paint(ctx);
  const texture = new CanvasTexture(canvas);
  texture.colorSpace = SRGBColorSpace;
  cache.set(color, texture);
  return texture;
}

function dotTexture(color: string): CanvasTexture | null {
  return drawTexture(dotTextures, color, (ctx) => {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.arc(32, 32, 0.28 * 64, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = "rgba(255,255,255,0.6)";
    ctx.beginPath();
    ctx.arc(32, 32, 0.4 * 0.28 * 64, 0, Math.PI * 2);
    ctx.fill();
  });
}

function ringTexture(color: string): CanvasTexture | null {
  return drawTexture(ringTextures, color, (ctx) => {
    ctx.strokeStyle = color;
    ctx.lineWidth = 3;
    ctx.beginPath();
    ctx.arc(32, 32, 0.4 * 64, 0, Math.PI * 2);
    ctx.stroke();
  });
}

function markerMaterial(map: CanvasTexture, opacity: number): SpriteMaterial {
  return new SpriteMaterial({
    map,
    transparent: true,
    depthTest: false,
    depthWrite: false,
    blending: AdditiveBlending,
    opacity,
  });
}

interface Marker {
  position: Vector3;
  profile: HeatProfile;
  core: Sprite;
  ring: Sprite | null;
  phase: number;
}

export interface MarkerLayer {
  setHotspots(hotspots: readonly GlobeHotspot[]): void;
  update(t: number, camera: Camera): void;
  dispose(): void;
}

export function createMarkerLayer(parent: Object3D, random: () => number = Math.random): MarkerLayer {
  let markers: Marker[] = [];

  const clear = () => {
    for (const m of markers) {
      parent.remove(m.core);
      m.core.material.dispose();
      if (m.ring) {
        parent.remove(m.ring);
        m.ring.material.dispose();
      }
    }
    markers = [];
  };

  return {
    setHotspots(hotspots) {
      clear();
      for (const h of markerSource(hotspots)) {
        const { profile, color } = markerStyle(h);
        const dot = dotTexture(color);
        if (!dot) continue;
        const position = placeLatLng(h.lat, h.lng, MARKER_RADIUS, new Vector3());
        const core = new Sprite(markerMaterial(dot, 0.9));
        core.renderOrder = 1000;
        core.position.copy(position);
        core.scale.set(2.5, 2.5, 1);
        parent.add(core);
        let ring: Sprite | null = null;
        const ringMap = profile.pulseSpeed > 0 ? ringTexture(color) : null;
        if (ringMap) {
          ring = new Sprite(markerMaterial(ringMap, 0));
          ring.renderOrder = 1001;
          ring.position.copy(position);
          ring.scale.set(4, 4, 1);
          parent.add(ring);
        }
        markers.push({ position, profile, core, ring, phase: random() });
      }
    },
    update(t, camera) {
      const c = camera.position;
      const k = screenScale(c.length());
      for (const m of markers) {
        const p = m.position;
        const fade = facingFade(facingScore(p.x, p.y, p.z, c.x, c.y, c.z));
        if (fade < 0) {
          m.core.visible = false;
          if (m.ring) m.ring.visible = false;
          continue;
        }
        const { blinkSpeed, blinkRange, pulseSpeed, pulseMax, pulseOpacity } = m.profile;
        m.core.visible = true;
        m.core.scale.set(2.5 * k, 2.5 * k, 1);
        m.core.material.opacity = coreOpacity(t, blinkSpeed, blinkRange[0], blinkRange[1]) * fade;
        if (m.ring) {
          const v = ringPhase(m.phase, t, pulseSpeed);
          const s = ringScale(v, pulseMax) * k;
          m.ring.visible = true;
          m.ring.scale.set(s, s, 1);
          m.ring.material.opacity = ringOpacity(v, pulseOpacity) * fade;
        }
      }
    },
    dispose: clear,
  };
}
