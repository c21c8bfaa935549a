// @vitest-environment node
import { describe, expect, it } from "vitest";
import { builtinTables, localName, regionName, regionNameFile, cldrSubdivisionName } from "./regionNames.mjs";

const unit = (props) => ({ properties: props });
const countries = [
  {
    code: "CN",
    groups: [
      {
        key: "Beijing",
        grouped: false,
        units: [unit({ iso_3166_2: "CN-BJ", name_zh: "北京市", name_ja: "北京市", name_fr: "Pékin" })],
      },
      { key: "HongKong", name: "Hong Kong", grouped: true, units: [unit({ iso_a2: "HK", name_zh: "北" })] },
    ],
  },
  {
    code: "RU",
    groups: [
      {
        key: "Moskva",
        grouped: false,
        units: [unit({ name_ru: "Москва", name_zh: "莫斯科", name_ja: "モスクワ", name_fr: "" })],
      },
    ],
  },
  {
    code: "GB",
    groups: [{ key: "Scotland", name: "Scotland", grouped: true, units: [unit({ name_zh: "法夫" })] }],
  },
  {
    code: "ZA",
    groups: [
      { key: "NorthernCape", name: "Northern Cape", grouped: false, units: [unit({})] },
      { key: "KwaZulu-Natal", name: "KwaZulu-Natal", grouped: false, units: [unit({})] },
      {
        key: "FederallyAdministeredTribalAr",
        name: "Federally Administered Tribal Areas",
        grouped: false,
        units: [unit({})],
      },
    ],
  },
];

describe("region names", () => {
  it.each([
    ["CN", 0, "zh", "北京"],
    ["CN", 0, "fr", "Pékin"],
    ["CN", 0, "ja", "北京市"],
    ["CN", 1, "zh", "香港"],
    ["CN", 1, "ko", "홍콩"],
    ["CN", 1, "fr", null],
    ["RU", 0, "ru", "Москва"],
    ["RU", 0, "fr", null],
    ["RU", 0, "sw", null],
    ["GB", 0, "zh", "苏格兰"],
    ["GB", 0, "de", null],
  ])("%s region %i in %s is %s", (code, index, lang, expected) => {
    const country = countries.find((c) => c.code === code);
    expect(regionName(code, country.groups[index], lang)).toBe(expected);
  });

  it("gives China's divisions their full names and Russia's their Russian ones as local names", () => {
    expect(localName("CN", countries[0].groups[1])).toBe("香港特别行政区");
    expect(localName("RU", countries[1].groups[0])).toBe("Москва");
    expect(localName("GB", countries[2].groups[0])).toBeNull();
  });

  it("repeats the key where no name exists and adds _all only for zh, ja and ko", () => {
    const fr = regionNameFile(countries, "fr");
    expect(fr).toEqual({
      CN: { Beijing: "Pékin", HongKong: "HongKong" },
      RU: { Moskva: "Moskva" },
      GB: { Scotland: "Scotland" },
      ZA: {
        NorthernCape: "NorthernCape",
        "KwaZulu-Natal": "KwaZulu-Natal",
        FederallyAdministeredTribalAr: "FederallyAdministeredTribalAr",
      },
    });
    const zh = regionNameFile(countries, "zh");
    expect(zh._all).toEqual({ Beijing: "北京", HongKong: "香港", Moskva: "莫斯科", Scotland: "苏格兰" });
  });

  it("builds zh for every country, ja/ko for a few, other languages for China only", () => {
    const { regionNames, native } = builtinTables(countries, ["zh", "ja", "fr", "sw"]);
    expect(Object.keys(regionNames.zh).sort()).toEqual(["CN", "GB", "RU", "_all"]);
    expect(Object.keys(regionNames.ja).sort()).toEqual(["CN", "RU", "_all"]);
    expect(regionNames.fr).toEqual({ CN: { Beijing: "Pékin" } });
    expect(regionNames.sw).toBeUndefined();
    // English labels are the spaced Latin names, only where they differ from the key.
    expect(regionNames.en).toEqual({
      CN: { HongKong: "Hong Kong" },
      ZA: {
        NorthernCape: "Northern Cape",
        FederallyAdministeredTribalAr: "Federally Administered Tribal Areas",
      },
    });
    expect(native.RU).toEqual({ Moskva: "Москва" });
    expect(native.CN).toEqual({ Beijing: "北京", HongKong: "香港" });
    expect(native.GB).toBeUndefined();
  });
});

describe("CLDR subdivision names", () => {
  it.each([
    ["th", "GB-SCT", "สกอตแลนด์"],
    // CLDR names no Thai province in Thai: the map falls back to English rather than invent one.
    ["th", "TH-30", null],
    ["tg", "TJ-SU", null],
    ["th", "-99-X01~", null],
    ["th", undefined, null],
  ])("%s %s is %s", (lang, iso, name) => expect(cldrSubdivisionName(lang, iso)).toBe(name));
});
