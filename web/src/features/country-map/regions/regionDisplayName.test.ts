import { describe, expect, it } from "vitest";
import { regionDisplayName } from "./regionDisplayName";
import { chineseProvinceKey, CHINESE_PROVINCE_NAMES } from "./chinaProvinces";
import { builtinRegionNames, mergeRegionNames, nativeRegionNames } from "./regionTables";
import { COUNTRY_LANGUAGES } from "./countryLanguages";
import { ALPHA3, alpha3Of } from "./alpha3";

describe("region display name", () => {
  it.each([
    ["Beijing", "zh", "CN", "北京", "built-in Chinese names of China"],
    ["InnerMongolia", "zh", "CN", "内蒙古", "key spelled without the space"],
    ["Beijing", "en", "CN", "Beijing", "English is the key itself where it has no space"],
    ["WestGrandBahama", "en", "BS", "West Grand Bahama", "and the spaced Latin name where it had one"],
    ["NorthernCape", "en", "ZA", "Northern Cape", "one more country"],
    ["Beijing", "ja", "CN", "北京市", "Japanese names of China are built in"],
    ["Pskov", "ru", "RU", "Псковская область", "Russian regions in Russian from the native names"],
    ["Pskov", "fr", "RU", "Pskov", "but not in French, which has no built-in Russian names"],
    ["Scotland", "zh", "IE", "苏格兰", "found through _all when the country has no such entry"],
    ["Scotland", "zh", undefined, "苏格兰", "found through _all without a country"],
    ["Scotland", "de", undefined, "Scotland", "no _all outside zh, ja and ko"],
    ["AdDawhah", "sw", "QA", "AdDawhah", "no name at all"],
    [
      "NorthernIreland",
      "sw",
      "GB",
      "Northern Ireland",
      "the English name with its spaces where the language has none",
    ],
    ["NakhonRatchasima", "th", "TH", "Nakhon Ratchasima", "a Thai reader where no Thai name is known"],
    ["NorthernCape", "de", undefined, "NorthernCape", "no English fallback without a country"],
  ] as [string, string, string | undefined, string, string][])(
    "%s in %s for %s is %s (%s)",
    (key, lang, code, expected) => {
      expect(regionDisplayName(key, lang, code)).toBe(expected);
    },
  );

  it("labels China's divisions from the full Chinese names the boundary file carries", () => {
    expect(regionDisplayName(chineseProvinceKey("北京市"), "zh", "CN")).toBe("北京");
    expect(regionDisplayName(chineseProvinceKey("香港特别行政区"), "en", "CN")).toBe("Hong Kong");
    expect(chineseProvinceKey("Atlantis")).toBe("Atlantis");
    expect(Object.keys(CHINESE_PROVINCE_NAMES)).toHaveLength(34);
  });

  it("lets built-in names win over names merged from a file", () => {
    mergeRegionNames("zh", { CN: { Beijing: "北平", NewKey: "新" }, XX: "not a table", YY: ["no"] });
    expect(regionDisplayName("Beijing", "zh", "CN")).toBe("北京");
    expect(regionDisplayName("NewKey", "zh", "CN")).toBe("新");
    expect(builtinRegionNames.zh.XX).toBeUndefined();
    expect(builtinRegionNames.zh.YY).toBeUndefined();
  });

  it("takes a file's repeated key for no name and falls back to English", () => {
    mergeRegionNames("cy", { GB: { NorthernIreland: "NorthernIreland", Wales: "Cymru" } });
    expect(regionDisplayName("NorthernIreland", "cy", "GB")).toBe("Northern Ireland");
    expect(regionDisplayName("Wales", "cy", "GB")).toBe("Cymru");
  });

  it("carries the tables at their documented sizes", () => {
    expect(Object.keys(nativeRegionNames).sort()).toEqual(
      "AE AM BG BT BY CN CY DJ DZ EG ER GR IR JP KP KR KW LY NP PK QA RS RU SA SD TH TJ TW UA YE".split(" "),
    );
    expect(Object.keys(COUNTRY_LANGUAGES)).toHaveLength(78);
    expect(Object.keys(ALPHA3)).toHaveLength(199);
    expect(Object.keys(builtinRegionNames.zh).length).toBeGreaterThan(170);
    expect([alpha3Of("xk"), alpha3Of("US"), alpha3Of("ZZ")]).toEqual(["XKX", "USA", null]);
  });
});
