// @vitest-environment node
import { describe, expect, it } from "vitest";
import { groupRegions, groupType, unitsOf } from "./regionGroups.mjs";
import { isLatin, latinName, regionKey } from "./regionKeys.mjs";

const square = (x, y) => ({
  type: "Polygon",
  coordinates: [
    [
      [x, y],
      [x + 1, y],
      [x + 1, y + 1],
      [x, y + 1],
      [x, y],
    ],
  ],
});
const unit = (props, x = 0) => ({ type: "Feature", properties: props, geometry: square(x, 0) });
const keys = (groups) => groups.map((g) => `${g.key}:${g.units.length}`);

describe("region keys", () => {
  it.each([
    ["Northern Cape", "NorthernCape"],
    ["Ad  Dawhah", "AdDawhah"],
    ["Federally Administered Tribal Areas", "FederallyAdministeredTribalAr"],
    ["Île-de-France", "Île-de-France"],
  ])("%s becomes %s", (name, key) => {
    expect(regionKey(name)).toBe(key);
    expect(Array.from(regionKey(name)).length).toBeLessThanOrEqual(29);
  });

  it.each([
    ["Entre Ríos", true],
    ["Valle d'Aosta", true],
    ["北京市", false],
    ["Москва", false],
    ["", false],
    [undefined, false],
  ])("isLatin(%s) is %s", (text, latin) => expect(isLatin(text)).toBe(latin));

  it("takes the first Latin candidate", () => {
    expect(latinName(undefined, "Москва", "Moskva", "Moscow")).toBe("Moskva");
    expect(latinName("Москва")).toBe("");
  });
});

describe("grouping units into regions", () => {
  const gb = [
    unit({ iso_a2: "GB", name: "Derry", name_en: "Derry", geonunit: "Northern Ireland" }),
    unit({ iso_a2: "GB", name: "Fife", name_en: "Fife", geonunit: "Scotland" }, 1),
    unit({ iso_a2: "GB", name: "Angus", name_en: "Angus", geonunit: "Scotland" }, 2),
    unit({ iso_a2: "IE", name: "Cork", name_en: "Cork" }, 3),
  ];

  it("groups British units into the four countries and leaves other codes out", () => {
    const groups = groupRegions("GB", unitsOf("GB", gb));
    expect(keys(groups)).toEqual(["NorthernIreland:1", "Scotland:2"]);
    expect(groups.every((g) => g.grouped)).toBe(true);
    expect(groupType("GB", groups[1])).toEqual(["Country", "Country"]);
  });

  it("drops French overseas departments and groups the rest by région", () => {
    const fr = [
      unit({ iso_a2: "FR", name: "Paris", geonunit: "France", region: "Île-de-France" }),
      unit({ iso_a2: "FR", name: "Essonne", geonunit: "France", region: "Île-de-France" }, 1),
      unit(
        { iso_a2: "FR", name: "Guyane française", geonunit: "French Guiana", region: "Guyane française" },
        2,
      ),
    ];
    expect(keys(groupRegions("FR", unitsOf("FR", fr)))).toEqual(["Île-de-France:2"]);
  });

  it("puts Taiwan, Hong Kong and Macao on China's map and the Paracels into Hainan", () => {
    const cn = [
      unit({ iso_a2: "CN", name: "Xizang", name_en: "Tibet", iso_3166_2: "CN-XZ" }),
      unit({ iso_a2: "CN", name: "Hainan", name_en: "Hainan", iso_3166_2: "CN-HI" }, 1),
      unit({ iso_a2: "CN", name: "Paracel Islands", name_en: "Paracel Islands", iso_3166_2: "CN-X01~" }, 2),
      unit({ iso_a2: "TW", name: "Taoyuan", name_en: "Taoyuan" }, 3),
      unit({ iso_a2: "TW", name: "Hsinchu", name_en: "Hsinchu" }, 4),
      unit({ iso_a2: "HK", name: "Wan Chai", name_en: "Wan Chai" }, 5),
      unit({ iso_a2: "MO", name: "Macau", name_en: "Macau" }, 6),
    ];
    const groups = groupRegions("CN", unitsOf("CN", cn));
    expect(keys(groups)).toEqual(["Tibet:1", "Hainan:2", "Taiwan:2", "HongKong:1", "Macau:1"]);
    expect(groupType("CN", groups[3])).toEqual(["Tèbié Xíngzhèngqū", "Special Administrative Region"]);
  });

  it("keeps two units apart when their English names collide", () => {
    const us = [
      unit({ iso_a2: "US", name: "Washington", name_en: "Washington" }),
      unit({ iso_a2: "US", name: "District of Columbia", name_en: "Washington" }, 1),
    ];
    expect(keys(groupRegions("US", unitsOf("US", us)))).toEqual(["Washington:1", "DistrictofColumbia:1"]);
  });

  it("drops a type word the English name adds to the unit's own name", () => {
    const jp = [
      unit({ iso_a2: "JP", name: "Aichi", name_en: "Aichi Prefecture" }),
      unit({ iso_a2: "JP", name: "Tokyo", name_en: "Tokyo" }, 1),
      unit({ iso_a2: "DE", name: "Bayern", name_en: "Bavaria" }, 2),
    ];
    expect(keys(groupRegions("JP", unitsOf("JP", jp)))).toEqual(["Aichi:1", "Tokyo:1"]);
    expect(keys(groupRegions("DE", unitsOf("DE", jp)))).toEqual(["Bavaria:1"]);
  });

  it("merges pieces of one unit that the source splits, and skips nameless ones", () => {
    const mz = [
      unit({ iso_a2: "MZ", name: "Maputo", name_en: "Maputo" }),
      unit({ iso_a2: "MZ", name: "Maputo", name_en: "Maputo" }, 1),
      unit({ iso_a2: "MZ" }, 2),
    ];
    expect(keys(groupRegions("MZ", unitsOf("MZ", mz)))).toEqual(["Maputo:2"]);
  });

  it("returns Crimea and Sevastopol to Ukraine by their ISO 3166-2 codes", () => {
    const units = [
      unit({ iso_a2: "RU", name: "Crimea", name_en: "Autonomous Republic of Crimea", iso_3166_2: "UA-43" }),
      unit({ iso_a2: "RU", name: "Sevastopol", name_en: "Sevastopol", iso_3166_2: "UA-40" }, 1),
      unit({ iso_a2: "RU", name: "Moskva", name_en: "Moscow", iso_3166_2: "RU-MOW" }, 2),
      unit({ iso_a2: "UA", name: "Kyiv", name_en: "Kyiv", iso_3166_2: "UA-30" }, 3),
    ];
    expect(keys(groupRegions("UA", unitsOf("UA", units)))).toEqual([
      "AutonomousRepublicofCrimea:1",
      "Sevastopol:1",
      "Kyiv:1",
    ]);
    expect(keys(groupRegions("RU", unitsOf("RU", units)))).toEqual(["Moscow:1"]);
  });

  it("joins islands to their state, its own unit first, and merges former counties", () => {
    const au = [
      unit({ iso_a2: "AU", name: "Jervis Bay Territory", name_en: "Jervis Bay Territory" }),
      unit(
        { iso_a2: "AU", name: "Australian Capital Territory", name_en: "Australian Capital Territory" },
        1,
      ),
      unit({ iso_a2: "AU", name: "Christmas Island", name_en: "Christmas Island" }, 2),
    ];
    const [act, ...rest] = groupRegions("AU", unitsOf("AU", au));
    expect(rest).toEqual([]);
    expect(act.key).toBe("AustralianCapitalTerritory");
    expect(act.units.map((u) => u.properties.name)).toEqual([
      "Australian Capital Territory",
      "Jervis Bay Territory",
    ]);
    expect(act.grouped).toBe(false);
    const no = [
      unit({ iso_a2: "NO", name: "Hedmark", name_en: "Hedmark" }),
      unit({ iso_a2: "NO", name: "Oppland", name_en: "Oppland" }, 1),
      unit({ iso_a2: "NO", name: "Oslo", name_en: "Oslo" }, 2),
    ];
    const groups = groupRegions("NO", unitsOf("NO", no));
    expect(keys(groups)).toEqual(["Innlandet:2", "Oslo:1"]);
    expect(groups.map((g) => g.grouped)).toEqual([true, false]);
  });

  it("names a unit a local would recognise where Natural Earth names its surroundings", () => {
    const vn = [
      unit({ iso_a2: "VN", name: "Đông Bắc", name_en: "Northeast Vietnam", iso_3166_2: "VN-53" }),
      unit({ iso_a2: "MX", name: "Distrito Federal", name_en: "Mexico", iso_3166_2: "MX-DIF" }, 1),
    ];
    expect(keys(groupRegions("VN", unitsOf("VN", vn)))).toEqual(["BắcKạn:1"]);
    expect(keys(groupRegions("MX", unitsOf("MX", vn)))).toEqual(["MexicoCity:1"]);
  });
});
