// The purchase view's rules, kept apart from React so each one can be checked on its own: the
// request form and its defaults, the home screen's sentence turned into form fields, the one-line
// request sent to the market, the failure texts, when a report counts as complete, and the photo
// card's file checks.
import type { Translate, TranslationKey } from "../../shared/i18n";
import type { BroadcastAnswer, InquiryReport } from "./queries";

export const CURRENCIES = ["CNY", "USD", "EUR"] as const;
export type Currency = (typeof CURRENCIES)[number];

export const CURRENCY_KEYS: Record<Currency, TranslationKey> = {
  CNY: "settings_currency_cny",
  USD: "settings_currency_usd",
  EUR: "settings_currency_eur",
};

export const REGIONS: readonly { code: string; key: TranslationKey }[] = [
  { code: "CN", key: "pr_region_cn" },
  { code: "SEA", key: "pr_region_sea" },
  { code: "EU", key: "pr_region_eu" },
  { code: "US", key: "pr_region_us" },
  { code: "SA", key: "pr_region_sa" },
  { code: "ME", key: "pr_region_me" },
  { code: "AF", key: "pr_region_af" },
];

export interface PurchaseForm {
  productName: string;
  specs: string;
  quantity: number | null;
  budgetMin: number | null;
  budgetMax: number | null;
  currency: Currency;
  /** YYYY-MM-DD, or empty when the buyer cleared it. */
  deliveryDeadline: string;
  qualityReq: string;
  /** Region codes joined by ",". */
  targetRegions: string;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/** A local calendar date as the date input writes it. */
export function dateText(date: Date): string {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

export const DEFAULT_DELIVERY_DAYS = 30;

export function defaultForm(today: Date = new Date()): PurchaseForm {
  const deadline = new Date(today.getFullYear(), today.getMonth(), today.getDate() + DEFAULT_DELIVERY_DAYS);
  return {
    productName: "",
    specs: "",
    quantity: null,
    budgetMin: null,
    budgetMax: null,
    currency: "CNY",
    deliveryDeadline: dateText(deadline),
    qualityReq: "",
    targetRegions: "",
  };
}

/** A whole number of pieces; anything blank or unreadable means "no quantity given". */
export function parseQuantity(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? null : value;
}

export function parseBudget(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? null : value;
}

// The longer English units come first so "pieces" is not read as "piece" plus noise; either way
// the number in front is what counts.
const QUANTITY_PATTERN =
  /(\d[\d,，\s]*?)\s*(个|件|台|套|只|条|张|支|根|箱|包|pieces|piece|pcs|pc|units|unit|sets|set)/i;

/** The count in "5,000 个" or "1000 pcs", or null when the sentence names no count with a unit. */
export function quantityInSentence(text: string): number | null {
  const found = QUANTITY_PATTERN.exec(text);
  if (!found) return null;
  const value = Number(found[1].replace(/[,，\s]/g, ""));
  return Number.isFinite(value) && value > 0 ? value : null;
}

/** Cuts by characters as a person counts them, so a cut never halves an emoji. */
export function firstChars(text: string, count: number): string {
  return Array.from(text).slice(0, count).join("");
}

export const PREFILL_NAME_LIMIT = 60;

/** Fills what the buyer has not filled yet from a spoken sentence; nothing typed is overwritten. */
export function applyPrefill(form: PurchaseForm, sentence: string): PurchaseForm {
  const text = sentence.trim();
  if (text === "") return form;
  const next = { ...form };
  if (next.productName === "") next.productName = firstChars(text, PREFILL_NAME_LIMIT);
  const quantity = quantityInSentence(text);
  if (next.quantity === null && quantity !== null) next.quantity = quantity;
  return next;
}

/** What keeps a form from being published, or null when it may go. */
export function formProblem(form: PurchaseForm): TranslationKey | null {
  if (form.productName.trim() === "") return "pr_err_name";
  if (form.quantity !== null && form.quantity < 1) return "pr_err_quantity";
  return null;
}

const positive = (value: number | null) => value !== null && value > 0;

/**
 * The form as one line for the market's agents, labelled in the buyer's own language so the
 * sellers' agents read what the buyer would have written.
 */
export function requestLine(form: PurchaseForm, t: Translate): string {
  const parts: string[] = [];
  const add = (key: TranslationKey, value: string) => parts.push(`${t(key)}: ${value}`);
  add("pr_fld_product_name", form.productName);
  if (form.specs !== "") add("pr_fld_specs", form.specs);
  if (form.quantity !== null) add("pr_fld_quantity", String(form.quantity));
  if (positive(form.budgetMin) || positive(form.budgetMax)) {
    const bound = (value: number | null) => (value === null ? "" : String(value));
    add("pr_fld_budget_range", `${bound(form.budgetMin)}-${bound(form.budgetMax)} ${form.currency}`);
  }
  if (form.deliveryDeadline !== "") add("pr_fld_delivery", form.deliveryDeadline);
  if (form.qualityReq !== "") add("pr_fld_quality", form.qualityReq);
  if (form.targetRegions !== "") add("pr_fld_region", form.targetRegions);
  return parts.join("; ");
}

/** Whether the service took the broadcast: it names the inquiry (and a guest's report token). */
export function broadcastAccepted(
  answer: BroadcastAnswer & { access_token?: string },
  guest: boolean,
): boolean {
  const filled = (value: unknown) => value !== undefined && value !== null && value !== "";
  return filled(answer.inquiry_id) && (!guest || filled(answer.access_token));
}

/** Why a broadcast found nobody to ask, in the words the buyer is shown. */
export function broadcastFailureText(answer: BroadcastAnswer, t: Translate): string {
  if (answer.message_code === "no_match_low_score" || answer.status === "no_match")
    return t("pr_no_match_low_score");
  return answer.message ? answer.message : t("pr_err_no_supplier");
}

/** A thrown failure's own text, or the given fallback when it carries none. */
export function failureText(failure: unknown, fallback: string): string {
  const text = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
  return text ? text : fallback;
}

export type Suggestion = NonNullable<BroadcastAnswer["suggestions"]>[number];

/** Chinese readers see the Chinese category; everyone else the English one when there is one. */
export function suggestionLabel(suggestion: Suggestion, lang: string): string {
  const chinese = suggestion.category ?? "";
  if (lang.startsWith("zh")) return chinese;
  return suggestion.category_en ? suggestion.category_en : chinese;
}

export function groupedCount(value: number, lang: string): string {
  try {
    return new Intl.NumberFormat(lang).format(value);
  } catch {
    return new Intl.NumberFormat("en").format(value);
  }
}

/** The number of suppliers asked: the latest report knows best, then the broadcast's answer. */
export function suppliersAsked(report: InquiryReport | null, answer: BroadcastAnswer | null): number {
  return report?.coverage?.fanout ?? answer?.fanout ?? 0;
}

export const POLL_INTERVAL_MS = 3_000;
/** Quotes may still be on their way when the time-to-live runs out; the wait allows for that. */
export const POLL_GRACE_MS = 45_000;
export const SIGNED_IN_TTL_SECONDS = 120;
export const GUEST_TTL_SECONDS = 60;

export interface TickVerdict {
  /** At least one quote with a price is in. */
  priced: boolean;
  /** Every supplier asked has answered. */
  complete: boolean;
  /** The service stopped collecting. */
  closed: boolean;
  overdue: boolean;
  /** Something happened worth counting as the guest's first progress. */
  progressed: boolean;
  /** "report": show the report; "timeout": nobody quoted in time; "wait": poll again. */
  outcome: "report" | "timeout" | "wait";
}

/** What one poll of the report means, `elapsedMs` after polling started. */
export function judgeReport(report: InquiryReport, elapsedMs: number, ttlSeconds: number): TickVerdict {
  const coverage = report.coverage ?? {};
  const quoted = coverage.quoted ?? 0;
  const fanout = coverage.fanout ?? 0;
  const complete = fanout > 0 && coverage.pending === 0;
  const closed = report.status !== "quoting";
  const minPrice = report.price?.min;
  const priced = quoted > 0 && minPrice !== null && minPrice !== undefined;
  const overdue = elapsedMs > ttlSeconds * 1000 + POLL_GRACE_MS;
  const progressed = priced || complete || closed;
  let outcome: TickVerdict["outcome"] = "wait";
  if (overdue && quoted === 0) outcome = "timeout";
  else if (progressed || overdue) outcome = "report";
  return { priced, complete, closed, overdue, progressed, outcome };
}

export const PHOTO_MAX_BYTES = 5 * 1024 * 1024;

/** Why a picked or dropped file cannot be analysed, or null when it can. */
export function photoProblem(file: { type: string; size: number }): TranslationKey | null {
  if (!file.type.startsWith("image/")) return "pr_img_type_err";
  if (file.size > PHOTO_MAX_BYTES) return "pr_img_size_err";
  return null;
}

/** The payload and picture type of a data address as a file reader writes it. */
export function dataAddressParts(address: string): { base64: string; mimeType: string } {
  const comma = address.indexOf(",");
  const base64 = comma >= 0 ? address.slice(comma + 1) : "";
  const head = /^data:(image\/[a-z]+);/.exec(address);
  return { base64, mimeType: head ? head[1] : "image/jpeg" };
}

/** Specs and quality requirements help the recogniser; it gets null when there are none. */
export function photoExtraText(form: Pick<PurchaseForm, "specs" | "qualityReq">): string | null {
  const parts = [form.specs, form.qualityReq].filter((part) => part !== "");
  return parts.length > 0 ? parts.join("；") : null;
}

export const FILL_BACK_NAME_LIMIT = 30;

/** The recognised text written into the form: a name when there is none, and into the specs. */
export function fillBack(form: PurchaseForm, recognised: string): PurchaseForm {
  if (recognised === "") return form;
  return {
    ...form,
    productName: form.productName === "" ? firstChars(recognised, FILL_BACK_NAME_LIMIT) : form.productName,
    specs: form.specs === "" ? recognised : `${form.specs}；${recognised}`,
  };
}

export const SHOWN_PHOTO_MATCHES = 5;

export function photoMatchLine(match: { rank?: number; title?: string; score?: number }): string {
  const percent = Math.round((match.score ?? 0) * 100);
  return `#${match.rank ?? ""} ${match.title ?? ""} ${percent}%`;
}
