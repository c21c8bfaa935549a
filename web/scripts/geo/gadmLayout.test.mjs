// @vitest-environment node
import { describe, expect, it } from "vitest";
import { asMultiPolygon, gadmCollection, orNA } from "./gadmLayout.mjs";
import { chinaBoundaryCollection } from "./chinaBoundary.mjs";

const ring = [
  [0, 0],
  [1, 0],
  [1, 1],
  [0, 0],
];
const group = (key, props, geometry, extra = {}) => ({
  key,
  name: key,
  units: [{ properties: props }],
  grouped: false,
  geometry,
  localName: null,
  ...extra,
});

describe("GADM layout", () => {
  it.each([
    [undefined, "NA"],
    [null, "NA"],
    ["", "NA"],
    ["  ", "NA"],
    ["-99", "NA"],
    ["QA.DA", "QA.DA"],
    [7, "7"],
  ])("orNA(%s) is %s", (value, expected) => expect(orNA(value)).toBe(expected));

  it("turns every polygon into a MultiPolygon and drops other geometry", () => {
    expect(asMultiPolygon({ type: "Polygon", coordinates: [ring] })).toEqual({
      type: "MultiPolygon",
      coordinates: [[ring]],
    });
    expect(asMultiPolygon({ type: "MultiPolygon", coordinates: [[ring]] })?.coordinates).toHaveLength(1);
    expect(asMultiPolygon({ type: "Point", coordinates: [0, 0] })).toBeNull();
    expect(asMultiPolygon(null)).toBeNull();
  });

  it("writes the header, sorted ids and NA for missing values", () => {
    const collection = gadmCollection({ code: "QA", alpha3: "QAT", englishName: "Qatar" }, [
      group(
        "UmmSalal",
        { type: "Baladiyah", type_en: "Municipality", iso_3166_2: "QA-US", code_hasc: "QA.US" },
        { type: "Polygon", coordinates: [ring] },
      ),
      group(
        "AdDawhah",
        { name: "Ad Dawhah", name_alt: "Doha|Ad Dawhah", iso_3166_2: "-99-X1~", code_hasc: "QA.DA~" },
        { type: "Polygon", coordinates: [ring] },
      ),
      group("Nowhere", {}, null),
    ]);
    expect(collection.name).toBe("gadm41_QAT_1");
    expect(collection.crs.properties.name).toBe("urn:ogc:def:crs:OGC:1.3:CRS84");
    expect(collection.features.map((f) => [f.properties.GID_1, f.properties.NAME_1])).toEqual([
      ["QAT.1_1", "AdDawhah"],
      ["QAT.2_1", "UmmSalal"],
    ]);
    const [doha, ummSalal] = collection.features.map((f) => f.properties);
    expect(doha).toMatchObject({
      GID_0: "QAT",
      COUNTRY: "Qatar",
      VARNAME_1: "Ad Dawhah|Doha",
      TYPE_1: "NA",
      HASC_1: "NA",
      ISO_1: "NA",
      NL_NAME_1: "NA",
    });
    expect(ummSalal).toMatchObject({
      TYPE_1: "Baladiyah",
      ENGTYPE_1: "Municipality",
      HASC_1: "QA.US",
      ISO_1: "QA-US",
      VARNAME_1: "NA",
    });
    expect(collection.features.every((f) => f.geometry.type === "MultiPolygon")).toBe(true);
  });

  it("names China's divisions in full for the boundary file, in division-code order", () => {
    const multi = {
      type: "MultiPolygon",
      coordinates: [
        [
          [
            [110, 20],
            [112, 20],
            [112, 22],
            [110, 20],
          ],
        ],
      ],
    };
    const regions = {
      features: [
        { properties: { NAME_1: "Macau" }, geometry: multi },
        { properties: { NAME_1: "Beijing" }, geometry: multi },
        { properties: { NAME_1: "Atlantis" }, geometry: multi },
      ],
    };
    const boundary = chinaBoundaryCollection(regions);
    expect(
      boundary.features.map((f) => [f.properties.name, f.properties.adcode, f.properties.subFeatureIndex]),
    ).toEqual([
      ["北京市", 110000, 0],
      ["澳门特别行政区", 820000, 1],
    ]);
    expect(boundary.features[0].properties.center).toEqual([111, 21]);
  });
});
