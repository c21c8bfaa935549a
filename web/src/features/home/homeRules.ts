// Rules of the home screen and the request box, free of React so they can be tabled in tests.
import type { TranslationKey } from "../../shared/i18n";

export const IDLE_AFTER_MS = 180_000;
export const CELEBRATION_MS = 2_600;
export const PANEL_FADE_MS = 5_000;
export const ROTATION_MS = 4_000;
export const ONBOARDED_KEY = "tessam_onboarded_v1";
/** A count of real suppliers is shown only from this many on. */
export const REAL_SUPPLIER_THRESHOLD = 5;
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;
export const ACCEPTED_IMAGE_TYPES = ["image/jpeg", "image/png", "image/webp"] as const;
export const MAX_SHOWN_ERROR_CHARS = 160;

export const SUGGESTION_KEYS = [
  "home_suggest_buy_laptop",
  "home_suggest_buy_washer",
  "home_suggest_sell_led",
  "home_suggest_de_parts",
  "home_suggest_jp_bearing",
  "home_suggest_sell_connector",
] as const satisfies readonly TranslationKey[];

export const CHIP_KEYS = [
  "home_suggest_buy_laptop",
  "home_suggest_buy_washer",
  "home_suggest_de_parts",
  "home_suggest_jp_bearing",
] as const satisfies readonly TranslationKey[];

export interface TextRef {
  key: TranslationKey;
  params?: Record<string, string | number>;
}

export function realSellersText(
  realSellers: number | undefined,
  key: TranslationKey = "home_digest_real_sellers",
): TextRef {
  return typeof realSellers === "number" && realSellers >= REAL_SUPPLIER_THRESHOLD
    ? { key, params: { n: realSellers } }
    : { key: "home_digest_real_sellers_onboarding" };
}

/** The field's placeholder: running negotiations win over the rotating examples. */
export function placeholderText(authed: boolean, negotiating: number | undefined, position: number): TextRef {
  if (authed && typeof negotiating === "number" && negotiating > 0)
    return { key: "home_placeholder_active", params: { n: negotiating } };
  return { key: SUGGESTION_KEYS[position % SUGGESTION_KEYS.length] };
}

/** The error key for a file that may not be sent, or null when it may. */
export function imageFileProblem(file: { type: string; size: number }): TranslationKey | null {
  if (!(ACCEPTED_IMAGE_TYPES as readonly string[]).includes(file.type)) return "pr_img_type_err";
  if (file.size > MAX_IMAGE_BYTES) return "pr_img_size_err";
  return null;
}

/** Base64 body and type of a data URL; the type falls back to JPEG when the head is unreadable. */
export function dataUrlParts(dataUrl: string): { base64: string; mimeType: string } {
  const comma = dataUrl.indexOf(",");
  const base64 = comma >= 0 ? dataUrl.slice(comma + 1) : "";
  const head = /^data:(image\/[a-zA-Z]+);/.exec(dataUrl);
  return { base64, mimeType: head ? head[1] : "image/jpeg" };
}

/** Text recognised from a drawing: the query text, else its non-empty parameters. */
export function drawingText(answer: { query_text?: unknown; params?: unknown }): string {
  if (typeof answer.query_text === "string" && answer.query_text) return answer.query_text;
  if (!answer.params || typeof answer.params !== "object") return "";
  return Object.entries(answer.params as Record<string, unknown>)
    .filter(([, value]) => value !== null && value !== undefined && String(value) !== "")
    .map(([name, value]) => `${name}: ${String(value)}`)
    .join("；");
}

/** A failure's own text when it is short enough to read, else null (the generic text stands in). */
export function failureText(error: unknown): string | null {
  const text = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return text && text.length <= MAX_SHOWN_ERROR_CHARS ? text : null;
}

/**
 * Where a spoken request goes: to the seller's store or the buyer's purchase view; a signed-in
 * user's sentence fills the form, a guest's is broadcast as a quick request.
 */
export function spokenRequestTarget(
  role: "buyer" | "seller",
  signedIn: boolean,
  text: string,
): { view: "store" | "purchase"; params: { prefill: string } | { quickRequest: string } } {
  return {
    view: role === "seller" ? "store" : "purchase",
    params: signedIn ? { prefill: text } : { quickRequest: text },
  };
}
