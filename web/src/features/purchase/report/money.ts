// How an amount of the form's currency is written, shared by the report and the purchase view.
// Outside Chinese, "¥" alone reads as yen, so yuan amounts carry the currency code as well.
import type { Translate } from "../../../shared/i18n";

export const MISSING = "—";

export function currencySymbol(currency: string): "$" | "€" | "¥" {
  if (currency === "USD") return "$";
  if (currency === "EUR") return "€";
  return "¥";
}

/** " CNY" (the form's code) when a "¥" amount is shown outside Chinese, else nothing. */
export function amountSuffix(currency: string, lang: string): string {
  return currencySymbol(currency) === "¥" && !lang.startsWith("zh") ? ` ${currency}` : "";
}

/**
 * An amount to the cent, without padding: 12.5 reads "12.5", not "12.50", and a median such as
 * 42.675000000000004 (the mean of two quotes) reads "42.68".
 */
export function formatAmount(value: number): string {
  return String(Number(value.toFixed(2)));
}

function present(value: number | null | undefined): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** Symbol, value and suffix, or "—" when there is no value. */
export function formatMoney(value: number | null | undefined, currency: string, lang: string): string {
  if (!present(value)) return MISSING;
  return `${currencySymbol(currency)}${formatAmount(value)}${amountSuffix(currency, lang)}`;
}

/** The unit written after a unit price: the dictionary's piece for yuan, "/pc" for the others. */
export function unitLabel(currency: string, t: Translate): string {
  return currency === "CNY" ? `/${t("pr_unit_piece")}` : "/pc";
}

export function formatUnitPrice(
  value: number | null | undefined,
  currency: string,
  lang: string,
  t: Translate,
): string {
  if (!present(value)) return MISSING;
  return `${formatMoney(value, currency, lang)}${unitLabel(currency, t)}`;
}
