// The store editor's rules apart from React: the profile form that travels as the store's
// description, the add-product form, and what an entry failure means.
import type { ProductForm } from "./productPayload";
import type { ProductSummary } from "./queries";

export const STORE_FIELDS = [
  "name",
  "description",
  "companyIntro",
  "mainProducts",
  "certifications",
  "mainMarkets",
  "coreCapabilities",
  "developmentHistory",
  "productionFlow",
  "faq",
] as const;

export type StoreField = (typeof STORE_FIELDS)[number];
export type StoreForm = Record<StoreField, string>;

export function emptyStoreForm(): StoreForm {
  return Object.fromEntries(STORE_FIELDS.map((field) => [field, ""])) as StoreForm;
}

/** A stored description read back: the form's fields, and the members the form does not show. */
export interface ReadDescription {
  form: StoreForm;
  /** Kept and sent back on save, so what the service or another client wrote there is not lost. */
  extras: Record<string, unknown>;
}

/**
 * The stored description laid over the form. The form's fields are taken only as text, so a
 * description written elsewhere cannot put other values into the inputs; anything else is kept
 * apart. A description that is not a JSON object changes nothing.
 */
export function readDescription(form: StoreForm, description: string | null | undefined): ReadDescription {
  const unchanged = { form, extras: {} };
  if (!description) return unchanged;
  let parsed: unknown;
  try {
    parsed = JSON.parse(description);
  } catch {
    return unchanged;
  }
  if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) return unchanged;
  const next = { ...form };
  const extras: Record<string, unknown> = {};
  for (const [member, value] of Object.entries(parsed as Record<string, unknown>)) {
    if (!(STORE_FIELDS as readonly string[]).includes(member)) extras[member] = value;
    else if (typeof value === "string") next[member as StoreField] = value;
    else if (typeof value === "number" || typeof value === "boolean")
      next[member as StoreField] = String(value);
  }
  return { form: next, extras };
}

export function withDescription(form: StoreForm, description: string | null | undefined): StoreForm {
  return readDescription(form, description).form;
}

/** The description sent to the service: the kept members, then the whole form over them. */
export function descriptionOf(form: StoreForm, extras: Record<string, unknown> = {}): string {
  return JSON.stringify({ ...extras, ...form });
}

export const DEFAULT_STORE_NAME = "My Store";
export const IMPORTED_STORE_NAME = "Imported Store";

export interface EditorProductForm {
  title: string;
  sku: string;
  material: string;
  price_min: number;
  price_max: number;
  currency: string;
  stock: number;
  min_order_quantity: number;
  production_capacity: number;
  specs: Record<string, unknown>;
}

export function initialProductForm(): EditorProductForm {
  return {
    title: "",
    sku: "",
    material: "",
    price_min: 0,
    price_max: 0,
    currency: "USD",
    stock: 0,
    min_order_quantity: 1,
    production_capacity: 10000,
    specs: {},
  };
}

export function toProductForm(form: EditorProductForm): ProductForm {
  return { ...form, specs: { ...form.specs } };
}

/** A typed number field: an empty or unreadable entry is 0. */
export function numberInput(text: string): number {
  const value = Number(text);
  return text.trim() === "" || !Number.isFinite(value) ? 0 : value;
}

/** A number field shows nothing while its value is 0, so the placeholder reads instead. */
export function numberShown(value: number): string {
  return value === 0 ? "" : String(value);
}

/** "LED bulb — $2-$3 (500 in stock)". */
export function productChip(product: ProductSummary): string {
  const part = (value: unknown) => (value == null ? "" : String(value));
  return `${part(product.title)} — $${part(product.price_min)}-$${part(product.price_max)} (${part(product.stock)} in stock)`;
}

/** The service answers "no store yet" with a 404; the transport keeps the status in the text. */
export function meansNoStore(error: unknown): boolean {
  const text = error instanceof Error ? error.message : String(error ?? "");
  return text.includes("404") || text.includes("Not Found");
}

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : "";
}
