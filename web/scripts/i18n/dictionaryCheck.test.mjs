import { describe, expect, it } from "vitest";
import { dictionaryProblems, MAX_SAME_AS_ENGLISH, reviewSample } from "./dictionaryCheck.mjs";

// A small English dictionary and a faithful German one; each case spoils the German one way.
const english = {
  weekDays: ["Sunday"],
  save: "Save",
  greeting: "Hello {name}, {n} new",
  lead: " stalled: no key",
  pr_moq: "MOQ",
  ...Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`text_${i}`, `Text number ${i}`])),
};
const german = {
  weekDays: ["Sonntag"],
  save: "Speichern",
  greeting: "Hallo {name}, {n} neu",
  lead: " hängt: kein Schlüssel",
  pr_moq: "MOQ",
  ...Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`text_${i}`, `Text Nummer ${i}`])),
};

describe("dictionaryProblems", () => {
  it("passes a complete translation, names and codes kept as English", () => {
    expect(dictionaryProblems("de", german, english)).toEqual([]);
  });

  it.each([
    ["a missing key", { save: undefined }, "save: missing"],
    ["a key English lacks", { extra: "Mehr" }, "extra: not an English key"],
    ["an empty text", { save: " " }, "save: not a text"],
    ["a number for a text", { save: 5 }, "save: not a text"],
    ["a lost placeholder", { greeting: "Hallo, {n} neu" }, "greeting: placeholders {n} instead of {n,name}"],
    [
      "a renamed placeholder",
      { greeting: "Hallo {nom}, {n} neu" },
      "greeting: placeholders {n,nom} instead of {n,name}",
    ],
  ])("reports %s", (_, change, problem) => {
    const spoilt = { ...german, ...change };
    for (const [key, value] of Object.entries(change)) if (value === undefined) delete spoilt[key];
    expect(dictionaryProblems("de", spoilt, english)).toEqual([problem]);
  });

  it("allows a few texts equal to the English, and fails a dictionary left mostly in English", () => {
    const few = { ...german };
    for (let i = 0; i < MAX_SAME_AS_ENGLISH; i++) few[`text_${i}`] = english[`text_${i}`];
    expect(dictionaryProblems("de", few, english)).toEqual([]);
    const many = { ...few, [`text_${MAX_SAME_AS_ENGLISH}`]: english[`text_${MAX_SAME_AS_ENGLISH}`] };
    expect(dictionaryProblems("de", many, english)).toEqual([
      expect.stringMatching(new RegExp(`^${MAX_SAME_AS_ENGLISH + 1} texts equal the English`)),
    ]);
  });

  it("fails an own-script language whose texts are mostly in Latin letters", () => {
    const russian = Object.fromEntries(
      Object.entries(german).map(([key, text]) => [
        key,
        typeof text === "string" ? text.replace(/Text Nummer/, "Текст номер") : text,
      ]),
    );
    russian.save = "Сохранить";
    russian.greeting = "Привет {name}, {n} новых";
    russian.lead = " застряло: нет ключа";
    expect(dictionaryProblems("ru", russian, english)).toEqual([]);
    // Transliterated, not translated: different from the English, but in the wrong script.
    for (let i = 0; i < 6; i++) russian[`text_${i}`] = `Tekst nomer ${i}`;
    expect(dictionaryProblems("ru", russian, english)).toEqual([
      expect.stringMatching(/^6 of 43 texts are mostly Latin/),
    ]);
    // The same texts are fine for a language written in Latin letters.
    expect(dictionaryProblems("sr-latn", russian, english)).toEqual([]);
  });
});

describe("reviewSample", () => {
  it("spreads its keys over the whole dictionary and skips the kept names and tables", () => {
    const sample = reviewSample(english, 10);
    expect(sample).toHaveLength(10);
    expect(new Set(sample).size).toBe(10);
    expect(sample).not.toContain("weekDays");
    expect(sample).not.toContain("pr_moq");
    expect(sample[0]).toBe("lead");
    expect(sample.at(-1)).toBe("text_37");
  });

  it("gives each language its own sample, the same on every run", () => {
    const samples = ["de", "fr", "ja", "ar"].map((code) => reviewSample(english, 10, code));
    expect(reviewSample(english, 10, "de")).toEqual(samples[0]);
    expect(new Set(samples.map((s) => s.join())).size).toBe(4);
    for (const sample of samples) expect(new Set(sample).size).toBe(10);
  });
});
