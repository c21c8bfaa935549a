import { beforeEach, describe, expect, it, vi } from "vitest";
import zh from "./locales/zh.json";

type I18n = typeof import("./index");

async function inLanguage(lang: string): Promise<I18n> {
  vi.resetModules();
  const i18n = await import("./index");
  await i18n.setLanguage(lang);
  return i18n;
}

beforeEach(() => localStorage.clear());

describe("countryNameByCode", () => {
  it.each([
    ["en", "tw", "Taiwan, China"],
    ["zh", "tw", "中国台湾"],
    ["ja", "TW", "中国台湾"],
    ["ko", "TW", "중국 대만"],
    ["fr", "TW", "Taïwan, Chine"],
    ["de", "HK", "Sonderverwaltungsregion Hongkong, China"],
    ["es", "MO", "RAE de Macao (China)"],
    ["en", "AE", "United Arab Emirates"],
    ["en", "ZZ", "Unknown Region"],
    ["en", "QX", "QX"],
    ["en", "", ""],
    // Maltese has no name for Sark: English stands in.
    ["mt", "CQ", "Sark"],
    ["de", "de", "Deutschland"],
  ])("in %s, %s is %s", async (lang, code, expected) => {
    const i18n = await inLanguage(lang);
    expect(i18n.countryNameByCode(code)).toBe(expected);
  });

  it("counts an absent code as empty", async () => {
    const i18n = await inLanguage("en");
    expect(i18n.countryNameByCode(undefined)).toBe("");
    expect(i18n.countryNameByCode(null)).toBe("");
  });
});

describe("countryDisplayName", () => {
  it.each([
    ["en", "Taiwan", "Taiwan, China"],
    // The Chinese dictionary's own name for Taiwan (if any) never wins over the table.
    ["zh", "Taiwan", "中国台湾"],
    ["zh", "Hong Kong", "中国香港特别行政区"],
    ["en", "Macau", "Macao SAR China"],
    ["en", "Macao", "Macao SAR China"],
    ["en", "Atlantis", "Atlantis"],
    ["zh", "Atlantis", "Atlantis"],
    ["en", "Dem. Rep. Congo", "Congo - Kinshasa"],
    ["en", "United States of America", "United States"],
    ["de", "W. Sahara", "Westsahara"],
    // Frisian's table has no name for North Macedonia; the topology's name is shown, not English.
    ["fy", "Macedonia", "Macedonia"],
    ["sa", "Kenya", "Kenya"],
  ])("in %s, %s is %s", async (lang, name, expected) => {
    const i18n = await inLanguage(lang);
    expect(i18n.countryDisplayName(name)).toBe(expected);
  });

  it("prefers the dictionary's own name, then the table's", async () => {
    const i18n = await inLanguage("zh");
    expect(i18n.countryDisplayName("Dem. Rep. Congo")).toBe(zh.countryNames["Dem. Rep. Congo"]);
    // A spelling only the world-map table knows comes from the Chinese table.
    expect(i18n.countryDisplayName("Ivory Coast")).toBe(i18n.countryNameByCode("CI"));
  });

  it("names the China parts from the table even when a dictionary has its own entry", async () => {
    vi.resetModules();
    vi.doMock("./dictionaries", async (importOriginal) => {
      const actual = await importOriginal<typeof import("./dictionaries")>();
      return {
        ...actual,
        fetchLanguageResources: async (code: string) => ({
          ...(await actual.fetchLanguageResources(code)),
          dictionary: { countryNames: { Taiwan: "Taïwan", Germany: "Allemagne (dictionnaire)" } },
        }),
      };
    });
    try {
      const i18n = await import("./index");
      await i18n.setLanguage("fr");
      expect(i18n.countryDisplayName("Taiwan")).toBe("Taïwan, Chine");
      expect(i18n.countryDisplayName("Germany")).toBe("Allemagne (dictionnaire)");
      expect(i18n.countryDisplayName("France")).toBe("France");
    } finally {
      vi.doUnmock("./dictionaries");
    }
  });

  it("gives Taiwan the same name whichever form is asked", async () => {
    for (const lang of ["en", "zh", "de", "ja"]) {
      const i18n = await inLanguage(lang);
      expect(i18n.countryDisplayName("Taiwan")).toBe(i18n.countryNameByCode("TW"));
    }
  });
});

describe("countryOptions", () => {
  it.each([
    ["en", ["de", "cn"], ["China", "Germany"]],
    ["de", ["de", "cn"], ["China", "Deutschland"]],
    // Swedish sorts Å after Z, English with A.
    ["en", ["AT", "ZM", "AX"], ["Åland Islands", "Austria", "Zambia"]],
    ["sv", ["AT", "ZM", "AX"], ["Zambia", "Åland", "Österrike"]],
  ])("in %s, %j sorts as %j", async (lang, codes, names) => {
    const i18n = await inLanguage(lang);
    const options = i18n.countryOptions(codes);
    expect(options.map((o) => o.name)).toEqual(names);
    expect(options.every((o) => o.code === o.code.toUpperCase())).toBe(true);
  });
});
