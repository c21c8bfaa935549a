// The customer categories' rules as plain functions: records from negotiations, the seven
// categories with their totals and shares, the heat and status of a row, and the deal cards.
import type { DealSummary, NegotiationNode } from "../../../shared/gateway";
import type { CustomerTypeCount } from "../queries";
import { CUSTOMER_TYPE_ORDER, type CustomerRecord } from "../../../shared/customers";
import type { TranslationKey } from "../../../shared/i18n";

/** A negotiation's place in its life, as the list's status chip shows it. */
export type StatusToken = "terminated" | "locked" | "negotiating";

export function statusToken(stage: string | undefined): StatusToken {
  if (stage === "terminated") return "terminated";
  if (stage === "locked") return "locked";
  return "negotiating";
}

export const STATUS_CHIPS: Record<StatusToken, TranslationKey> = {
  terminated: "status_terminated",
  locked: "status_locked",
  negotiating: "status_negotiating",
};

/** Anything other than the two ended states reads as still negotiating. */
export function statusChip(token: string): { token: StatusToken; key: TranslationKey } {
  const known: StatusToken = token === "terminated" || token === "locked" ? token : "negotiating";
  return { token: known, key: STATUS_CHIPS[known] };
}

/** A counterpart whose name is not unlocked yet is known by the end of its id. */
export function maskedName(id: string): string {
  return `****${id.slice(-4)}`;
}

export function customerFromNode(node: NegotiationNode): CustomerRecord {
  const id = node.id === undefined || node.id === null ? "" : String(node.id);
  const unlockedName = node.unlocked && node.realName ? node.realName : "";
  const place = node.city ?? "";
  return {
    id,
    anonymousName: unlockedName || maskedName(id),
    ...(node.unlocked && node.realName != null ? { realName: node.realName } : {}),
    country: place,
    city: place,
    customerType: node.customerType || "new",
    lastMessage: node.terminatedReason ?? "",
    lastMessageTime: statusToken(node.stage),
  };
}

export interface Category {
  type: string;
  total: number;
  customers: CustomerRecord[];
}

export interface Categories {
  /** The seven types in their fixed order; the only ones shown. */
  shown: Category[];
  /** Every category by type, including those made on the fly for types outside the seven. */
  byType: Map<string, Category>;
  grandTotal: number;
}

const SEVEN = new Set<string>(CUSTOMER_TYPE_ORDER);

/**
 * The service's counts win; a type it counts as 0 (or leaves out) but which has negotiations
 * takes the number of those, so a fresh buyer's first negotiations show before the counts catch up.
 */
export function aggregateCategories(
  counts: readonly CustomerTypeCount[],
  nodes: readonly NegotiationNode[],
): Categories {
  const byType = new Map<string, Category>(
    CUSTOMER_TYPE_ORDER.map((type) => [type, { type, total: 0, customers: [] }]),
  );
  for (const entry of counts) {
    const category = SEVEN.has(entry?.type) ? byType.get(entry.type) : undefined;
    const count = Number(entry?.count);
    if (category) category.total = Number.isFinite(count) ? count : 0;
  }
  for (const node of nodes) {
    const customer = customerFromNode(node);
    let category = byType.get(customer.customerType);
    if (!category) {
      category = { type: customer.customerType, total: 0, customers: [] };
      byType.set(customer.customerType, category);
    }
    category.customers.push(customer);
  }
  const shown = CUSTOMER_TYPE_ORDER.map((type) => byType.get(type) as Category);
  for (const category of shown) if (category.total === 0) category.total = category.customers.length;
  let grandTotal = 0;
  for (const category of byType.values()) grandTotal += category.total;
  return { shown, byType, grandTotal };
}

/** A card's share of the whole with one decimal ("75.0"), or "0" while there is no whole. */
export function barShare(total: number, grandTotal: number): string {
  if (grandTotal <= 0) return "0";
  return ((total / grandTotal) * 100).toFixed(1);
}

export const PRODUCT_NAME_LIMIT = 24;

/** Long product names are cut to fit a deal card; characters, not UTF-16 halves, are counted. */
export function cutProductName(name: string): string {
  const chars = Array.from(name);
  return chars.length > PRODUCT_NAME_LIMIT ? `${chars.slice(0, PRODUCT_NAME_LIMIT).join("")}…` : name;
}

export interface DealChip {
  kind: "negotiating" | "stalled" | "pending" | "completed" | "terminated";
  count: number;
  /** The chip's text after the count. */
  text: string;
  tooltip?: string;
}

export interface DealTexts {
  t: (key: TranslationKey) => string;
  /** Looks up a key made at run time; a key no dictionary has comes back unchanged. */
  lookup: (key: string) => string;
}

/**
 * The stall reason names its text ("cp_stall_no_key"); a reason this interface has no text for yet
 * reads as the general one rather than as a raw key.
 */
export function stallText(reason: string, texts: DealTexts): string {
  const key = `cp_stall_${reason}`;
  const text = texts.lookup(key);
  return text === key ? texts.t("cp_stall_other") : text;
}

const positive = (n: number | undefined): number => (typeof n === "number" && n > 0 ? n : 0);

/** The stat chips of one deal card, each only while its number is above 0. */
export function dealChips(deal: DealSummary, texts: DealTexts): DealChip[] {
  const chips: DealChip[] = [];
  const add = (kind: DealChip["kind"], count: number, text: string, tooltip?: string) => {
    if (count > 0) chips.push({ kind, count, text, ...(tooltip ? { tooltip } : {}) });
  };
  add("negotiating", positive(deal.negotiating), texts.t("status_negotiating"));
  if (deal.stalled_worst)
    add(
      "stalled",
      positive(deal.stalled_total),
      stallText(deal.stalled_worst, texts),
      texts.t("cp_stall_hint"),
    );
  add("pending", positive(deal.pending_action), texts.t("deal_pending"));
  add("completed", positive(deal.completed), texts.t("deal_closed"));
  add("terminated", positive(deal.terminated), texts.t("deal_broken"));
  return chips;
}

export interface HeatRow {
  color: string;
  key: TranslationKey;
}

/** Heat has its own palette, hotter as the relationship is closer. */
const HEAT: Record<string, HeatRow> = {
  strategic: { color: "#FFD700", key: "heat_extreme" },
  key: { color: "#D4AF37", key: "heat_high" },
  intent: { color: "#B8860B", key: "heat_warm" },
  potential: { color: "#8B6914", key: "heat_recovering" },
  new: { color: "#6b5515", key: "heat_normal" },
  dormant: { color: "#4a3a1a", key: "heat_cooling" },
  churned: { color: "#2a2010", key: "heat_frozen" },
};

export function heatRow(type: string): HeatRow {
  return Object.prototype.hasOwnProperty.call(HEAT, type) ? HEAT[type] : HEAT.new;
}

/** What assistive technology reads for a row: the best name the user may see, and the place. */
export function rowLabel(customer: CustomerRecord): string {
  return `${customer.realName || customer.anonymousName} ${customer.country}`;
}

/** Digit grouping in the interface's language. */
export function grouped(n: number, lang: string): string {
  try {
    return new Intl.NumberFormat(lang).format(n);
  } catch {
    return new Intl.NumberFormat("en").format(n);
  }
}
