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
}): Set<string> {
  const { anchors, budget, width, height, toPixel, label } = options;
  const accepted = new Set<string>();
  const boxes: Box[] = [];
  const byArea = [...anchors].sort((a, b) => b.area - a.area);
  for (const anchor of byArea) {
    if (accepted.size >= budget) break;
    const point = toPixel(anchor.lng, anchor.lat);
    if (!point) continue;
    const [x, y] = point;
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    if (x < -40 || y < -40 || x > width + 40 || y > height + 40) continue;
    const halfW = estimateLabelWidth(label(anchor.name)) / 2 + 6;
    const halfH = 16 / 2 + 6;
    const box = { x0: x - halfW, y0: y - halfH, x1: x + halfW, y1: y + halfH };
    if (boxes.some((b) => overlaps(b, box))) continue;
    boxes.push(box);
    accepted.add(anchor.name);
  }
  return accepted;
}
