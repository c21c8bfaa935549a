// The navigation panel's entries by role, and the built-in texts a few of them fall back on.
import type { Translate, TranslationKey } from "../shared/i18n";
import type { Role, ViewId } from "../shared/views";

export interface NavItem {
  view: ViewId;
  labelKey: TranslationKey;
}

const ITEMS: { item: NavItem; for: Role | "both" }[] = [
  { item: { view: "home", labelKey: "global_network" }, for: "both" },
  { item: { view: "categories", labelKey: "nav_customers" }, for: "both" },
  { item: { view: "ai-agent", labelKey: "ai_agent" }, for: "both" },
  { item: { view: "find-customers", labelKey: "nav_find_customers" }, for: "seller" },
  { item: { view: "store", labelKey: "supplier_store" }, for: "seller" },
  { item: { view: "workbench", labelKey: "nav_workbench" }, for: "seller" },
  { item: { view: "purchase", labelKey: "nav_inquiry" }, for: "buyer" },
  { item: { view: "settings", labelKey: "settings" }, for: "both" },
];

export function navItems(role: Role): NavItem[] {
  return ITEMS.filter((entry) => entry.for === "both" || entry.for === role).map((entry) => entry.item);
}

const BUILT_IN: Record<string, { zh: string; en: string }> = {
  global_network: { zh: "全球网络", en: "Global Network" },
  nav_customers: { zh: "客户", en: "Customers" },
  nav_find_customers: { zh: "找客户", en: "Find Customers" },
  nav_inquiry: { zh: "询价", en: "Inquiry" },
  settings: { zh: "设置", en: "Settings" },
};

/** The item's label: its translation, or, when the lookup finds nothing, the built-in text. */
export function navLabel(key: TranslationKey, lang: string, t: Translate): string {
  const text = t(key);
  const builtIn = BUILT_IN[key];
  if (text !== key || !builtIn) return text;
  return lang === "en" ? builtIn.en : builtIn.zh;
}
