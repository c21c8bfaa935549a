import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";
import worldMap from "../../generated/i18n/world-map-names.json";
import { dictionaryProblems } from "../../../scripts/i18n/dictionaryCheck.mjs";
import { keysUsedIn } from "./keyScan";
import { LANGUAGES } from "./languages";

// Vitest runs from the web folder.
const here = resolve(process.cwd(), "src", "shared", "i18n");
const srcRoot = join(here, "..");
const localeDir = join(here, "locales");

type Dictionary = Record<string, unknown>;

function readDictionary(code: string): Dictionary {
  return JSON.parse(readFileSync(join(localeDir, `${code}.json`), "utf8")) as Dictionary;
}

const english = readDictionary("en");
const chinese = readDictionary("zh");
const loadable = LANGUAGES.map((l) => l.code).filter((c) => c !== "en" && c !== "zh");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === "generated" ? [] : sourceFiles(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

describe("keysUsedIn", () => {
  it.each([
    [`t("home_title")`, ["home_title"]],
    [`translate('gateway_auth_expired', { n: 1 })`, ["gateway_auth_expired"]],
    ["t(`langsel_title`)", ["langsel_title"]],
    [`t( "a_b" ) + t("c")`, ["a_b", "c"]],
    // Not lookups: other functions ending in t, method calls, computed keys.
    [`split("x"); obj.t("y"); t(key); t("with space")`, []],
  ])("%s", (source, keys) => {
    expect(keysUsedIn(source)).toEqual(keys);
  });
});

describe("dictionaries", () => {
  it("carry every key the interface looks up", () => {
    const used = sourceFiles(srcRoot).flatMap((file) =>
      keysUsedIn(readFileSync(file, "utf8")).map((key) => ({ file: relative(srcRoot, file), key })),
    );
    // The walk must reach the sources at all, or the check below proves nothing.
    expect(used.map((u) => u.key)).toContain("langsel_title");
    const missing = used.filter(({ key }) => !(key in english)).map(({ file, key }) => `${file}: ${key}`);
    expect(missing).toEqual([]);
  });

  it("exist for every language and no other", () => {
    const files = readdirSync(localeDir)
      .filter((f) => f.endsWith(".json"))
      .map((f) => f.replace(/\.json$/, ""))
      .sort();
    expect(files).toEqual(LANGUAGES.map((l) => l.code).sort());
    expect(loadable).toHaveLength(86);
  });

  it("give Chinese every English key but the two provider toggles", () => {
    const missing = Object.keys(english).filter((key) => !(key in chinese));
    expect(missing.sort()).toEqual(["agent_providers_less", "agent_providers_more"]);
  });

  it.each(LANGUAGES.map((l) => l.code).filter((c) => c !== "en"))(
    "%s: every English key, no other, same placeholders, translated",
    (code) => {
      const dictionary = readDictionary(code);
      // Chinese leaves out the two provider toggles on purpose; they show in English.
      const expected =
        code === "zh" ? ["agent_providers_less: missing", "agent_providers_more: missing"] : [];
      expect(dictionaryProblems(code, dictionary, english).sort()).toEqual(expected);
    },
  );

  it("have English texts for every key, none empty", () => {
    const empty = Object.entries(english).filter(([, text]) => text === "" || text === null);
    expect(empty).toEqual([]);
  });

  const WEEKDAY_LANGUAGES =
    "ar bn cs de es fa fi fr he hi hu id ja ko pl pt ro ru sv sw th tr uk ur vi it ms nl";
  const COUNTRY_LANGUAGES = "ar bn cs de el es fa fi fr he hi hu id ja ko pl pt ro ru sv sw th tr uk ur vi";

  it.each(loadable)("%s carries its own tables exactly where expected", (code) => {
    const dictionary = readDictionary(code);
    expect("weekDays" in dictionary).toBe(WEEKDAY_LANGUAGES.split(" ").includes(code));
    expect("countryNames" in dictionary).toBe(COUNTRY_LANGUAGES.split(" ").includes(code));
  });

  it.each(["en", "zh", ...WEEKDAY_LANGUAGES.split(" ")])("%s's weekday list has seven names", (code) => {
    const days = readDictionary(code).weekDays as string[];
    expect(days).toHaveLength(7);
    expect(days.every((d) => typeof d === "string" && d !== "")).toBe(true);
  });

  it.each(["zh", ...COUNTRY_LANGUAGES.split(" ")])(
    "%s's country names are keyed by world-map names",
    (code) => {
      const names = readDictionary(code).countryNames as Record<string, string>;
      const unknown = Object.keys(names).filter((name) => !(name in worldMap));
      expect(unknown).toEqual([]);
      expect(Object.keys(names).length).toBeGreaterThan(150);
    },
  );
});
