import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { forgetIdempotencyKey, idempotencyKeyFor, productPayload, type ProductForm } from "./productPayload";

describe("productPayload", () => {
  it.each<[string, ProductForm, Record<string, unknown>]>([
    ["title only", { title: "Laptop" }, { title: "Laptop" }],
    ["empty title is still sent", { title: "" }, { title: "" }],
    [
      "filled optional fields are copied, empty ones left out",
      {
        title: "T",
        keywords: "a,b",
        category: "",
        images: [],
        video_url: "v.mp4",
        lead_time: "7d",
        details_html: "",
      },
      { title: "T", keywords: "a,b", video_url: "v.mp4", lead_time: "7d" },
    ],
    [
      "a given price range wins over min and max",
      { title: "T", price_range: "CNY 1-2/pc", price_min: 5, price_max: 9, currency: "EUR" },
      { title: "T", price_range: "CNY 1-2/pc" },
    ],
    [
      "range from min and max",
      { title: "T", currency: "USD", price_min: 12, price_max: 15 },
      { title: "T", price_range: "USD 12-15/pc" },
    ],
    [
      "no currency means USD; no max repeats min",
      { title: "T", price_min: 3 },
      { title: "T", price_range: "USD 3-3/pc" },
    ],
    ["only a max", { title: "T", currency: "CNY", price_max: 8 }, { title: "T", price_range: "CNY 0-8/pc" }],
    [
      "zero is a given minimum",
      { title: "T", price_min: 0, price_max: 4 },
      { title: "T", price_range: "USD 0-4/pc" },
    ],
    ["moq as given", { title: "T", moq: 100, min_order_quantity: 5 }, { title: "T", moq: 100 }],
    ["moq from min_order_quantity", { title: "T", min_order_quantity: 5 }, { title: "T", moq: 5 }],
    [
      "specs gather sku, material, stock and capacity as text",
      { title: "T", specs: { color: "red" }, sku: "S-1", material: "", stock: 40, production_capacity: 1000 },
      { title: "T", specs: { color: "red", sku: "S-1", stock: "40", production_capacity: "1000" } },
    ],
    ["an empty specs object is not sent", { title: "T", specs: {}, sku: "" }, { title: "T" }],
  ])("%s", (_name, form, expected) => {
    expect(productPayload(form)).toEqual(expected);
  });

  it("does not change the caller's specs object", () => {
    const specs = { color: "red" };
    productPayload({ title: "T", specs, sku: "S" });
    expect(specs).toEqual({ color: "red" });
  });
});

describe("idempotencyKeyFor", () => {
  beforeEach(() => forgetIdempotencyKey());
  afterEach(() => forgetIdempotencyKey());

  it.each([
    { name: "same body 1 ms later", secondBody: "A", delay: 1, same: true },
    { name: "same body just under 300 s", secondBody: "A", delay: 299_999, same: true },
    { name: "same body at 300 s", secondBody: "A", delay: 300_000, same: false },
    { name: "a changed body", secondBody: "B", delay: 1, same: false },
  ])("$name", ({ secondBody, delay, same }) => {
    const first = idempotencyKeyFor("A", 1_000_000);
    const second = idempotencyKeyFor(secondBody, 1_000_000 + delay);
    expect(second === first).toBe(same);
  });

  it("does not renew the key's time when it is used again", () => {
    const first = idempotencyKeyFor("A", 0);
    expect(idempotencyKeyFor("A", 200_000)).toBe(first);
    expect(idempotencyKeyFor("A", 300_000)).not.toBe(first);
  });

  it("remembers only the latest body", () => {
    const a = idempotencyKeyFor("A", 0);
    idempotencyKeyFor("B", 1);
    expect(idempotencyKeyFor("A", 2)).not.toBe(a);
  });

  it("makes UUIDs, or a time-based key where the platform has none", () => {
    expect(idempotencyKeyFor("A", 5)).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    vi.stubGlobal("crypto", {});
    try {
      expect(idempotencyKeyFor("B", 1234)).toMatch(/^tessam-1234-[0-9a-z]{1,10}$/);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
