import { describe, expect, it } from "vitest";
import type { DealResult } from "./queries";
import {
  amountRangeLabel,
  canConfirmDeal,
  dealStatusTag,
  hashCut,
  quoteTag,
  ratingLabel,
  splitQuotes,
  validRevision,
  withUnit,
  type RevisionFields,
} from "./workbenchRules";

const fields = (over: Partial<RevisionFields>): RevisionFields => ({
  unitPrice: "9.5",
  moq: "100",
  leadTimeDays: "14",
  validityHours: "48",
  ...over,
});

describe("revise validation", () => {
  it.each<[string, Partial<RevisionFields>, object | null]>([
    ["a complete revision", {}, { unitPrice: 9.5, moq: 100, leadTimeDays: 14, validityHours: 48 }],
    ["a price of 0", { unitPrice: "0" }, null],
    ["a negative price", { unitPrice: "-3" }, null],
    ["a blank price", { unitPrice: "" }, null],
    ["a price that is not a number", { unitPrice: "abc" }, null],
    ["an infinite price", { unitPrice: "Infinity" }, null],
    ["a validity of 720", { validityHours: "720" }, { validityHours: 720 }],
    ["a validity of 721", { validityHours: "721" }, null],
    ["a blank MOQ, sent as null", { moq: "" }, { moq: null }],
    [
      "blank optional terms",
      { moq: " ", leadTimeDays: "", validityHours: "" },
      { moq: null, leadTimeDays: null, validityHours: null },
    ],
    ["an MOQ of 0", { moq: "0" }, null],
    ["a lead time below 1", { leadTimeDays: "0.5" }, null],
    ["a validity of 0", { validityHours: "0" }, null],
  ])("%s", (_case, over, expected) => {
    const revision = validRevision(fields(over));
    if (expected === null) expect(revision).toBeNull();
    else expect(revision).toMatchObject(expected);
  });
});

describe("withUnit", () => {
  it.each([
    [15, "d", "15d"],
    [15, "日", "15日"],
    ["—", "d", "—d"],
    [15, " egun", "15\u00a0egun"],
    [15, "ngày", "15\u00a0ngày"],
    [15, "дн.", "15\u00a0дн."],
    [15, "T", "15T"],
  ])("%s with %j reads %j", (count, unit, shown) => {
    expect(withUnit(count, unit)).toBe(shown);
  });
});

describe("display tables", () => {
  it.each([
    ["under_1k", "<1K"],
    ["1k_10k", "1K–10K"],
    ["10k_100k", "10K–100K"],
    ["100k_1m", "100K–1M"],
    ["over_1m", ">1M"],
    ["about 5k", "about 5k"],
    ["toString", "toString"],
  ])("amount range %j reads %j", (value, shown) => {
    expect(amountRangeLabel(value)).toBe(shown);
  });

  it.each<[unknown, string]>([
    ["excellent", "5"],
    ["good", "4"],
    ["fair", "3"],
    ["poor", "2"],
    ["n/a", "n/a"],
    [4.5, "4.5"],
    [null, ""],
  ])("rating %j reads %j", (value, shown) => {
    expect(ratingLabel(value)).toBe(shown);
  });

  it.each<[string | undefined, string, string]>([
    ["confirmed", "wb_deal_status_confirmed", "confirmed"],
    ["pending_confirm", "wb_deal_status_pending_confirm", "agent"],
    ["rejected", "wb_deal_status_rejected", "revised"],
    ["withdrawn", "wb_deal_status_expired", "revised"],
    [undefined, "wb_deal_status_expired", "revised"],
  ])("deal status %j is %s in the %s style", (status, key, style) => {
    expect(dealStatusTag(status)).toEqual({ key, style });
  });

  it("cuts a 64-character hash to its first 10 and an ellipsis", () => {
    const hash = "a1b2c3d4e5".padEnd(64, "f");
    expect(hashCut(hash)).toBe("a1b2c3d4e5…");
  });
});

describe("quotes and deal results", () => {
  it("splits the quotes awaiting the seller from the others, tagging those", () => {
    const quotes = [
      { quote_id: 1, status: "quoted" },
      { quote_id: 2, status: "seller_confirmed" },
      { quote_id: 3, status: "seller_revised" },
      { quote_id: 4, status: "expired" },
    ];
    const { pending, others } = splitQuotes(quotes);
    expect(pending.map((q) => q.quote_id)).toEqual([1]);
    expect(others.map((q) => [q.quote_id, quoteTag(q).key])).toEqual([
      [2, "wb_confirm_ok"],
      [3, "wb_seller_revised"],
      [4, "wb_seller_revised"],
    ]);
  });

  it.each<[string, Partial<DealResult>, boolean]>([
    [
      "pending, registered by the other party",
      { status: "pending_confirm", counterparty_id: 5, registrar_id: 9 },
      true,
    ],
    [
      "pending, registered by the seller itself",
      { status: "pending_confirm", counterparty_id: 5, registrar_id: 5 },
      false,
    ],
    [
      "pending, same id as text and number",
      { status: "pending_confirm", counterparty_id: "5", registrar_id: 5 },
      false,
    ],
    ["already confirmed", { status: "confirmed", counterparty_id: 5, registrar_id: 9 }, false],
  ])("%s: confirm button %s", (_case, result, shown) => {
    expect(canConfirmDeal({ id: 1, ...result })).toBe(shown);
  });
});
