import { describe, expect, it } from "vitest";
import { feature } from "topojson-client";
import type { GeometryCollection, Topology } from "topojson-specification";
import worldTopology from "world-atlas/countries-110m.json";
import { COUNTRY_LABELS, PICK_CENTROIDS } from "./countryTables";

type Ring = number[][];
const topology = worldTopology as unknown as Topology<{ countries: GeometryCollection }>;
const polygonsByName = new Map<string, Ring[][]>();
for (const f of (
  feature(topology, topology.objects.countries) as unknown as {
    features: { properties: { name: string }; geometry: { type: string; coordinates: unknown } }[];
  }
).features) {
  const g = f.geometry;
  polygonsByName.set(
    f.properties.name,
    g.type === "Polygon" ? [g.coordinates as Ring[]] : (g.coordinates as Ring[][]),
  );
}

function ringContains(ring: Ring, x: number, y: number): boolean {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/** Inside an outer ring and outside its holes, in plain degrees. */
function countryContains(name: string, lng: number, lat: number): boolean {
  return (polygonsByName.get(name) ?? []).some(
    ([outer, ...holes]) => ringContains(outer, lng, lat) && !holes.some((h) => ringContains(h, lng, lat)),
  );
}

// Points quoted exactly elsewhere; a few of them sit on a coast rather than inside the coarse outline.
const QUOTED_CENTROIDS = new Set([
  "Russia",
  "China",
  "United States of America",
  "Canada",
  "France",
  "Norway",
  "Indonesia",
  "Chile",
  "New Zealand",
  "Fiji",
  "Taiwan",
]);
const QUOTED_RANKS = new Set([1, 3, 4, 5, 8, 61, 139, 168, 177]);

describe("built-in points lie inside their countries", () => {
  it("every other pick centroid that names a country", () => {
    const outside = Object.entries(PICK_CENTROIDS)
      .filter(([name]) => polygonsByName.has(name) && !QUOTED_CENTROIDS.has(name))
      .filter(([name, [lng, lat]]) => !countryContains(name, lng, lat))
      .map(([name]) => name);
    expect(outside).toEqual([]);
  });

  it("every other label anchor, the second China label inside Taiwan", () => {
    const outside = COUNTRY_LABELS.filter((r) => !QUOTED_RANKS.has(r.rank))
      .filter((r) => !countryContains(r.name, r.lng, r.lat))
      .map((r) => r.name);
    expect(outside).toEqual([]);
    const taiwanLabel = COUNTRY_LABELS.find((r) => r.rank === 139)!;
    expect(countryContains("Taiwan", taiwanLabel.lng, taiwanLabel.lat)).toBe(true);
    expect(countryContains("China", taiwanLabel.lng, taiwanLabel.lat)).toBe(false);
  });
});
