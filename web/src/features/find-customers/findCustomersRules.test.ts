import { afterEach, describe, expect, it, vi } from "vitest";
import {
  companySizeLabel,
  customerTypeLabel,
  entranceIndex,
  HISTORY_KEY,
  locationLabel,
  readHistory,
  searchableQuery,
  storeHistory,
  withQuery,
} from "./findCustomersRules";

describe("search history", () => {
  it.each<[string, string[], string, string[]]>([
    ["puts a new query first", ["b", "a"], "c", ["c", "b", "a"]],
    ["moves a repeated query to the front without a duplicate", ["c", "b", "a"], "a", ["a", "c", "b"]],
    [
      "drops the oldest at the seventh distinct query",
      ["6", "5", "4", "3", "2", "1"],
      "7",
      ["7", "6", "5", "4", "3", "2"],
    ],
    [
      "keeps six when a stored seventh repeats",
      ["6", "5", "4", "3", "2", "1"],
      "1",
      ["1", "6", "5", "4", "3", "2"],
    ],
  ])("%s", (_case, before, query, after) => {
    expect(withQuery(before, query)).toEqual(after);
  });

  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it.each<[string, string | null, string[]]>([
    ["nothing stored", null, []],
    ["not JSON", "{oops", []],
    ["not a list", '{"a":1}', []],
    [
      "more than six, cut to six",
      JSON.stringify(["1", "2", "3", "4", "5", "6", "7", "8"]),
      ["1", "2", "3", "4", "5", "6"],
    ],
    ["non-text entries left out", JSON.stringify(["a", 3, null, "b"]), ["a", "b"]],
  ])("reads %s", (_case, stored, expected) => {
    if (stored !== null) localStorage.setItem(HISTORY_KEY, stored);
    expect(readHistory()).toEqual(expected);
  });

  it("ignores a storage that refuses reads and writes", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    expect(readHistory()).toEqual([]);
    expect(() => storeHistory(["a"])).not.toThrow();
  });
});

describe("search text", () => {
  it.each<[string, string | null]>([
    ["", null],
    ["   ", null],
    [" a ", null],
    [" ab ", "ab"],
    ["LED buyers in Europe", "LED buyers in Europe"],
  ])("%j searches with %j", (text, expected) => {
    expect(searchableQuery(text)).toBe(expected);
  });
});

describe("built-in labels", () => {
  it.each<[string | undefined, string, string]>([
    ["strategic", "en", "Strategic"],
    ["STRATEGIC", "en", "Strategic"],
    ["Potential", "zh", "潜在客户"],
    ["churned", "zh-TW", "流失客户"],
    ["churned", "de", "Churned"],
    ["wholesaler", "en", "wholesaler"],
    ["", "en", "—"],
    [undefined, "zh", "—"],
    ["constructor", "en", "constructor"],
  ])("customer type %j in %s reads %j", (value, lang, expected) => {
    expect(customerTypeLabel(value, lang)).toBe(expected);
  });

  it.each<[string | undefined, string, string]>([
    ["enterprise", "zh", "大型企业"],
    ["Medium", "en", "Medium"],
    ["huge", "zh", "huge"],
    [undefined, "en", "—"],
  ])("company size %j in %s reads %j", (value, lang, expected) => {
    expect(companySizeLabel(value, lang)).toBe(expected);
  });

  it.each([
    [{ id: 1, country: "Germany", city: "Hamburg" }, "Germany · Hamburg"],
    [{ id: 2, country: "Germany" }, "Germany"],
    [{ id: 3, country: "Germany", city: "" }, "Germany"],
  ])("location of %j is %j", (item, expected) => {
    expect(locationLabel(item)).toBe(expected);
  });

  it("caps the entrance order at the eighth card", () => {
    expect([0, 7, 8, 9, 19].map(entranceIndex)).toEqual([0, 7, 8, 8, 8]);
  });
});
