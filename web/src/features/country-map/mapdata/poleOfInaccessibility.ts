import { distanceInside, ringCentroid } from "./geometry";
import type { PolygonCoords } from "./types";

interface Cell {
  x: number;
  y: number;
  h: number;
  d: number;
  potential: number;
}

/** A binary heap that always yields the cell of highest potential. */
class CellQueue {
  private items: Cell[] = [];

  get size(): number {
    return this.items.length;
  }

  push(cell: Cell): void {
    const items = this.items;
    items.push(cell);
    let i = items.length - 1;
    while (i > 0) {
      const parent = (i - 1) >> 1;
      if (items[parent].potential >= cell.potential) break;
      items[i] = items[parent];
      i = parent;
    }
    items[i] = cell;
  }

  pop(): Cell | undefined {
    const items = this.items;
    const top = items[0];
    const last = items.pop();
    if (items.length && last) {
      let i = 0;
      const half = items.length >> 1;
      while (i < half) {
        let child = 2 * i + 1;
        if (child + 1 < items.length && items[child + 1].potential > items[child].potential) child++;
        if (items[child].potential <= last.potential) break;
        items[i] = items[child];
        i = child;
      }
      items[i] = last;
    }
    return top;
  }
}

/**
 * The point of a polygon farthest from its edges, found to within `precision` degrees by
 * splitting the most promising square cells first.
 */
export function poleOfInaccessibility(polygon: PolygonCoords, precision = 0.05): [number, number] {
  const outer = polygon[0] ?? [];
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of outer) {
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
  }
  const width = maxX - minX;
  const height = maxY - minY;
  const s = Math.min(width, height);
  if (!(s > 0) || !Number.isFinite(s)) return [(minX + maxX) / 2, (minY + maxY) / 2];

  const polygons = [polygon];
  const cell = (x: number, y: number, h: number): Cell => {
    const d = distanceInside(polygons, x, y);
    return { x, y, h, d, potential: d + h * Math.SQRT2 };
  };
  const queue = new CellQueue();
  for (let i = 0; i <= Math.ceil(width / s); i++) {
    for (let j = 0; j <= Math.ceil(height / s); j++)
      queue.push(cell(minX + i * s + s / 2, minY + j * s + s / 2, s / 2));
  }
  const [cx, cy] = ringCentroid(outer);
  let best = cell(cx, cy, 0);
  while (queue.size) {
    const next = queue.pop()!;
    if (next.d > best.d) best = next;
    if (next.potential - best.d <= precision) continue;
    const h = next.h / 2;
    queue.push(cell(next.x - h, next.y - h, h));
    queue.push(cell(next.x + h, next.y - h, h));
    queue.push(cell(next.x - h, next.y + h, h));
    queue.push(cell(next.x + h, next.y + h, h));
  }
  return [best.x, best.y];
}
