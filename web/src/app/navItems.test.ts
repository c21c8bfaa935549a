import { describe, expect, it } from "vitest";
import type { Translate, TranslationKey } from "../shared/i18n";
import { navItems, navLabel } from "./navItems";

describe("navItems", () => {
  it.each([
    ["buyer", ["home", "categories", "ai-agent", "purchase", "settings"]],
    ["seller", ["home", "categories", "ai-agent", "find-customers", "store", "workbench", "settings"]],
  ] as const)("%s", (role, views) => {
    expect(navItems(role).map((i) => i.view)).toEqual(views);
  });
});

describe("navLabel", () => {
  const missing = (key: string) => key;
  const found = (key: string) => `[${key}]`;
  const cases: [TranslationKey, string, Translate, string][] = [
    ["nav_inquiry", "fr", found, "[nav_inquiry]"],
    ["nav_inquiry", "fr", missing, "询价"],
    ["nav_inquiry", "en", missing, "Inquiry"],
    ["global_network", "zh", missing, "全球网络"],
    ["settings", "en", missing, "Settings"],
    ["nav_customers", "ja", missing, "客户"],
    ["nav_find_customers", "en", missing, "Find Customers"],
    ["nav_workbench", "en", missing, "nav_workbench"],
  ];
  it.each(cases)("%s in %s", (key, lang, t, want) => {
    expect(navLabel(key, lang, t)).toBe(want);
  });
});
