// The supplier store and its products.
import { getJson, postJson, putJson, segment } from "../../shared/gateway";
import { idempotencyKeyFor, productPayload, type ProductForm } from "./productPayload";

type Id = string | number;

export interface Store {
  id: Id;
  name?: string;
  /** JSON text holding the store form. */
  description?: string;
  [field: string]: unknown;
}

export interface ProductSummary {
  id: Id;
  title?: string;
  price_min?: number | null;
  price_max?: number | null;
  stock?: number | null;
}

/** Fails with a text containing "404" when the user has no store yet; callers look for that. */
export function fetchMyStore(): Promise<Store> {
  return getJson<Store>("/stores/me");
}

export function createStore(name: string, description: string): Promise<Store> {
  return postJson<Store>("/stores", { name, description });
}

export function updateStore(id: Id, name: string, description: string): Promise<Store> {
  return putJson<Store>(`/stores/${segment(id)}`, { name, description });
}

export function publishStore(id: Id): Promise<Store> {
  return postJson<Store>(`/stores/${segment(id)}/publish`);
}

export function fetchProducts(): Promise<{ products?: ProductSummary[] }> {
  return getJson<{ products?: ProductSummary[] }>("/products");
}

export function createProduct(form: ProductForm): Promise<Record<string, unknown>> {
  // Serialised once: the same text is sent and compared for the idempotency key.
  const body = JSON.stringify(productPayload(form));
  return postJson<Record<string, unknown>>("/products", undefined, {
    body,
    headers: { "Idempotency-Key": idempotencyKeyFor(body) },
  });
}
