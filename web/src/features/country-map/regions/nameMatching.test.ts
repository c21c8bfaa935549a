import { describe, expect, it } from "vitest";
import { keyVariants, matchRegionName, normaliseName } from "./nameMatching";

describe("region name matching", () => {
  const table = {
    FederallyAdministeredTribalAr: "FATA",
    "Inner Mongolia": "内蒙古",
    "Northern Cape": "北开普",
    "Rhineland Palatinate": "莱茵兰-普法尔茨",
    "Baden-Württemberg": "巴登-符腾堡",
    "Emilia–Romagna (IT)": "艾米利亚-罗马涅",
    "Provence-Alpes-Cote-d'Azur": "普罗旺斯",
    北京市: "北京",
  };

  it.each([
    ["FederallyAdministeredTribalAr", "FATA", "exact key"],
    ["InnerMongolia", "内蒙古", "split at the case change"],
    ["NorthernCape", "北开普", "split at the case change"],
    ["  Inner   Mongolia ", "内蒙古", "collapsed and trimmed"],
    ["Rhineland-Palatinate", "莱茵兰-普法尔茨", "hyphens as spaces"],
    ["Baden Württemberg", "巴登-符腾堡", "spaces as a hyphen"],
    ["emilia romagna it", "艾米利亚-罗马涅", "punctuation and case ignored"],
    ["Provence Alpes Côte d Azur", undefined, "a letter outside A–Z is not the same letter"],
    ["北京市", "北京", "exact non-Latin key"],
    ["上海市", undefined, "non-Latin keys never meet in the loose comparison"],
    ["Atlantis", undefined, "no entry"],
    ["", undefined, "empty key"],
  ] as [string, string | undefined, string][])("%s → %s (%s)", (key, expected) => {
    expect(matchRegionName(key, table)).toBe(expected);
  });

  it("prefers the earlier spelling, and the first table entry in the loose comparison", () => {
    expect(matchRegionName("NorthernCape", { "Northern Cape": "second", NorthernCape: "first" })).toBe(
      "first",
    );
    expect(matchRegionName("north-west", { "North West": "a", NorthWest: "b" })).toBe("a");
  });

  it("does not treat inherited object members as entries", () => {
    expect(matchRegionName("constructor", {})).toBeUndefined();
    expect(matchRegionName("x", undefined)).toBeUndefined();
  });

  it("lists the spellings in their order and skips empty ones", () => {
    expect(keyVariants("NorthernCape")).toEqual([
      "NorthernCape",
      "NorthernCape",
      "Northern Cape",
      "Northern Cape",
    ]);
    expect(keyVariants("Kyiv City-X")).toEqual([
      "Kyiv City-X",
      "KyivCity-X",
      "Kyiv City-X",
      "Kyiv City-X",
      "Kyiv City X",
      "Kyiv-City-X",
    ]);
    expect(keyVariants("   ")).toEqual(["   ", "   ", "-"]);
    expect(normaliseName("Côte-d'Ivoire 2")).toBe("ctedivoire2");
  });
});
