import type { Object3D } from "three";
import { LineMaterial } from "three/examples/jsm/lines/LineMaterial.js";
import { LineSegments2 } from "three/examples/jsm/lines/LineSegments2.js";
import { LineSegmentsGeometry } from "three/examples/jsm/lines/LineSegmentsGeometry.js";
import type { CountryOutline } from "./outlines";

/** Consecutive point pairs of every ring, as the segment list fat lines draw. */
export function segmentPairs(outlines: readonly Pick<CountryOutline, "segments">[]): Float32Array {
  let n = 0;
  for (const o of outlines) for (const s of o.segments) n += Math.max(0, s.points.length / 3 - 1);
  const out = new Float32Array(n * 6);
  let k = 0;
  for (const o of outlines)
    for (const s of o.segments) {
      const p = s.points;
      for (let i = 0; i + 5 < p.length; i += 3) {
        for (let j = 0; j < 6; j++) out[k + j] = p[i + j];
        k += 6;
      }
    }
  return out;
}

export interface BorderLayer {
  setHovered(index: number): void;
  setResolution(width: number, height: number): void;
  dispose(): void;
}

/**
 * All borders in one gold draw, the hovered country's rings in a second white one on top of it;
 * a hover change rebuilds only the small white geometry.
 */
export function createBorderLayer(parent: Object3D, outlines: readonly CountryOutline[]): BorderLayer {
  const baseGeometry = new LineSegmentsGeometry().setPositions(segmentPairs(outlines));
  // The gold is drawn at half alpha and then at 0.6 opacity: 0.3 in all.
  const baseMaterial = new LineMaterial({
    color: 0xd4af37,
    linewidth: 1,
    transparent: true,
    opacity: 0.5 * 0.6,
    depthWrite: false,
  });
  const base = new LineSegments2(baseGeometry, baseMaterial);
  parent.add(base);
  const hoverMaterial = new LineMaterial({
    color: 0xffffff,
    linewidth: 2,
    transparent: true,
    opacity: 1,
    depthWrite: false,
  });
  let hover: LineSegments2 | null = null;

  return {
    setHovered(index) {
      if (hover) {
        parent.remove(hover);
        hover.geometry.dispose();
        hover = null;
      }
      const o = outlines[index];
      if (!o || o.segments.length === 0) return;
      hover = new LineSegments2(new LineSegmentsGeometry().setPositions(segmentPairs([o])), hoverMaterial);
      hover.renderOrder = 1;
      parent.add(hover);
    },
    setResolution(width, height) {
      baseMaterial.resolution.set(width, height);
      hoverMaterial.resolution.set(width, height);
    },
    dispose() {
      parent.remove(base);
      baseGeometry.dispose();
      baseMaterial.dispose();
      if (hover) {
        parent.remove(hover);
        hover.geometry.dispose();
      }
      hoverMaterial.dispose();
    },
  };
}
