import { beforeEach, describe, expect, it, vi } from "vitest";

type I18n = typeof import("./index");

async function onSystem(tag: string | undefined): Promise<I18n> {
  vi.spyOn(navigator, "language", "get").mockReturnValue(tag as string);
  vi.resetModules();
  return import("./index");
}

beforeEach(() => {
  localStorage.clear();
});

describe("system language", () => {
  it.each([
    // tag, detectLanguage, matchSystemLanguage
    ["es-MX", "es", "es"],
    ["is-IS", "en", "is"],
    ["zh-TW", "zh", "zh"],
    ["de-AT", "de", "de"],
    ["sr-Latn", "en", "sr-latn"],
    ["pt-BR", "pt", "pt"],
    ["sw", "sw", "sw"],
    ["no", "en", null],
    ["", "en", "en"],
    [undefined, "en", "en"],
  ])("tag %s: detected %s, matched %s", async (tag, detected, matched) => {
    const i18n = await onSystem(tag);
    expect(i18n.detectLanguage()).toBe(detected);
    expect(i18n.matchSystemLanguage()).toBe(matched);
  });

  it.each([
    // A prefix counts as a whole language subtag: Catalan is not Spanish, Swiss German is not
    // Swahili, Filipino is not Finnish.
    ["ca-ES", "en"],
    ["gsw-CH", "en"],
    ["fil-PH", "en"],
    ["arn-CL", "en"],
    ["ukr", "en"],
    ["fi-FI", "fi"],
    ["uk", "uk"],
  ])("tag %s is detected as %s", async (tag, detected) => {
    const i18n = await onSystem(tag);
    expect(i18n.detectLanguage()).toBe(detected);
  });

  it("counts an unreadable tag as English", async () => {
    vi.spyOn(navigator, "language", "get").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.resetModules();
    const i18n = await import("./index");
    expect(i18n.detectLanguage()).toBe("en");
    expect(i18n.matchSystemLanguage()).toBe("en");
  });
});

describe("initLanguage", () => {
  it.each([
    ["a stored table code wins over the system", "ko", "es-MX", "ko"],
    ["an unknown stored code is ignored", "xx", "es-MX", "es"],
    ["nothing stored uses the system", null, "is-IS", "en"],
  ])("%s", async (_name, stored, tag, expected) => {
    if (stored !== null) localStorage.setItem("tessam_lang", stored);
    const i18n = await onSystem(tag);
    i18n.initLanguage();
    expect(i18n.currentLanguage()).toBe(expected);
    expect(localStorage.getItem("tessam_lang")).toBe(stored);
  });

  it("uses the system language when storage cannot be read", async () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const i18n = await onSystem("fr-CA");
    i18n.initLanguage();
    expect(i18n.currentLanguage()).toBe("fr");
  });
});

describe("listLanguages", () => {
  it("gives the 88 languages in table order with both names", async () => {
    const i18n = await onSystem("en");
    const list = i18n.listLanguages();
    expect(list).toHaveLength(88);
    expect(list.slice(0, 3).map((l) => l.code)).toEqual(["zh", "en", "ja"]);
    expect(list.find((l) => l.code === "sr-latn")).toEqual({
      code: "sr-latn",
      name: "Serbian (Latin)",
      nativeName: "Srpski (Latinica)",
    });
    expect(list[list.length - 1].code).toBe("ps");
    expect(new Set(list.map((l) => l.code)).size).toBe(88);
  });
});
