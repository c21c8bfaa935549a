// The body of a product creation and the idempotency key that keeps a double click, or a retry
// after a lost answer, from creating the same product twice.
import { randomBase36, randomUuid } from "../../shared/gateway";

export interface ProductForm {
  title: string;
  keywords?: string | string[];
  category?: string;
  images?: string[];
  video_url?: string;
  lead_time?: string;
  details_html?: string;
  currency?: string;
  price_range?: string;
  price_min?: number | string;
  price_max?: number | string;
  moq?: number | string;
  min_order_quantity?: number | string;
  specs?: Record<string, unknown>;
  sku?: string;
  material?: string;
  stock?: number | string;
  production_capacity?: number | string;
}

const COPIED_WHEN_FILLED = [
  "keywords",
  "category",
  "images",
  "video_url",
  "lead_time",
  "details_html",
] as const;

function given(value: unknown): boolean {
  return value !== undefined && value !== null && value !== "";
}

function filled(value: unknown): boolean {
  if (Array.isArray(value)) return value.length > 0;
  return given(value);
}

export function productPayload(form: ProductForm): Record<string, unknown> {
  const payload: Record<string, unknown> = { title: form.title };
  for (const field of COPIED_WHEN_FILLED) if (filled(form[field])) payload[field] = form[field];

  if (filled(form.price_range)) {
    payload.price_range = form.price_range;
  } else if (given(form.price_min) || given(form.price_max)) {
    const currency = given(form.currency) ? form.currency : "USD";
    const min = given(form.price_min) ? form.price_min : 0;
    const max = given(form.price_max) ? form.price_max : min;
    payload.price_range = `${currency} ${min}-${max}/pc`;
  }

  if (given(form.moq)) payload.moq = form.moq;
  else if (given(form.min_order_quantity)) payload.moq = form.min_order_quantity;

  const specs: Record<string, unknown> = { ...(form.specs ?? {}) };
  if (filled(form.sku)) specs.sku = form.sku;
  if (filled(form.material)) specs.material = form.material;
  if (given(form.stock)) specs.stock = String(form.stock);
  if (given(form.production_capacity)) specs.production_capacity = String(form.production_capacity);
  if (Object.keys(specs).length > 0) payload.specs = specs;
  return payload;
}

export const IDEMPOTENCY_WINDOW_MS = 300_000;

interface Remembered {
  key: string;
  body: string;
  madeAt: number;
}

let remembered: Remembered | null = null;

function newKey(now: number): string {
  return randomUuid() ?? `tessam-${now}-${randomBase36(10)}`;
}

/**
 * The key for this exact body: the remembered one while it is younger than five minutes and was
 * made for the same text, otherwise a new one that replaces it. Remembered before sending, so a
 * request that fails after reaching the gateway is retried under the same key.
 */
export function idempotencyKeyFor(body: string, now = Date.now()): string {
  if (remembered && remembered.body === body && now - remembered.madeAt < IDEMPOTENCY_WINDOW_MS) {
    return remembered.key;
  }
  remembered = { key: newKey(now), body, madeAt: now };
  return remembered.key;
}

/** Forgets the remembered key; the interface itself never needs this, tests start clean with it. */
export function forgetIdempotencyKey(): void {
  remembered = null;
}
