// The report's figures as numbers and choices, apart from how they are drawn.
import type { TranslationKey } from "../../../shared/i18n";

/** Bars narrower than this disappear next to their label, so every bar keeps at least this width. */
export const MIN_BAR_PERCENT = 4;

/** A funnel stage's bar as a percentage of the scanned market. */
export function funnelWidth(count: number, scanned: number): number {
  return Math.max(MIN_BAR_PERCENT, (count / Math.max(scanned, 1)) * 100);
}

/** Each distribution entry's bar as a percentage of the fullest range. */
export function distributionWidths(counts: readonly number[]): number[] {
  const largest = Math.max(1, ...counts);
  return counts.map((count) => Math.max(MIN_BAR_PERCENT, (count / largest) * 100));
}

export type TrustBand = "high" | "mid" | "low";

/** Banded on the raw score, so 79.6 stays mid although it is shown as 80. */
export function trustBand(score: number): TrustBand {
  if (score >= 80) return "high";
  if (score >= 50) return "mid";
  return "low";
}

const TIER_LABELS: Record<string, TranslationKey> = {
  "high_match(>=0.7)": "pr_tier_high",
  "mid_match(0.5-0.7)": "pr_tier_mid",
  "low_match(<0.5)": "pr_tier_low",
};

/** The dictionary key of a known tier name, or null when the raw name is to be shown. */
export function tierLabelKey(name: string): TranslationKey | null {
  return Object.prototype.hasOwnProperty.call(TIER_LABELS, name) ? TIER_LABELS[name] : null;
}

export function responsePercent(rate: number | null | undefined): string {
  return `${Math.round((typeof rate === "number" && Number.isFinite(rate) ? rate : 0) * 100)}%`;
}

export type Tone = "success" | "warning" | "danger" | "info";

export function verdictTone(level: string | undefined): Tone {
  if (level === "feasible") return "success";
  if (level === "caution") return "warning";
  if (level === "risky") return "danger";
  return "info";
}

/** Fewer than this many real suppliers reads as an empty market, so the count is not shown. */
export const REAL_SELLER_DISPLAY_MIN = 5;

/** The real-supplier line of the provenance note: the count, the onboarding text, or nothing. */
export function realSellersLine(
  count: number | undefined,
): { key: "pr_real_sellers"; n: number } | { key: "pr_real_sellers_onboarding" } | null {
  if (!count || count <= 0) return null;
  if (count >= REAL_SELLER_DISPLAY_MIN) return { key: "pr_real_sellers", n: count };
  return { key: "pr_real_sellers_onboarding" };
}

/** Whole numbers with the language's digit grouping, "—" when absent. */
export function groupDigits(value: number | null | undefined, lang: string): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "—";
  try {
    return new Intl.NumberFormat(lang).format(value);
  } catch {
    return new Intl.NumberFormat("en").format(value);
  }
}

export const COUNT_UP_MS = 900;

/** Ease-out cubic: fast at first, settling onto the value. */
export function easeOutCubic(p: number): number {
  const clamped = Math.min(1, Math.max(0, p));
  return 1 - (1 - clamped) ** 3;
}

/** The figure shown `elapsed` ms into a count-up towards `target`. */
export function countUpValue(target: number, elapsed: number): number {
  return target * easeOutCubic(elapsed / COUNT_UP_MS);
}

/** Integers count in whole steps; anything else shows two decimals throughout. */
export function countUpText(target: number, current: number): string {
  return Number.isInteger(target) ? String(Math.round(current)) : current.toFixed(2);
}
