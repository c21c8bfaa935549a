import { chineseProvinceKey } from "./regions/chinaProvinces";
import { regionDisplayName } from "./regions/regionDisplayName";
import type { RegionAnchor } from "./mapdata/types";

/** A region's label: its display name, China's provinces through their English keys. */
export function regionLabel(name: string, lang: string, iso2: string): string {
  return regionDisplayName(chineseProvinceKey(name), lang, iso2);
}

/** How many labels fit at a zoom level: ten at least, growing with the square of the zoom. */
export function labelBudget(zoom: number, regionCount: number): number {
  return Math.max(10, Math.min(regionCount, Math.round(10 * zoom * zoom)));
}

/** Rough pixel width of a label at 11 px: CJK and full-width characters count whole. */
export function estimateLabelWidth(text: string): number {
  let units = 0;
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    units += (code >= 0x3000 && code <= 0x9fff) || (code >= 0xff00 && code <= 0xffef) ? 1 : 0.6;
  }
  return 11 * units + 8;
}

let measureContext: CanvasRenderingContext2D | null | undefined;

/**
 * Pixel width of a label as the chart draws it (11 px, weight 500, its 2 px outline and a little
 * air), measured on a canvas where there is one; the rough estimate elsewhere.
 */
export function labelWidth(text: string): number {
  if (measureContext === undefined) {
    measureContext = null;
    const inBrowser = typeof navigator !== "undefined" && !/jsdom/i.test(navigator.userAgent);
    if (inBrowser && typeof document !== "undefined") {
      try {
        measureContext = document.createElement("canvas").getContext("2d");
      } catch {
        measureContext = null;
      }
    }
  }
  if (!measureContext) return estimateLabelWidth(text);
  measureContext.font = "500 11px sans-serif";
  return measureContext.measureText(text).width + 8;
}

/** Where a label sits beside its anchor instead of centred on it (China's Hong Kong and Macao). */
export interface LabelPlacement {
  align: "left" | "right";
  /** Gap in pixels between the anchor and the label's near edge. */
  gap: number;
}

interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

const overlaps = (a: Box, b: Box) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;

/**
 * The regions whose labels to show: largest regions first, skipping anchors off the chart and
 * labels that would overlap one already placed, until the budget is used.
 */
export function thinLabels(options: {
  anchors: readonly RegionAnchor[];
  budget: number;
  width: number;
  height: number;
  toPixel: (lng: number, lat: number) => number[] | null | undefined;
  label: (name: string) => string;
  /** Labels that are always shown, placed beside their anchors: the others keep clear of them. */
  fixed?: Readonly<Record<string, LabelPlacement>>;
  measure?: (text: string) => number;
}): Set<string> {
  const {
    anchors,
    budget,
    width,
    height,
    toPixel,
    label,
    fixed = {},
    measure = estimateLabelWidth,
  } = options;
  const accepted = new Set<string>();
  const boxes: Box[] = [];
  const boxAt = (anchor: RegionAnchor): Box | null => {
    const point = toPixel(anchor.lng, anchor.lat);
    if (!point) return null;
    const [x, y] = point;
    if (!Number.isFinite(x) || !Number.isFinite(y)) return null;
    const w = measure(label(anchor.name));
    const halfH = 16 / 2 + 6;
    const place = Object.hasOwn(fixed, anchor.name) ? fixed[anchor.name] : undefined;
    if (place) {
      const x0 = place.align === "left" ? x + place.gap : x - place.gap - w;
      return { x0: x0 - 6, y0: y - halfH, x1: x0 + w + 6, y1: y + halfH };
    }
    if (x < -40 || y < -40 || x > width + 40 || y > height + 40) return null;
    return { x0: x - w / 2 - 6, y0: y - halfH, x1: x + w / 2 + 6, y1: y + halfH };
  };
  for (const anchor of anchors) {
    if (!Object.hasOwn(fixed, anchor.name)) continue;
    const box = boxAt(anchor);
    if (box) boxes.push(box);
  }
  const byArea = anchors.filter((a) => !Object.hasOwn(fixed, a.name)).sort((a, b) => b.area - a.area);
  for (const anchor of byArea) {
    if (accepted.size >= budget) break;
    const box = boxAt(anchor);
    if (!box || boxes.some((b) => overlaps(b, box))) continue;
    boxes.push(box);
    accepted.add(anchor.name);
  }
  return accepted;
}
