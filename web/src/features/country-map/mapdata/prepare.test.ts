import { readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import { distanceInside, polygonsOf } from "./geometry";
import { normaliseLocal, normaliseOnline } from "./normalise";
import {
  boxAndSpans,
  mergeByName,
  nominalZoom,
  placeLng,
  prepareMap,
  regionAnchor,
  trimAntimeridian,
  unwrapAntimeridian,
} from "./prepare";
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

describe("keeping a country whole across the antimeridian", () => {
  const multi = (name: string, ...rects: number[][][][]): MapFeature => ({
    type: "Feature",
    properties: { name },
    geometry: { type: "MultiPolygon", coordinates: rects },
  });
  const ranges = (features: MapFeature[]) =>
    Object.fromEntries(
      features.map((f) => {
        const xs = polygonsOf(f.geometry).flatMap((p) => p.flatMap((r) => r.map(([x]) => x)));
        return [f.properties?.name, [Math.min(...xs), Math.max(...xs)]];
      }),
    );

  it.each([
    {
      case: "Fiji: a division on both sides and the Lau islands west of it join Viti Levu",
      features: [
        multi("Western", rect(177, -18.5, 178, -17)),
        multi("Northern", rect(178.5, -17, 180, -16), rect(-180, -17, -179.8, -16.5)),
        multi("Eastern", rect(-179, -19, -178.5, -17)),
      ],
      want: { Western: [177, 178], Northern: [178.5, 180.2], Eastern: [181, 181.5] },
      trimmed: false,
    },
    {
      case: "Russia keeps Chukotka, its far side carried past 180°",
      features: [
        multi("Chukotka", rect(160, 62, 180, 70), rect(-180, 64, -170, 68)),
        multi("Moskva", rect(36, 55, 38, 56)),
      ],
      want: { Chukotka: [160, 190], Moskva: [36, 38] },
      trimmed: false,
    },
    {
      case: "New Zealand keeps the Chatham Islands",
      features: [
        multi("Canterbury", rect(169, -45, 174, -42)),
        multi("ChathamIslands", rect(-176.8, -44.2, -176.1, -43.7)),
      ],
      want: { Canterbury: [169, 174], ChathamIslands: [183.2, 183.9] },
      trimmed: false,
    },
    {
      case: "the United States still lose Alaska (whose Aleutian tip moves west) and Hawaii",
      features: [
        multi("Alaska", rect(-170, 55, -130, 71), rect(172, 52, 180, 53)),
        multi("Hawaii", rect(-160, 19, -155, 22)),
        multi("Texas", rect(-106, 26, -93, 36)),
      ],
      want: { Texas: [-106, -93] },
      trimmed: true,
    },
    {
      case: "Kiribati's one outline keeps every island group",
      features: [multi("KI", rect(172, 1, 174, 2), rect(-172, -4, -171, -3), rect(-158, 1, -157, 2.5))],
      // The eastern groups hold more land here, so the Gilbert Islands move west beside them.
      want: { KI: [-188, -157] },
      trimmed: false,
    },
    {
      case: "a single ring running across the antimeridian is unwrapped",
      features: [
        feature("Taveuni", [
          [
            [179.8, -17],
            [-179.9, -17],
            [-179.9, -16.7],
            [179.8, -16.7],
            [179.8, -17],
          ],
        ]),
      ],
      want: { Taveuni: [179.8, 180.1] },
      trimmed: false,
    },
    {
      case: "an ordinary country is left alone",
      features: [multi("A", rect(10, 0, 20, 5)), multi("B", rect(21, 0, 30, 5))],
      want: { A: [10, 20], B: [21, 30] },
      trimmed: false,
    },
  ])("$case", ({ features, want, trimmed }) => {
    const before = JSON.stringify(features);
    const prepared = prepareMap({ type: "FeatureCollection", features });
    const got = ranges(prepared.collection.features);
    for (const [name, [lo, hi]] of Object.entries(want)) {
      expect(got[name]?.[0], name).toBeCloseTo(lo, 6);
      expect(got[name]?.[1], name).toBeCloseTo(hi, 6);
    }
    expect(Object.keys(got).sort()).toEqual(Object.keys(want).sort());
    expect(prepared.trimmed).toBe(trimmed);
    expect(prepared.spans.dLng).toBeLessThanOrEqual(180);
    // The loaded data stays as it came: the chart may prepare it again.
    expect(JSON.stringify(features)).toBe(before);
    expect(unwrapAntimeridian(features)).toHaveLength(features.length);
  });

  it.each([
    { lng: -177, box: { minLng: 19, maxLng: 190 }, want: 183, why: "a city in Chukotka follows it" },
    { lng: 37.6, box: { minLng: 19, maxLng: 190 }, want: 37.6, why: "Moscow stays" },
    { lng: 179, box: { minLng: -188, maxLng: -66 }, want: -181, why: "the Aleutian tip moved west" },
    { lng: -100, box: { minLng: 19, maxLng: 190 }, want: -100, why: "a point far off the map stays" },
  ])("places longitude $lng at $want: $why", ({ lng, box, want }) => {
    expect(placeLng(lng, box)).toBe(want);
  });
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

  it.each([
    // Arms and band one degree wide: the roomiest point is where two of them meet, 2 - √2 from
    // the edges, while the centroid falls in the gap or the hole.
    { shape: "U-shaped", polygon: uShape, centroid: [3, 2.375], best: 2 - Math.SQRT2 },
    { shape: "ring-shaped", polygon: ring, centroid: [5, 5], best: 2 - Math.SQRT2 },
  ])("labels a $shape region at its roomiest point, not its centroid", ({ polygon, centroid, best }) => {
    const [cx, cy] = centroid;
    expect(distanceInside([polygon], cx, cy)).toBe(-1);
    const anchor = regionAnchor([polygon])!;
    const clearance = distanceInside([polygon], anchor.lng, anchor.lat);
    // Within the search's precision of the best there is.
    expect(clearance).toBeGreaterThan(best - 0.05);
    expect(clearance).toBeLessThanOrEqual(best + 1e-9);
  });

  it("finds a point inside an atoll thinner than the search's precision", () => {
    const atoll: PolygonCoords = [rect(72.3, -7.4, 72.5, -7.2)[0], rect(72.31, -7.39, 72.49, -7.21)[0]];
    const anchor = regionAnchor([atoll])!;
    expect(distanceInside([atoll], anchor.lng, anchor.lat)).toBeGreaterThan(0);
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

  it.each([
    { code: "RU", region: "ChukotkaAutonomousOkrug", east: 185 },
    { code: "FJ", region: "Northern", east: 180 },
    { code: "FJ", region: "Eastern", east: 180.5 },
    { code: "NZ", region: "ChathamIslands", east: 183 },
  ])("draws $code whole, $region beyond 180° beside the rest", ({ code, region, east }) => {
    const map = prepare(`geojson_admin1/${code}.geo.json`);
    expect(map.trimmed).toBe(false);
    const feature = map.collection.features.find((f) => f.properties?.name === region);
    expect(feature, region).toBeDefined();
    const xs = polygonsOf(feature!.geometry).flatMap((p) => p[0].map(([x]) => x));
    expect(Math.max(...xs)).toBeGreaterThan(east);
    expect(Math.min(...xs)).toBeGreaterThan(150);
    expect(map.spans.dLng).toBeLessThan(180);
  });

  it("keeps Vanua Levu (Labasa) on Fiji's map", () => {
    const fj = prepare("geojson_admin1/FJ.geo.json");
    const northern = fj.collection.features.find((f) => f.properties?.name === "Northern")!;
    expect(distanceInside(polygonsOf(northern.geometry), 179.39, -16.43)).toBeGreaterThan(0);
    expect(fj.box.maxLng - fj.box.minLng).toBeLessThan(10);
  });

  it("draws Kiribati as one region named KI, every island group in one frame", () => {
    const ki = prepareMap(normaliseLocal(publicFile("geojson/KI.geo.json"), "KI")!);
    expect(ki.trimmed).toBe(false);
    expect(ki.anchors.map((a) => a.name)).toEqual(["KI"]);
    // Gilbert Islands at 173° E to the Line Islands at 150° W: about 50° of longitude.
    expect(ki.spans.dLng).toBeGreaterThan(30);
    expect(ki.spans.dLng).toBeLessThan(60);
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
    expect(regionFiles).toHaveLength(183);
    expect(outlineOnly).toEqual(
      expect.arrayContaining(["SG.geo.json", "VA.geo.json", "MC.geo.json", "KI.geo.json"]),
    );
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
  }, 120_000);
});
