import { describe, expect, it } from "vitest";
import { readTerritories } from "./cldr.mjs";
import { buildCountryRow, regionNames, withChina } from "./countryTable.mjs";

describe("withChina", () => {
  it.each([
    ["en", "Taiwan", "China", "Taiwan, China"],
    ["en", "Hong Kong SAR China", "China", "Hong Kong SAR China"],
    ["zh", "台湾", "中国", "中国台湾"],
    ["ja", "中華人民共和国香港特別行政区", "中国", "中国中華人民共和国香港特別行政区"],
    ["ko", "대만", "중국", "중국 대만"],
    ["ko", "홍콩(중국 특별행정구)", "중국", "홍콩(중국 특별행정구)"],
    ["fr", "Taïwan", "Chine", "Taïwan, Chine"],
    ["es", "RAE de Macao (China)", "China", "RAE de Macao (China)"],
    // Already saying so in another case counts.
    ["de", "Hongkong (china)", "China", "Hongkong (china)"],
    // A language without a name for China keeps the CLDR name.
    ["sa", "Taiwan", undefined, "Taiwan"],
  ])("%s: %s + %s", (code, name, china, expected) => {
    expect(withChina(code, name, china)).toBe(expected);
  });
});

describe("regionNames", () => {
  it("keeps plain two-letter codes only", () => {
    expect(
      regionNames({ GB: "United Kingdom", "GB-alt-short": "UK", "001": "World", EU: "European Union" }),
    ).toEqual({ GB: "United Kingdom", EU: "European Union" });
  });
});

describe("buildCountryRow from CLDR", () => {
  it.each([
    [
      "en",
      { TW: "Taiwan, China", HK: "Hong Kong SAR China", MO: "Macao SAR China", AG: "Antigua & Barbuda" },
    ],
    ["en", { PS: "Palestinian Territories", ZZ: "Unknown Region", AE: "United Arab Emirates" }],
    ["zh", { TW: "中国台湾", HK: "中国香港特别行政区", MO: "中国澳门特别行政区" }],
    [
      "ja",
      { TW: "中国台湾", HK: "中国中華人民共和国香港特別行政区", MO: "中国中華人民共和国マカオ特別行政区" },
    ],
    ["ko", { TW: "중국 대만", HK: "홍콩(중국 특별행정구)", MO: "마카오(중국 특별행정구)" }],
    [
      "de",
      {
        TW: "Taiwan, China",
        HK: "Sonderverwaltungsregion Hongkong, China",
        MO: "Sonderverwaltungsregion Macau, China",
      },
    ],
    [
      "fr",
      {
        TW: "Taïwan, Chine",
        HK: "R.A.S. chinoise de Hong Kong, Chine",
        MO: "R.A.S. chinoise de Macao, Chine",
      },
    ],
    ["es", { TW: "Taiwán, China", HK: "RAE de Hong Kong (China)", MO: "RAE de Macao (China)" }],
  ])("%s", (code, expected) => {
    const row = buildCountryRow(code, readTerritories(code));
    expect(row).toMatchObject(expected);
  });

  it.each([
    ["mt", ["CQ", "EZ", "IO", "QO", "UN", "XA", "XB"]],
    ["ug", ["CQ", "EZ", "IO", "UN", "XA", "XB"]],
  ])("%s lacks exactly the codes CLDR does not name", (code, lacking) => {
    const english = Object.keys(buildCountryRow("en", readTerritories("en")));
    const row = buildCountryRow(code, readTerritories(code));
    expect(english.filter((c) => !(c in row))).toEqual(lacking);
  });

  it("reads the Latin Serbian names for sr-latn", () => {
    expect(buildCountryRow("sr-latn", readTerritories("sr-latn")).DE).toBe("Nemačka");
  });
});
