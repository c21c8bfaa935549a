import { describe, expect, it } from "vitest";
import { productPayload } from "./productPayload";
import {
  descriptionOf,
  emptyStoreForm,
  initialProductForm,
  meansNoStore,
  numberInput,
  numberShown,
  productChip,
  readDescription,
  toProductForm,
  withDescription,
} from "./storeRules";

describe("store description", () => {
  it.each<[string, string | null | undefined, Record<string, string>]>([
    ["nothing stored", undefined, {}],
    ["not JSON", "Family factory since 1998", {}],
    ["a JSON list", "[1,2]", {}],
    ["JSON null", "null", {}],
    [
      "the form's fields",
      JSON.stringify({ name: "Lumen", faq: "MOQ 500" }),
      { name: "Lumen", faq: "MOQ 500" },
    ],
    ["numbers as text", JSON.stringify({ mainMarkets: 40 }), { mainMarkets: "40" }],
    [
      "foreign and non-text members left out",
      JSON.stringify({ importUrl: "https://x", faq: { q: 1 }, evil: "x" }),
      {},
    ],
  ])("%s", (_case, description, expected) => {
    expect(withDescription(emptyStoreForm(), description)).toEqual({ ...emptyStoreForm(), ...expected });
  });

  it("sends the whole form over the members it does not show, which survive a round trip", () => {
    const form = { ...emptyStoreForm(), name: "Lumen" };
    expect(JSON.parse(descriptionOf(form))).toEqual(form);
    const stored = JSON.stringify({
      importUrl: "https://lumen.example",
      importNote: "recorded",
      faq: "MOQ 5",
    });
    const read = readDescription(emptyStoreForm(), stored);
    expect(read.extras).toEqual({ importUrl: "https://lumen.example", importNote: "recorded" });
    expect(JSON.parse(descriptionOf({ ...read.form, name: "Lumen" }, read.extras))).toEqual({
      ...emptyStoreForm(),
      name: "Lumen",
      faq: "MOQ 5",
      importUrl: "https://lumen.example",
      importNote: "recorded",
    });
  });
});

describe("product form", () => {
  it("an untouched form sends a 0-0 USD range, MOQ 1 and stock and capacity as text", () => {
    expect(productPayload(toProductForm(initialProductForm()))).toEqual({
      title: "",
      price_range: "USD 0-0/pc",
      moq: 1,
      specs: { stock: "0", production_capacity: "10000" },
    });
  });

  it("typed fields reach the payload", () => {
    const form = {
      ...initialProductForm(),
      title: "LED bulb",
      sku: "E27-9W",
      price_min: 2.4,
      price_max: 3,
      stock: 500,
    };
    expect(productPayload(toProductForm(form))).toEqual({
      title: "LED bulb",
      price_range: "USD 2.4-3/pc",
      moq: 1,
      specs: { sku: "E27-9W", stock: "500", production_capacity: "10000" },
    });
  });

  it.each<[string, number]>([
    ["", 0],
    ["  ", 0],
    ["12", 12],
    ["2.5", 2.5],
    ["abc", 0],
  ])("the number field %j reads %d", (typed, value) => {
    expect(numberInput(typed)).toBe(value);
  });

  it("shows an empty number field while its value is 0", () => {
    expect([0, 3].map(numberShown)).toEqual(["", "3"]);
  });

  it("writes a product chip with its fixed joining pieces", () => {
    expect(productChip({ id: 1, title: "LED bulb", price_min: 2, price_max: 3, stock: 500 })).toBe(
      "LED bulb — $2-$3 (500 in stock)",
    );
  });
});

describe("entry failures", () => {
  it.each<[unknown, boolean]>([
    [new Error("Gateway 404: Store not found"), true],
    [new Error("Gateway 502: Not Found upstream"), true],
    [new Error("Gateway 500: database locked"), false],
    [new Error("Failed to fetch"), false],
  ])("%s means no store: %s", (error, expected) => {
    expect(meansNoStore(error)).toBe(expected);
  });
});
