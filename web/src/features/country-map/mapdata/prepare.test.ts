import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { distanceInside, polygonsOf } from "./geometry";
import { normaliseLocal, normaliseOnline } from "./normalise";
import { boxAndSpans, mergeByName, nominalZoom, prepareMap, regionAnchor, trimAntimeridian } from "./prepare";
import type { MapCollection, MapFeature, PolygonCoords } from "./types";

const rect = (x0: number, y0: number, x1: number, y1: number) => [
  [
    [x0, y0],
    [x1, y0],
    [x1, y1],
    [x0, y1],
    [x0, y0],
  ],
];
const feature = (name: string | undefined, coordinates: number[][][]): MapFeature => ({
  type: "Feature",
  properties: name === undefined ? {} : { name },
  geometry: { type: "Polygon", coordinates },
});
const names = (features: MapFeature[]) => features.map((f) => f.properties?.name);
const publicFile = (path: string) =>
  JSON.parse(readFileSync(resolve(import.meta.dirname, "../../../../public", path), "utf8")) as unknown;

describe("antimeridian trim", () => {
  it.each([
    [
      "Alaska and Hawaii leave the United States",
      [
        ["Alaska", -179, 51, -130, 71],
        ["Hawaii", -160, 19, -155, 22],
        ["Texas", -106, 26, -93, 36],
      ],
      ["Texas"],
      true,
    ],
    [
      "Russia's tip across the antimeridian goes",
      [
        ["Chukotka", -180, 62, 180, 70],
        ["Moskva", 36, 55, 38, 56],
      ],
      ["Moskva"],
      true,
    ],
    [
      "a country west of -150 only stays whole",
      [
        ["A", -178, 0, -170, 5],
        ["B", -176, 6, -172, 9],
      ],
      ["A", "B"],
      false,
    ],
    [
      "an ordinary country stays",
      [
        ["A", 10, 0, 20, 5],
        ["B", 21, 0, 30, 5],
      ],
      ["A", "B"],
      false,
    ],
    ["one feature is never trimmed", [["Fiji", -180, -20, 180, -15]], ["Fiji"], false],
  ] as [string, [string, number, number, number, number][], string[], boolean][])(
    "%s",
    (_, rows, kept, trimmed) => {
      const result = trimAntimeridian(rows.map(([n, x0, y0, x1, y1]) => feature(n, rect(x0, y0, x1, y1))));
      expect(names(result.features)).toEqual(kept);
      expect(result.trimmed).toBe(trimmed);
    },
  );
});

describe("merging regions of one name", () => {
  it("joins two Scotland pieces into one MultiPolygon in the first piece's place", () => {
    const merged = mergeByName([
      feature("Scotland", rect(-6, 55, -2, 58)),
      feature("England", rect(-5, 50, 1, 55)),
      feature(undefined, rect(0, 0, 1, 1)),
      { type: "Feature", properties: { name: "Wales" }, geometry: null },
      {
        type: "Feature",
        properties: { name: "Scotland" },
        geometry: { type: "MultiPolygon", coordinates: [rect(-7, 57, -6, 58), rect(-3, 59, -2, 60)] },
      },
    ]);
    expect(names(merged)).toEqual(["Scotland", "England", undefined, "Wales"]);
    expect(merged[0].geometry?.type).toBe("MultiPolygon");
    expect(polygonsOf(merged[0].geometry)).toHaveLength(3);
  });
});

describe("region anchors", () => {
  // Opening upwards: the centroid of a U falls in its gap.
  const uShape: PolygonCoords = [
    [
      [0, 0],
      [6, 0],
      [6, 6],
      [5, 6],
      [5, 1],
      [1, 1],
      [1, 6],
      [0, 6],
      [0, 0],
    ],
  ];
  const ring: PolygonCoords = [rect(0, 0, 10, 10)[0], rect(1, 1, 9, 9)[0]];
  const crescent: PolygonCoords = [
    [
      [0, 0],
      [4, 0],
      [4, 0.3],
      [0.3, 0.3],
      [0.3, 4],
      [0, 4],
      [0, 0],
    ],
  ];

  it.each([
    ["U-shaped", uShape],
    ["ring-shaped", ring],
    ["L-shaped and thin", crescent],
  ] as [string, PolygonCoords][])("puts the anchor inside a %s region, away from its edges", (_, polygon) => {
    const anchor = regionAnchor([polygon])!;
    const d = distanceInside([polygon], anchor.lng, anchor.lat);
    expect(d).toBeGreaterThanOrEqual(0.05);
  });

  it("keeps the centroid of a plain region and sums the outer areas", () => {
    const anchor = regionAnchor([rect(0, 0, 4, 2), rect(10, 10, 11, 11)])!;
    expect([anchor.lng, anchor.lat, anchor.area]).toEqual([2, 1, 9]);
    expect(regionAnchor([])).toBeNull();
  });

  it("writes cp into named regions only", () => {
    const prepared = prepareMap({
      type: "FeatureCollection",
      features: [feature("A", rect(0, 0, 2, 2)), feature(undefined, rect(3, 3, 4, 4))],
    });
    expect(prepared.collection.features[0].properties?.cp).toEqual([1, 1]);
    expect(prepared.collection.features[1].properties?.cp).toBeUndefined();
    expect(prepared.anchors).toEqual([{ name: "A", lng: 1, lat: 1, area: 4 }]);
  });
});

describe("box and spans", () => {
  it("measures the whole collection", () => {
    const { box, spans } = boxAndSpans([feature("A", rect(10, 20, 30, 25)), feature("B", rect(0, 0, 5, 5))]);
    expect(box).toEqual({ minLng: 0, maxLng: 30, minLat: 0, maxLat: 25, centerLng: 15, centerLat: 12.5 });
    expect(spans).toEqual({ dLng: 30, dLat: 25 });
  });

  it("measures only the main part of a collection that spans the antimeridian", () => {
    const { box, spans } = boxAndSpans([
      feature("tip", rect(-180, 60, -170, 70)),
      feature("main", rect(30, 40, 170, 75)),
    ]);
    expect(spans).toEqual({ dLng: 140, dLat: 35 });
    expect([box.centerLng, box.centerLat]).toEqual([100, 57.5]);
  });

  it("falls back to a fixed span when nothing lies between -130 and 180", () => {
    const { box, spans } = boxAndSpans([
      feature("west", rect(-179, 0, -150, 10)),
      feature("east", rect(170, 0, 180, 10)),
    ]);
    expect(spans.dLng).toBe(170);
    expect(box.centerLng).toBe(100);
  });

  it.each([
    [160, 10, 0.8],
    [101, 10, 1],
    [90, 10, 1.2],
    [10, 40, 1.5],
    [31, 0, 2],
    [16, 1, 2.5],
    [6, 2, 3],
    [1, 2, 4],
  ])("range of %i × %i gives zoom %f", (dLng, dLat, zoom) => {
    expect(nominalZoom(dLng, dLat).zoom).toBe(zoom);
  });
});

describe("normalising map data", () => {
  it("turns an outline into one region named by the code", () => {
    const outline = {
      type: "Feature",
      properties: { name: "x", ADMIN: "Kiribati" },
      geometry: { type: "Polygon", coordinates: rect(0, 0, 1, 1) },
    };
    expect(names(normaliseLocal(outline, "KI")!.features)).toEqual(["KI"]);
  });

  it("names region-file features by NAME_1 unless they have a name", () => {
    const data = {
      type: "FeatureCollection",
      features: [
        { type: "Feature", properties: { NAME_1: "AdDawhah" }, geometry: null },
        { type: "Feature", properties: { NAME_1: "X", name: "Y" }, geometry: null },
      ],
    };
    expect(names(normaliseLocal(data, "QA")!.features)).toEqual(["AdDawhah", "Y"]);
    expect(normaliseLocal("text", "QA")).toBeNull();
  });

  it.each([
    [
      {
        type: "FeatureCollection",
        features: [{ type: "Feature", properties: { NAME: "Kiribati" }, geometry: null }],
      },
      "Kiribati",
    ],
    [
      { type: "Feature", properties: { NAME_LONG: "Republic of Kiribati" }, geometry: null },
      "Republic of Kiribati",
    ],
    [{ geometry: { type: "Polygon", coordinates: [] } }, "KI"],
  ])("names a mirror's answer %#", (data, name) => {
    expect(names(normaliseOnline(data, "KI")!.features)).toEqual([name]);
  });
});

describe("the shipped maps", () => {
  const prepare = (path: string) => prepareMap(normaliseLocal(publicFile(path), "XX") as MapCollection);

  it("draws the United States without Alaska and Hawaii", () => {
    const us = prepare("geojson_admin1/US.geo.json");
    expect(us.trimmed).toBe(true);
    expect(names(us.collection.features)).not.toContain("Alaska");
    expect(names(us.collection.features)).not.toContain("Hawaii");
    expect(us.spans.dLng).toBeLessThan(70);
  });

  it("draws Russia without its part east of the antimeridian", () => {
    const ru = prepare("geojson_admin1/RU.geo.json");
    expect(ru.trimmed).toBe(true);
    expect(ru.box.minLng).toBeGreaterThan(-130);
    expect(ru.collection.features.length).toBeGreaterThan(70);
  });

  it("draws Kiribati as one region named KI", () => {
    const ki = prepareMap(normaliseLocal(publicFile("geojson/KI.geo.json"), "KI")!);
    expect(ki.trimmed).toBe(false);
    expect(ki.anchors.map((a) => a.name)).toEqual(["KI"]);
  });

  it("anchors every region of China inside it", () => {
    const cn = prepareMap(normaliseLocal(publicFile("areas_v2/bound/100000_full.json"), "CN")!);
    expect(cn.anchors).toHaveLength(34);
    for (const f of cn.collection.features) {
      const [lng, lat] = f.properties?.cp as number[];
      expect(distanceInside(polygonsOf(f.geometry), lng, lat), String(f.properties?.name)).toBeGreaterThan(0);
    }
  });

  it("prepares every shipped country into regions anchored inside themselves", () => {
    const regionFiles = readdirSync(resolve(import.meta.dirname, "../../../../public/geojson_admin1"));
    const outlineOnly = readdirSync(resolve(import.meta.dirname, "../../../../public/geojson")).filter(
      (f) => !regionFiles.includes(f),
    );
    expect(regionFiles.length + outlineOnly.length).toBe(188);
    const outside: string[] = [];
    for (const [folder, files] of [
      ["geojson_admin1", regionFiles],
      ["geojson", outlineOnly],
    ] as const) {
      for (const file of files) {
        const code = file.slice(0, 2);
        const prepared = prepareMap(normaliseLocal(publicFile(`${folder}/${file}`), code)!);
        expect(prepared.anchors.length, code).toBeGreaterThan(0);
        expect(prepared.spans.dLng, code).toBeLessThanOrEqual(180);
        for (const f of prepared.collection.features) {
          const [lng, lat] = f.properties?.cp as number[];
          if (distanceInside(polygonsOf(f.geometry), lng, lat) <= 0)
            outside.push(`${code} ${String(f.properties?.name)}`);
        }
      }
    }
    expect(outside).toEqual([]);
  });
});
