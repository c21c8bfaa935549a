// The rules of the customer search, apart from React: the device's search history, the shortest
// query worth sending, and the built-in labels of customer types and company sizes.
import { readStoredJson, removeStored, writeStored } from "../../shared/platform/storage";
import type { CustomerSearchItem } from "./queries";

export const HISTORY_KEY = "tessam_fc_history_v1";
export const HISTORY_LIMIT = 6;
export const QUERY_MAX_LENGTH = 200;
export const QUERY_MIN_LENGTH = 2;

/** The stored history, cut to its limit; anything unreadable counts as none. */
export function readHistory(): string[] {
  const stored = readStoredJson(HISTORY_KEY);
  if (!Array.isArray(stored)) return [];
  return stored.filter((entry): entry is string => typeof entry === "string").slice(0, HISTORY_LIMIT);
}

/** A successful query moves to the front; an equal older entry goes, and the oldest falls off. */
export function withQuery(history: readonly string[], query: string): string[] {
  return [query, ...history.filter((entry) => entry !== query)].slice(0, HISTORY_LIMIT);
}

export function storeHistory(history: readonly string[]): void {
  writeStored(HISTORY_KEY, JSON.stringify(history));
}

export function clearStoredHistory(): void {
  removeStored(HISTORY_KEY);
}

/** The trimmed query, or null when too short to be worth a search. */
export function searchableQuery(text: string): string | null {
  const trimmed = text.trim();
  return trimmed.length < QUERY_MIN_LENGTH ? null : trimmed;
}

type Label = readonly [zh: string, en: string];

const CUSTOMER_TYPE_LABELS: Record<string, Label> = {
  potential: ["潜在客户", "Potential"],
  new: ["新客户", "New"],
  intent: ["有意向", "Intent"],
  dormant: ["休眠客户", "Dormant"],
  key: ["重点客户", "Key"],
  strategic: ["战略客户", "Strategic"],
  churned: ["流失客户", "Churned"],
};

const COMPANY_SIZE_LABELS: Record<string, Label> = {
  small: ["小型", "Small"],
  medium: ["中型", "Medium"],
  large: ["大型", "Large"],
  enterprise: ["大型企业", "Enterprise"],
};

const isChinese = (lang: string) => lang.startsWith("zh");

function lookUp(table: Record<string, Label>, value: string | null | undefined, lang: string): string {
  if (value == null || value === "") return "—";
  const label = Object.hasOwn(table, value.toLowerCase()) ? table[value.toLowerCase()] : undefined;
  if (!label) return value;
  return isChinese(lang) ? label[0] : label[1];
}

export function customerTypeLabel(value: string | null | undefined, lang: string): string {
  return lookUp(CUSTOMER_TYPE_LABELS, value, lang);
}

export function companySizeLabel(value: string | null | undefined, lang: string): string {
  return lookUp(COMPANY_SIZE_LABELS, value, lang);
}

export function industryLabel(item: CustomerSearchItem, lang: string): string {
  return (isChinese(lang) ? item.industry_label_zh : item.industry_label_en) ?? "";
}

/** The location line: the country, and the city after it when there is one. */
export function locationLabel(item: CustomerSearchItem): string {
  const country = item.country ?? "";
  return item.city ? `${country} · ${item.city}` : country;
}

/** Cards after the eighth enter together rather than ever later. */
export function entranceIndex(position: number): number {
  return Math.min(position, 8);
}
