import { beforeEach, describe, expect, it, vi } from "vitest";
import en from "./locales/en.json";

type I18n = typeof import("./index");

// Each test gets the module's state fresh: the current language, the loaded dictionaries
// and the listeners live for the life of the page.
async function freshModule(): Promise<I18n> {
  vi.resetModules();
  return import("./index");
}

async function withFailingLoad(codes: string[]): Promise<I18n> {
  vi.resetModules();
  vi.doMock("./dictionaries", async (importOriginal) => {
    const actual = await importOriginal<typeof import("./dictionaries")>();
    return {
      ...actual,
      fetchLanguageResources: (code: string) =>
        codes.includes(code) ? Promise.reject(new Error("offline")) : actual.fetchLanguageResources(code),
    };
  });
  return import("./index");
}

// Every loaded dictionary passes through `edit` first, as a resource that differs from ours would.
async function withEditedDictionaries(
  edit: (dictionary: Record<string, unknown>) => Record<string, unknown>,
): Promise<I18n> {
  vi.resetModules();
  vi.doMock("./dictionaries", async (importOriginal) => {
    const actual = await importOriginal<typeof import("./dictionaries")>();
    return {
      ...actual,
      fetchLanguageResources: async (code: string) => {
        const loaded = await actual.fetchLanguageResources(code);
        return { ...loaded, dictionary: edit(loaded.dictionary) };
      },
    };
  });
  return import("./index");
}

beforeEach(() => {
  localStorage.clear();
  vi.doUnmock("./dictionaries");
});

describe("translate", () => {
  it.each([
    ["zh", "langsel_title", "语言"],
    ["en", "langsel_title", "Language"],
    // The two provider toggles have no Chinese text and show in English.
    ["zh", "agent_providers_more", "More"],
    ["zh", "agent_providers_less", "Show less"],
    ["en", "no_such_key_anywhere", "no_such_key_anywhere"],
    ["zh", "no_such_key_anywhere", "no_such_key_anywhere"],
    // The two entries that are not texts answer with their own key.
    ["en", "weekDays", "weekDays"],
    ["zh", "countryNames", "countryNames"],
    // Names an object carries by inheritance are not keys.
    ["en", "constructor", "constructor"],
    ["en", "__proto__", "__proto__"],
  ])("in %s, %s gives %s", async (lang, key, expected) => {
    const i18n = await freshModule();
    await i18n.setLanguage(lang);
    expect(i18n.translateDynamic(key)).toBe(expected);
  });

  it("takes only English text keys when the key is written in the code", async () => {
    const i18n = await freshModule();
    await i18n.setLanguage("en");
    expect(i18n.translate("langsel_title")).toBe("Language");
    // The run-time answers stay those of the unchecked lookup; what changes is that tsc refuses these.
    // @ts-expect-error a key English lacks
    expect(i18n.translate("no_such_key_anywhere")).toBe("no_such_key_anywhere");
    // @ts-expect-error a list, not a text
    expect(i18n.translate("weekDays")).toBe("weekDays");
  });

  it.each([
    [
      "lacks",
      (d: Record<string, unknown>) =>
        Object.fromEntries(Object.entries(d).filter(([k]) => k !== "langsel_title")),
    ],
    ["holds as empty text", (d: Record<string, unknown>) => ({ ...d, langsel_title: "" })],
  ])("falls back to English for a key a loaded dictionary %s", async (_, edit) => {
    const i18n = await withEditedDictionaries(edit);
    await i18n.setLanguage("ja");
    expect(i18n.currentLanguage()).toBe("ja");
    expect(i18n.translate("langsel_title")).toBe(en.langsel_title);
    expect(i18n.translate("confirm")).not.toBe(en.confirm); // the rest is Japanese
  });

  it("shows English when a language's resource cannot load, while keeping the language", async () => {
    const i18n = await withFailingLoad(["de"]);
    await i18n.setLanguage("de");
    expect(i18n.currentLanguage()).toBe("de");
    expect(i18n.translate("confirm")).toBe("Confirm");
    expect(i18n.countryNameByCode("DE")).toBe("Germany");
  });

  it("tries a failed load again on the next request", async () => {
    let failures = 1;
    vi.resetModules();
    vi.doMock("./dictionaries", async (importOriginal) => {
      const actual = await importOriginal<typeof import("./dictionaries")>();
      return {
        ...actual,
        fetchLanguageResources: (code: string) =>
          failures-- > 0 ? Promise.reject(new Error("offline")) : actual.fetchLanguageResources(code),
      };
    });
    const i18n = await import("./index");
    await i18n.setLanguage("de");
    expect(i18n.countryNameByCode("DE")).toBe("Germany");
    await i18n.loadDictionary("de");
    expect(i18n.countryNameByCode("DE")).toBe("Deutschland");
  });

  it.each([
    ["fills every occurrence", "{n} and {n}", { n: 3 }, "3 and 3"],
    ["leaves a placeholder without a value", "{n} of {total}", { n: 1 }, "1 of {total}"],
    ["ignores a value without a placeholder", "plain", { n: 1 }, "plain"],
    ["turns values into text", "{a}/{b}/{c}", { a: 0, b: null, c: true }, "0/null/true"],
    ["does not read the value as a pattern", "{x}", { x: "$&$1" }, "$&$1"],
  ])("placeholders: %s", async (_name, text, params, expected) => {
    const { fillPlaceholders } = await import("./translate");
    expect(fillPlaceholders(text, params)).toBe(expected);
  });

  it("fills a dictionary text's placeholder", async () => {
    const i18n = await freshModule();
    await i18n.setLanguage("en");
    const text = i18n.translate("home_placeholder_active", { n: 3 });
    expect(text).toBe(en.home_placeholder_active.replace("{n}", "3"));
    expect(text).toContain("3");
  });
});

describe("setLanguage", () => {
  it("stores the new code and tells every listener", async () => {
    const i18n = await freshModule();
    const seen: string[] = [];
    const stop = i18n.onLanguageChange((code) => seen.push(code));
    await i18n.setLanguage("en");
    stop();
    await i18n.setLanguage("ko");
    expect(seen).toEqual(["en"]);
    expect(localStorage.getItem("tessam_lang")).toBe("ko");
  });

  it("does nothing for the current language", async () => {
    const i18n = await freshModule();
    const seen: string[] = [];
    i18n.onLanguageChange((code) => seen.push(code));
    await i18n.setLanguage("zh");
    expect(seen).toEqual([]);
    expect(localStorage.getItem("tessam_lang")).toBeNull();
  });

  it("keeps the previous language current while the next one loads", async () => {
    const i18n = await freshModule();
    await i18n.setLanguage("en");
    const switching = i18n.setLanguage("fr");
    expect(i18n.currentLanguage()).toBe("en");
    await switching;
    expect(i18n.currentLanguage()).toBe("fr");
  });

  it("lets the last switch to finish decide when two overlap", async () => {
    const i18n = await freshModule();
    await i18n.loadDictionary("ru");
    const slow = i18n.setLanguage("pt");
    const fast = i18n.setLanguage("ru");
    await Promise.all([slow, fast]);
    expect(i18n.currentLanguage()).toBe("pt");
  });
});

describe("start-up choice", () => {
  it("redraws the views once a stored language's dictionary has loaded in the background", async () => {
    localStorage.setItem("tessam_lang", "de");
    const i18n = await freshModule();
    const seen: string[] = [];
    i18n.onLanguageChange((code) => seen.push(code));
    i18n.initLanguage();
    expect(i18n.currentLanguage()).toBe("de");
    // English stands in until the background load has finished.
    expect(i18n.countryNameByCode("DE")).toBe("Germany");
    await vi.waitFor(() => expect(seen).toEqual(["de"]));
    expect(i18n.countryNameByCode("DE")).toBe("Deutschland");
  });
});

describe("weekdayName", () => {
  // 2024-03-03 was a Sunday, 2024-03-06 a Wednesday.
  const sunday = new Date(2024, 2, 3);
  const wednesday = new Date(2024, 2, 6);

  it.each([
    ["zh", sunday, "星期日"],
    ["en", wednesday, "Wednesday"],
    // Italian and Dutch dictionaries carry their own lists (capitalised for headings).
    ["it", sunday, "Domenica"],
    ["nl", wednesday, "Woensdag"],
    // Luxembourgish has no list of its own: the weekday table's row.
    ["lb", sunday, "Sonndeg"],
    ["lb", wednesday, "Mëttwoch"],
  ])("in %s, %s is %s", async (lang, date, expected) => {
    const i18n = await freshModule();
    await i18n.setLanguage(lang);
    expect(i18n.weekdayName(date)).toBe(expected);
  });

  it("uses the weekday table, not English, while a language's dictionary is missing", async () => {
    const i18n = await withFailingLoad(["it"]);
    await i18n.setLanguage("it");
    expect(i18n.weekdayName(sunday)).toBe("domenica");
  });
});
