import { describe, expect, it } from "vitest";
import worldTopology from "world-atlas/countries-110m.json";
import {
  clickTarget,
  countryAt,
  isDrag,
  nearestCountry,
  outlinesFromFeatures,
  outlinesFromTopology,
  pickCentroid,
  smallCountryOutlines,
} from "./outlines";
import { PICK_CENTROIDS } from "./countryTables";
import { BORDER_RADIUS, sceneToLatLng } from "./placement";

const square = (x: number, y: number, s = 2) => [
  [x, y],
  [x + s, y],
  [x + s, y + s],
  [x, y + s],
  [x, y],
];
const polygon = (name: string, rings: number[][][]) => ({
  properties: { name },
  geometry: { type: "Polygon", coordinates: rings },
});

describe("country outline list", () => {
  it("drops Antarctica and keys each ring by name and index", () => {
    const list = outlinesFromFeatures([
      polygon("Antarctica", [square(0, -80)]),
      {
        properties: { name: "Zed" },
        geometry: {
          type: "MultiPolygon",
          coordinates: [[square(10, 10)], [square(20, 20), square(20.5, 20.5, 0.5)]],
        },
      },
    ]);
    expect(list.map((o) => o.name)).toEqual(["Zed"]);
    expect(list[0].segments.map((s) => s.key)).toEqual(["Zed-0", "Zed-1", "Zed-2"]);
  });

  it("takes ADMIN when there is no name, and an empty name when neither", () => {
    const list = outlinesFromFeatures([
      {
        properties: { ADMIN: "Adminland" } as never,
        geometry: { type: "Polygon", coordinates: [square(0, 0)] },
      },
      { properties: null, geometry: { type: "Polygon", coordinates: [square(5, 5)] } },
    ]);
    expect(list.map((o) => o.name)).toEqual(["Adminland", ""]);
  });

  it.each([
    { name: "closed ring stays as it is", ring: square(0, 0), points: 5 },
    { name: "open ring gets its first point again", ring: square(0, 0).slice(0, 4), points: 5 },
    { name: "ring of three points is skipped", ring: square(0, 0).slice(0, 3), points: 0 },
  ])("$name", ({ ring, points }) => {
    const [o] = outlinesFromFeatures([polygon("Zed", [ring])]);
    const seg = o.segments[0];
    expect(seg ? seg.points.length / 3 : 0).toBe(points);
    if (!seg) return;
    const n = seg.points.length;
    expect(seg.points.slice(n - 3)).toEqual(seg.points.slice(0, 3));
    expect(Math.hypot(seg.points[0], seg.points[1], seg.points[2])).toBeCloseTo(BORDER_RADIUS, 9);
  });

  it("uses the table's pick point when there is one, else the mean of every vertex", () => {
    expect(pickCentroid("France", [[square(100, 10)]])).toEqual({ lng: 2, lat: 46 });
    // Five vertices per ring, the closing one included: (0+2+2+0+0)/5 and the same for y.
    expect(pickCentroid("Zed", [[square(0, 0)]])).toEqual({ lng: 0.8, lat: 0.8 });
    const twoRings = pickCentroid("Zed", [[square(0, 0)], [square(10, 0)]]);
    expect(twoRings.lng).toBeCloseTo(5.8, 9);
    expect(pickCentroid("Zed", [])).toEqual({ lng: 0, lat: 0 });
  });

  it("decodes the shipped world topology into 176 countries", () => {
    const list = outlinesFromTopology(worldTopology);
    expect(list).toHaveLength(176);
    expect(list.some((o) => o.name === "Antarctica")).toBe(false);
    const fromTable = list.filter((o) => Object.hasOwn(PICK_CENTROIDS, o.name));
    expect(fromTable).toHaveLength(139);
    for (const o of list) expect(o.segments.length).toBeGreaterThan(0);
    const russia = list.find((o) => o.name === "Russia")!;
    expect([russia.lng, russia.lat]).toEqual([95, 60]);
    // Decoded arcs land on real coordinates: a point of France's outline lies in Europe or an overseas part.
    const france = list.find((o) => o.name === "France")!;
    const p = france.segments[0].points;
    const ll = sceneToLatLng(p[0], p[1], p[2]);
    expect(Math.abs(ll.lat)).toBeLessThan(52);
  });

  it("rejects something that is not a world topology", () => {
    expect(() => outlinesFromTopology({ type: "FeatureCollection" })).toThrow();
    expect(() => outlinesFromTopology(null)).toThrow();
  });
});

describe("picking", () => {
  const countries = [
    { name: "West", lng: -179, lat: 0 },
    { name: "Mid", lng: 170, lat: 0 },
    { name: "Twin", lng: 0, lat: 10 },
    { name: "Twin2", lng: 0, lat: 10 },
  ];
  it.each([
    { lat: 0, lng: 179, want: "West", why: "179° E is 2° from 179° W across the antimeridian" },
    { lat: 0, lng: -178, want: "West", why: "plain nearest" },
    { lat: 10, lng: 1, want: "Twin", why: "ties go to the first in list order" },
    { lat: -80, lng: 120, want: "Mid", why: "no distance limit" },
  ])("($lat, $lng) picks $want: $why", ({ lat, lng, want }) => {
    expect(countries[nearestCountry(lat, lng, countries)].name).toBe(want);
  });

  it("measures an island state by its nearest island group", () => {
    const list = [
      { name: "Big", lng: 10, lat: 0 },
      {
        name: "Archipelago",
        lng: 40,
        lat: 0,
        points: [
          [40, 0],
          [14, 1],
        ] as const,
      },
    ];
    expect(list[nearestCountry(0.5, 13, list)].name).toBe("Archipelago");
    expect(list[nearestCountry(0, 11, list)].name).toBe("Big");
  });

  it("shrinks longitude differences towards the poles", () => {
    // At 70° N, 10° of longitude is about 3.4° of arc: nearer than 5° of latitude.
    const list = [
      { name: "South", lng: 0, lat: 65 },
      { name: "East", lng: 10, lat: 70 },
    ];
    expect(list[nearestCountry(70, 0, list)].name).toBe("East");
  });

  it("finds nothing in an empty list", () => {
    expect(nearestCountry(0, 0, [])).toBe(-1);
    expect(countryAt(0, 0, [])).toBe(-1);
  });

  it.each([
    ["Taiwan", "China", "CN"],
    ["N. Cyprus", "N. Cyprus", ""],
    ["Somaliland", "Somaliland", ""],
    ["Kosovo", "Kosovo", "XK"],
    ["W. Sahara", "W. Sahara", "EH"],
    ["Palestine", "Palestine", "PS"],
    ["Falkland Is.", "Falkland Is.", "FK"],
    ["Fr. S. Antarctic Lands", "Fr. S. Antarctic Lands", "TF"],
    ["New Caledonia", "New Caledonia", "NC"],
    ["Puerto Rico", "Puerto Rico", "PR"],
    ["Greenland", "Greenland", "GL"],
    ["Antarctica", "Antarctica", "AQ"],
    ["Dem. Rep. Congo", "Dem. Rep. Congo", "CD"],
    ["Atlantis", "Atlantis", ""],
    ["constructor", "constructor", ""],
  ])("a click on %s reports %s / %j", (topologyName, name, iso2) => {
    expect(clickTarget(topologyName)).toEqual({ name, iso2 });
  });

  it("reports a small country by its own code", () => {
    expect(clickTarget("Singapore", "SG")).toEqual({ name: "Singapore", iso2: "SG" });
  });

  it.each([
    [{ x: 0, y: 0 }, { x: 3, y: 4 }, false],
    [{ x: 10, y: 10 }, { x: 10, y: 10 }, false],
    [{ x: 0, y: 0 }, { x: 4, y: 4 }, true],
    [{ x: 0, y: 0 }, { x: -6, y: 0 }, true],
  ])("from %o to %o is a drag: %s", (a, b, drag) => expect(isDrag(a, b)).toBe(drag));
});

describe("the country under a point", () => {
  const list = [...smallCountryOutlines(), ...outlinesFromTopology(worldTopology)];
  const pick = (lat: number, lng: number) => {
    const o = list[countryAt(lat, lng, list)];
    return clickTarget(o.name, o.iso2).iso2;
  };

  it.each([
    ["Moscow", 55.75, 37.62, "RU"],
    ["St Petersburg", 59.94, 30.32, "RU"],
    ["Kazan", 55.79, 49.11, "RU"],
    ["Vladivostok", 43.12, 131.89, "RU"],
    ["Anadyr, Chukotka", 64.73, 177.5, "RU"],
    ["Chukotka east of the antimeridian", 66, -172, "RU"],
    ["Kyiv", 50.45, 30.52, "UA"],
    ["Singapore, inside Malaysia's coarse outline", 1.35, 103.82, "SG"],
    ["Johor Bahru", 1.49, 103.74, "MY"],
    ["Valletta, at sea on the coarse outlines", 35.9, 14.51, "MT"],
    ["Malé", 4.18, 73.51, "MV"],
    ["Addu atoll, southern Maldives", -0.63, 73.16, "MV"],
    // The Vatican is far smaller than a pixel of the globe and lies inside Italy's outline.
    ["Vatican", 41.903, 12.453, "IT"],
    ["Rome", 41.9, 12.5, "IT"],
    ["Kiritimati", 1.87, -157.4, "KI"],
    ["Tarawa", 1.33, 172.98, "KI"],
    ["Lakeba, Lau islands", -18.2, -178.8, "FJ"],
    ["Vanua Levu", -16.43, 179.39, "FJ"],
    ["Suva", -18.14, 178.44, "FJ"],
    ["Taipei", 25.03, 121.56, "CN"],
    ["Hong Kong", 22.32, 114.17, "CN"],
    ["Nuku'alofa", -21.14, -175.2, "TO"],
    ["Vaduz", 47.14, 9.52, "LI"],
    ["Paris", 48.86, 2.35, "FR"],
    ["New York", 40.71, -74.0, "US"],
  ])("%s opens %s", (_place, lat, lng, iso2) => {
    expect(pick(lat, lng)).toBe(iso2);
  });

  it("tests small countries by their own outlines, the ring running clockwise on the sphere", () => {
    for (const o of smallCountryOutlines()) {
      if (!o.shape) continue;
      // A ring wound the wrong way would contain the antipode of the island.
      expect(pick(-o.lat, ((o.lng + 360) % 360) - 180), o.iso2).not.toBe(o.iso2);
    }
  });
});
