import { describe, expect, it } from "vitest";
import { markMatch, pickerList } from "./pickerList";

describe("pickerList", () => {
  it.each([
    ["", true, ["zh", "en", "ja", "ko", "es"]],
    ["   ", true, ["zh", "en", "ja", "ko", "es"]],
    ["arab", false, ["ar"]],
    // Quick-list languages first, the rest in table order.
    ["fi", false, ["zh", "fi", "fil"]],
    ["  FI ", false, ["zh", "fi", "fil"]],
    ["zz", false, []],
    // By native name and by code.
    ["日本", false, ["ja"]],
    ["sr-", false, ["sr-latn"]],
  ])("search %j: follow-system %s, codes %j", (search, showFollowSystem, codes) => {
    const list = pickerList(search);
    expect(list.showFollowSystem).toBe(showFollowSystem);
    expect(list.entries.map((e) => e.code)).toEqual(codes);
  });
});

describe("markMatch", () => {
  it.each([
    ["Arabic", "arab", { before: "", match: "Arab", after: "ic" }],
    ["Chinese (Simplified)", "fi", { before: "Chinese (Simpli", match: "fi", after: "ed)" }],
    ["Filipino", " FI", { before: "", match: "Fi", after: "lipino" }],
    ["English", "zz", { before: "English", match: "", after: "" }],
    ["English", "", { before: "English", match: "", after: "" }],
  ])("%s with %j", (text, search, expected) => {
    expect(markMatch(text, search)).toEqual(expected);
  });
});
