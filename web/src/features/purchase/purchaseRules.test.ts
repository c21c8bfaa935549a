import { describe, expect, it } from "vitest";
import english from "../../shared/i18n/locales/en.json";
import chinese from "../../shared/i18n/locales/zh.json";
import type { Translate, TranslationKey } from "../../shared/i18n";
import {
  applyPrefill,
  broadcastAccepted,
  broadcastFailureText,
  dataAddressParts,
  defaultForm,
  fillBack,
  formProblem,
  judgeReport,
  parseBudget,
  parseQuantity,
  photoExtraText,
  photoMatchLine,
  photoProblem,
  requestLine,
  suggestionLabel,
  suppliersAsked,
  type PurchaseForm,
} from "./purchaseRules";
import type { InquiryReport } from "./queries";

const dictionary =
  (texts: Record<string, unknown>): Translate =>
  (key, params) => {
    let text = String(texts[key as TranslationKey]);
    for (const [name, value] of Object.entries(params ?? {})) text = text.replace(`{${name}}`, String(value));
    return text;
  };
const en = dictionary(english);
const zh = dictionary(chinese);
const keyOnly: Translate = (key) => key;

const blank: PurchaseForm = { ...defaultForm(new Date(2026, 0, 15)), deliveryDeadline: "" };
const form = (fields: Partial<PurchaseForm>): PurchaseForm => ({ ...blank, ...fields });

describe("the default form", () => {
  it.each([
    [new Date(2026, 0, 15), "2026-02-14"],
    [new Date(2026, 11, 10), "2027-01-09"],
    [new Date(2024, 1, 1), "2024-03-02"],
  ])("from %s delivers by %s", (today, deadline) => {
    expect(defaultForm(today)).toEqual({
      productName: "",
      specs: "",
      quantity: null,
      budgetMin: null,
      budgetMax: null,
      currency: "CNY",
      deliveryDeadline: deadline,
      qualityReq: "",
      targetRegions: "",
    });
  });
});

describe("number fields", () => {
  it.each([
    ["", null, null],
    ["   ", null, null],
    ["12", 12, 12],
    ["12.7", 12, 12.7],
    ["0", 0, 0],
    ["-3", -3, -3],
    ["abc", null, null],
  ])("%j is quantity %j and budget %j", (text, quantity, budget) => {
    expect(parseQuantity(text)).toBe(quantity);
    expect(parseBudget(text)).toBe(budget);
  });
});

describe("a sentence from the home screen fills the form", () => {
  it.each<[string, Partial<PurchaseForm>, Partial<PurchaseForm>]>([
    ["不锈钢水杯 5,000 个", {}, { productName: "不锈钢水杯 5,000 个", quantity: 5000 }],
    ["  我要采购笔记本电脑 1000 台  ", {}, { productName: "我要采购笔记本电脑 1000 台", quantity: 1000 }],
    ["LED bulbs 2 000 PCS", {}, { productName: "LED bulbs 2 000 PCS", quantity: 2000 }],
    ["杯子 3，000只", {}, { productName: "杯子 3，000只", quantity: 3000 }],
    ["need 12 Sets of tools", {}, { productName: "need 12 Sets of tools", quantity: 12 }],
    ["I want to buy 1,000 LED bulbs", {}, { productName: "I want to buy 1,000 LED bulbs", quantity: null }],
    ["0 件 样品", {}, { productName: "0 件 样品", quantity: null }],
    ["LED 灯泡 500 个", { productName: "kept" }, { productName: "kept", quantity: 500 }],
    ["LED 灯泡 500 个", { quantity: 7 }, { productName: "LED 灯泡 500 个", quantity: 7 }],
    ["   ", {}, { productName: "", quantity: null }],
  ])("%j over %j", (sentence, before, after) => {
    const filled = applyPrefill(form(before), sentence);
    expect({ productName: filled.productName, quantity: filled.quantity }).toEqual({
      productName: "",
      quantity: null,
      ...after,
    });
  });

  it("keeps the first 60 characters as the product name", () => {
    const sentence = `${"灯".repeat(70)} 100 个`;
    const filled = applyPrefill(blank, sentence);
    expect(filled.productName).toBe("灯".repeat(60));
    expect(filled.quantity).toBe(100);
  });
});

describe("publishing is refused", () => {
  it.each<[Partial<PurchaseForm>, TranslationKey | null]>([
    [{ productName: "  " }, "pr_err_name"],
    [{ productName: "cups", quantity: 0 }, "pr_err_quantity"],
    [{ productName: "cups", quantity: -2 }, "pr_err_quantity"],
    [{ productName: "cups", quantity: 1 }, null],
    [{ productName: "cups", quantity: null }, null],
  ])("%j: %s", (fields, problem) => {
    expect(formProblem(form(fields))).toBe(problem);
  });
});

describe("the request line", () => {
  it.each<[string, Partial<PurchaseForm>, string]>([
    ["name only", { productName: "LED" }, "Product name: LED"],
    [
      "every part",
      {
        productName: "LED",
        specs: "E27 9W",
        quantity: 1000,
        budgetMin: 2,
        budgetMax: 3.5,
        currency: "USD",
        deliveryDeadline: "2026-03-01",
        qualityReq: "CE",
        targetRegions: "CN,EU",
      },
      "Product name: LED; Specifications: E27 9W; Quantity: 1000; Budget range: 2-3.5 USD; " +
        "Delivery deadline: 2026-03-01; Quality requirements: CE; Target regions: CN,EU",
    ],
    ["both budgets 0", { productName: "LED", budgetMin: 0, budgetMax: 0 }, "Product name: LED"],
    ["minimum only", { productName: "LED", budgetMin: 100 }, "Product name: LED; Budget range: 100- CNY"],
    [
      "maximum only",
      { productName: "LED", budgetMax: 50, currency: "EUR" },
      "Product name: LED; Budget range: -50 EUR",
    ],
    [
      "a zero minimum",
      { productName: "LED", budgetMin: 0, budgetMax: 9 },
      "Product name: LED; Budget range: 0-9 CNY",
    ],
  ])("%s", (_name, fields, line) => {
    expect(requestLine(form(fields), en)).toBe(line);
  });

  it("is labelled in the interface language", () => {
    const fields = form({ productName: "水杯", quantity: 10, deliveryDeadline: "2026-03-01" });
    expect(requestLine(fields, zh)).toBe("产品名称: 水杯; 采购数量: 10; 交货期限: 2026-03-01");
  });
});

describe("a broadcast the service refused", () => {
  it.each<[string, object, string]>([
    [
      "low score beats the message",
      { message_code: "no_match_low_score", message: "x" },
      "pr_no_match_low_score",
    ],
    ["no-match status", { status: "no_match", message: "x" }, "pr_no_match_low_score"],
    ["the service's own words", { message: "Catalogue offline" }, "Catalogue offline"],
    ["nothing said", {}, "pr_err_no_supplier"],
    ["an empty message", { message: "" }, "pr_err_no_supplier"],
  ])("%s", (_name, answer, text) => {
    expect(broadcastFailureText(answer, keyOnly)).toBe(text);
  });

  it.each<[object, boolean, boolean]>([
    [{ inquiry_id: 7 }, false, true],
    [{ inquiry_id: 0 }, false, true],
    [{ inquiry_id: "" }, false, false],
    [{}, false, false],
    [{ inquiry_id: 7 }, true, false],
    [{ inquiry_id: 7, access_token: "tok" }, true, true],
  ])("%j accepted (guest %s): %s", (answer, guest, accepted) => {
    expect(broadcastAccepted(answer, guest)).toBe(accepted);
  });
});

describe("suggestion chips", () => {
  it.each([
    [{ category: "水杯", category_en: "Cups" }, "zh", "水杯"],
    [{ category: "水杯", category_en: "Cups" }, "en", "Cups"],
    [{ category: "水杯", category_en: "" }, "fr", "水杯"],
    [{ category: "水杯" }, "zh-TW", "水杯"],
  ])("%j in %s reads %s", (suggestion, lang, label) => {
    expect(suggestionLabel(suggestion, lang)).toBe(label);
  });
});

describe("suppliers asked", () => {
  it.each<[InquiryReport | null, object | null, number]>([
    [{ coverage: { fanout: 12 } }, { fanout: 30 }, 12],
    [{ coverage: {} }, { fanout: 30 }, 30],
    [null, null, 0],
  ])("%j after %j is %d", (report, answer, n) => {
    expect(suppliersAsked(report, answer)).toBe(n);
  });
});

const report = (fields: {
  status?: string;
  fanout?: number;
  pending?: number;
  quoted?: number;
  min?: number | null;
}): InquiryReport => ({
  status: fields.status ?? "quoting",
  coverage: { fanout: fields.fanout ?? 10, pending: fields.pending ?? 10, quoted: fields.quoted ?? 0 },
  price: { min: fields.min ?? null },
});

describe("when a report is ready", () => {
  it.each<[string, InquiryReport, number, "report" | "timeout" | "wait", boolean]>([
    ["nothing yet", report({}), 3_000, "wait", false],
    ["a priced quote", report({ quoted: 1, pending: 9, min: 12.5 }), 3_000, "report", true],
    ["a quote without a price", report({ quoted: 1, pending: 9 }), 3_000, "wait", false],
    ["everyone answered", report({ pending: 0 }), 3_000, "report", true],
    ["nobody asked never counts as complete", report({ fanout: 0, pending: 0 }), 3_000, "wait", false],
    ["nobody asked, closed", report({ fanout: 0, pending: 0, status: "closed" }), 3_000, "report", true],
    ["closed by the service", report({ status: "expired" }), 3_000, "report", true],
    ["a report without fields is closed", {}, 3_000, "report", true],
    ["at the deadline exactly", report({}), 165_000, "wait", false],
    ["past the deadline, no quote", report({}), 165_001, "timeout", false],
    ["past the deadline with an unpriced quote", report({ quoted: 2 }), 168_000, "report", false],
    ["closed past the deadline, no quote", report({ status: "closed" }), 168_000, "timeout", true],
  ])("%s", (_name, polled, elapsed, outcome, progressed) => {
    const verdict = judgeReport(polled, elapsed, 120);
    expect(verdict.outcome).toBe(outcome);
    expect(verdict.progressed).toBe(progressed);
  });
});

describe("the photo card", () => {
  const MB = 1024 * 1024;
  it.each<[string, { type: string; size: number }, TranslationKey | null]>([
    ["a PDF", { type: "application/pdf", size: 10 }, "pr_img_type_err"],
    ["no type", { type: "", size: 10 }, "pr_img_type_err"],
    ["a 6 MB JPEG", { type: "image/jpeg", size: 6 * MB }, "pr_img_size_err"],
    ["5 MB plus a byte", { type: "image/png", size: 5 * MB + 1 }, "pr_img_size_err"],
    ["exactly 5 MB", { type: "image/png", size: 5 * MB }, null],
    ["a GIF", { type: "image/gif", size: 100 }, null],
  ])("%s", (_name, file, problem) => {
    expect(photoProblem(file)).toBe(problem);
  });

  it.each([
    ["data:image/png;base64,iVBOR", "iVBOR", "image/png"],
    ["data:image/webp;base64,UklG", "UklG", "image/webp"],
    ["data:image/svg+xml;base64,PHN2", "PHN2", "image/jpeg"],
    ["data:image/PNG;base64,AAA", "AAA", "image/jpeg"],
    ["data:application/octet-stream;base64,a,b", "a,b", "image/jpeg"],
    ["garbage", "", "image/jpeg"],
  ])("%s gives %j as %s", (address, base64, mimeType) => {
    expect(dataAddressParts(address)).toEqual({ base64, mimeType });
  });

  it.each([
    ["", "", null],
    ["E27", "", "E27"],
    ["", "CE", "CE"],
    ["E27", "CE", "E27；CE"],
  ])("specs %j and quality %j help the recogniser with %j", (specs, qualityReq, extra) => {
    expect(photoExtraText({ specs, qualityReq })).toBe(extra);
  });

  it.each<[Partial<PurchaseForm>, string, Partial<PurchaseForm>]>([
    [{}, "LED bulb E27 9W", { productName: "LED bulb E27 9W", specs: "LED bulb E27 9W" }],
    [{}, "x".repeat(40), { productName: "x".repeat(30), specs: "x".repeat(40) }],
    [{ productName: "Lamp", specs: "warm" }, "E27", { productName: "Lamp", specs: "warm；E27" }],
    [{ productName: "Lamp", specs: "warm" }, "", { productName: "Lamp", specs: "warm" }],
  ])("fill back over %j with %j", (before, recognised, after) => {
    const filled = fillBack(form(before), recognised);
    expect({ productName: filled.productName, specs: filled.specs }).toEqual({
      productName: "",
      specs: "",
      ...after,
    });
  });

  it.each([
    [{ rank: 1, title: "LED E27", score: 0.876 }, "#1 LED E27 88%"],
    [{ rank: 4, title: "Bulb", score: 0.5 }, "#4 Bulb 50%"],
  ])("match %j reads %s", (match, line) => {
    expect(photoMatchLine(match)).toBe(line);
  });
});
