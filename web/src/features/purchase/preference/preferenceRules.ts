// The capsule's readings of a preference record: where the stance slider sits, what the pill
// calls the stance, which hint a slider position earns, and when the pool is worth a warning.
import type { TranslationKey } from "../../../shared/i18n";
import type { PreferenceWeights } from "../queries";

export const DEFAULT_STANCE = 50;
export const DEFAULT_POOL = 10;

// Weights arrive as decimals, so 0.40 − 0.25 must count as the 0.15 it stands for.
const EPSILON = 1e-9;

/** Price weight 0.55 or more is the cheap end (0), 0.15 or less the reliable end (100). */
export function stanceFromPriceWeight(price: number): number {
  const share = Math.min(1, Math.max(0, (0.55 - price) / 0.4));
  return Math.round(share * 100);
}

export type StanceKey = "pref_title" | "pref_price_first" | "pref_quality_first" | "pref_balanced";

export function stanceLabelKey(weights: PreferenceWeights | undefined): StanceKey {
  if (!weights) return "pref_title";
  if (weights.price - weights.trust >= 0.15 - EPSILON) return "pref_price_first";
  if (weights.trust - weights.price >= 0.15 - EPSILON) return "pref_quality_first";
  return "pref_balanced";
}

export function stanceHintKey(position: number): TranslationKey {
  if (position <= 30) return "pref_hint_cheap";
  if (position <= 45) return "pref_hint_price";
  if (position <= 55) return "pref_hint_balanced";
  if (position <= 70) return "pref_hint_quality";
  return "pref_hint_quality_abs";
}

/** Keeping more than this share of candidates dilutes the shortlist. */
export const POOL_WARNING_ABOVE = 30;

export function poolWarns(pool: number): boolean {
  return pool > POOL_WARNING_ABOVE;
}

export function weightPercent(weight: number): string {
  return `${Math.round(weight * 100)}%`;
}
