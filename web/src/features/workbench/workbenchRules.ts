// The workbench's rules apart from React: which quotes wait for the seller, how deal results read,
// and what a revised quote may say.
import type { TranslationKey } from "../../shared/i18n";
import type { DealResult, QuoteRevision, SellerQuote } from "./queries";

export const MAX_VALIDITY_HOURS = 720;

const AMOUNT_RANGES: Record<string, string> = {
  under_1k: "<1K",
  "1k_10k": "1K–10K",
  "10k_100k": "10K–100K",
  "100k_1m": "100K–1M",
  over_1m: ">1M",
};

const RATINGS: Record<string, string> = {
  excellent: "5",
  good: "4",
  fair: "3",
  poor: "2",
};

function shownAs(table: Record<string, string>, value: unknown): string {
  if (value == null) return "";
  const text = String(value);
  return Object.hasOwn(table, text) ? table[text] : text;
}

export const amountRangeLabel = (value: unknown) => shownAs(AMOUNT_RANGES, value);
export const ratingLabel = (value: unknown) => shownAs(RATINGS, value);

/** Quotes the seller still has to confirm or revise, and all the others. */
export function splitQuotes(quotes: readonly SellerQuote[]): {
  pending: SellerQuote[];
  others: SellerQuote[];
} {
  return {
    pending: quotes.filter((q) => q.status === "quoted"),
    others: quotes.filter((q) => q.status !== "quoted"),
  };
}

export type TagStyle = "confirmed" | "agent" | "revised";

export function quoteTag(quote: SellerQuote): { key: TranslationKey; style: TagStyle } {
  return quote.status === "seller_confirmed"
    ? { key: "wb_confirm_ok", style: "confirmed" }
    : { key: "wb_seller_revised", style: "revised" };
}

export function dealStatusTag(status: string | undefined): { key: TranslationKey; style: TagStyle } {
  switch (status) {
    case "confirmed":
      return { key: "wb_deal_status_confirmed", style: "confirmed" };
    case "pending_confirm":
      return { key: "wb_deal_status_pending_confirm", style: "agent" };
    case "rejected":
      return { key: "wb_deal_status_rejected", style: "revised" };
    default:
      return { key: "wb_deal_status_expired", style: "revised" };
  }
}

/** Only the party that did not register a deal confirms it. */
export function canConfirmDeal(result: DealResult): boolean {
  return (
    result.status === "pending_confirm" && String(result.counterparty_id) !== String(result.registrar_id)
  );
}

export function countPendingDeals(results: readonly DealResult[]): number {
  return results.filter((r) => r.status === "pending_confirm").length;
}

/** The start of an evidence hash, enough to compare by eye; the whole one goes in the tooltip. */
export function hashCut(hash: string): string {
  return `${hash.slice(0, 10)}…`;
}

/** A missing value prints as a dash. */
export function orDash(value: unknown): string {
  return value == null || value === "" ? "—" : String(value);
}

/**
 * A count with its unit: a short unit sits against the number ("15d", "15日"), a word keeps a
 * no-break space from it ("15\u00a0ngày", "15\u00a0дн."), whatever spacing its dictionary gave it.
 */
export function withUnit(count: string | number, unit: string): string {
  const u = unit.trim();
  return [...u].length <= 2 ? `${count}${u}` : `${count}\u00a0${u}`;
}

/** The revise form's fields as typed. */
export interface RevisionFields {
  unitPrice: string;
  moq: string;
  leadTimeDays: string;
  validityHours: string;
}

export function revisionFields(quote: SellerQuote): RevisionFields {
  const text = (value: number | null | undefined) => (value == null ? "" : String(value));
  return {
    unitPrice: text(quote.unit_price),
    moq: text(quote.moq),
    leadTimeDays: text(quote.lead_time_days),
    validityHours: text(quote.validity_hours),
  };
}

/** An empty optional term is null; anything else must be a finite number of at least 1. */
function optionalTerm(text: string): number | null | undefined {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) && value >= 1 ? value : undefined;
}

/** The revision to send, or null when a field breaks a rule and nothing may be sent. */
export function validRevision(fields: RevisionFields): QuoteRevision | null {
  const unitPrice = fields.unitPrice.trim() === "" ? NaN : Number(fields.unitPrice);
  if (!Number.isFinite(unitPrice) || unitPrice <= 0) return null;
  const moq = optionalTerm(fields.moq);
  const leadTimeDays = optionalTerm(fields.leadTimeDays);
  const validityHours = optionalTerm(fields.validityHours);
  if (moq === undefined || leadTimeDays === undefined || validityHours === undefined) return null;
  if (validityHours !== null && validityHours > MAX_VALIDITY_HOURS) return null;
  return { unitPrice, moq, leadTimeDays, validityHours };
}
