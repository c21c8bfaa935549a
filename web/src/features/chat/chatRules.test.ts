import { describe, expect, it } from "vitest";
import type { HumanConfirmation, NegotiationMessage } from "../../shared/gateway";
import type { CustomerRecord } from "../../shared/customers";
import { translate, type TranslationKey } from "../../shared/i18n";
import {
  DEFAULT_ASSIST_BUTTONS,
  assistButtonsFrom,
  assistIcon,
  assistLabel,
  assistText,
  clockTime,
  contactRows,
  contractRequest,
  failureText,
  headerName,
  humanConfirmationView,
  isKnownUser,
  toShownMessage,
} from "./chatRules";

const t = (key: TranslationKey) => translate(key);

const customer = (overrides: Partial<CustomerRecord> = {}): CustomerRecord => ({
  id: "N-7",
  anonymousName: "****N-7",
  country: "Shenzhen",
  city: "Shenzhen",
  customerType: "key",
  lastMessage: "",
  lastMessageTime: "negotiating",
  ...overrides,
});

describe("messages as shown", () => {
  const message = (overrides: Partial<NegotiationMessage>): NegotiationMessage => ({
    id: 3,
    senderRole: "buyer",
    content: "Price?",
    aiModelUsed: null,
    createdAt: "2026-12-13T09:05:00",
    ...overrides,
  });

  it.each([
    ["system", "system"],
    ["seller", "seller"],
    ["buyer", "buyer"],
    ["agent", "buyer"],
    [undefined, "buyer"],
  ])("a sender of %s is placed on the %s side", (senderRole, from) => {
    expect(toShownMessage(message({ senderRole })).from).toBe(from);
  });

  it("keeps the text twice, never as translated, and marks what an AI wrote", () => {
    expect(toShownMessage(message({ aiModelUsed: "tessam-sim-1" }))).toEqual({
      id: "3",
      from: "buyer",
      translatedText: "Price?",
      originalText: "Price?",
      timestamp: "09:05",
      isTranslated: false,
      isAiGenerated: true,
    });
    expect(toShownMessage(message({ aiModelUsed: null })).isAiGenerated).toBe(false);
    expect(toShownMessage(message({ aiModelUsed: undefined, content: undefined }))).toMatchObject({
      isAiGenerated: false,
      translatedText: "",
    });
  });

  it.each([
    ["2026-12-13T21:07:59", "21:07"],
    ["2026-12-13T00:00:00", "00:00"],
    [undefined, ""],
    ["", ""],
    ["not a time", ""],
  ])("time %s reads %s", (createdAt, want) => {
    expect(clockTime(createdAt)).toBe(want);
  });
});

describe("assist buttons", () => {
  it("offers the ten defaults, with empty icon and label, unless the service gives some", () => {
    expect(DEFAULT_ASSIST_BUTTONS.map((b) => b.id)).toEqual([
      "urge",
      "bargain",
      "company_scale",
      "capacity",
      "lead_time",
      "moq",
      "sample",
      "quality_standard",
      "payment_terms",
      "after_sales",
    ]);
    expect(DEFAULT_ASSIST_BUTTONS.every((b) => b.icon === "" && b.label === "")).toBe(true);
    expect(assistButtonsFrom([])).toBe(DEFAULT_ASSIST_BUTTONS);
    expect(assistButtonsFrom(undefined)).toBe(DEFAULT_ASSIST_BUTTONS);
    expect(assistButtonsFrom([{ id: "urge" }])).toEqual([{ id: "urge" }]);
  });

  it.each<
    [string, { id: string; label?: string; icon?: string }, TranslationKey | string, TranslationKey | string]
  >([
    ["a known id", { id: "urge" }, "chat_btn_urge", "chat_msg_urge"],
    ["lead_time", { id: "lead_time" }, "chat_btn_delivery", "chat_msg_delivery"],
    ["the alias delivery", { id: "delivery" }, "chat_btn_delivery", "chat_msg_delivery"],
    ["the alias quality", { id: "quality" }, "chat_btn_quality", "chat_msg_quality"],
    ["the alias payment", { id: "payment" }, "chat_btn_payment", "chat_msg_payment"],
    ["a known id with the service's label", { id: "moq", label: "Min order" }, "=Min order", "chat_msg_moq"],
    [
      "an unknown id with a label",
      { id: "visit", label: "Factory visit" },
      "=Factory visit",
      "=Factory visit",
    ],
    ["an unknown id alone", { id: "visit" }, "=visit", "=visit"],
    ["a name the table's object has", { id: "constructor" }, "=constructor", "=constructor"],
  ])("%s: label and sent text", (_name, button, label, sent) => {
    const text = (want: string) => (want.startsWith("=") ? want.slice(1) : translate(want as TranslationKey));
    expect(assistLabel(button, t)).toBe(text(label));
    expect(assistText(button, t)).toBe(text(sent));
  });

  it.each([
    [{ id: "urge", icon: "⏰" }, "Nudge", "⏰"],
    [{ id: "urge", icon: "" }, "Nudge", "N"],
    [{ id: "x" }, "", ""],
  ])("the icon of %o", (button, label, icon) => {
    expect(assistIcon(button, label)).toBe(icon);
  });
});

describe("human confirmation badge", () => {
  const record = (status: string, initiatorId: number | string = 7): HumanConfirmation => ({
    status,
    initiatorId,
    summary: "Agreed 1,000 pcs",
  });

  it.each<[string, HumanConfirmation, unknown, TranslationKey, boolean]>([
    ["confirmed", record("confirmed"), 7, "chat_human_confirm_confirmed", false],
    ["declined", record("declined"), 9, "chat_human_confirm_declined", false],
    ["expired", record("expired"), undefined, "chat_human_confirm_expired", false],
    ["pending, asked by the user", record("pending"), 7, "chat_human_confirm_pending_you", false],
    [
      "pending, asked by the user, ids as text",
      record("pending", "7"),
      "7",
      "chat_human_confirm_pending_you",
      false,
    ],
    ["pending, asked by the counterpart", record("pending"), 9, "chat_human_confirm_pending_me", true],
    ["pending, user unknown", record("pending"), undefined, "chat_human_confirm_pending", false],
    ["pending, user id 0", record("pending"), 0, "chat_human_confirm_pending", false],
    ["pending, user id not a number", record("pending"), "me", "chat_human_confirm_pending", false],
  ])("%s", (_name, r, userId, badge, canRespond) => {
    expect(humanConfirmationView(r, userId)).toEqual({ badge, canRespond });
  });

  it.each([
    [12, true],
    ["12", true],
    [0, false],
    [-3, false],
    ["", false],
    [null, false],
    [undefined, false],
  ])("user id %o is known: %s", (id, want) => {
    expect(isKnownUser(id)).toBe(want);
  });
});

describe("contact card", () => {
  it("takes each field under either name and leaves empty ones out", () => {
    expect(contactRows({ contact_phone: "+86 755 1234", company: "Delta Lighting" })).toEqual([
      { field: "phone", label: "chat_contact_phone", value: "+86 755 1234" },
      { field: "company", label: "chat_contact_company", value: "Delta Lighting" },
    ]);
    expect(
      contactRows({
        phone: "1",
        contact_phone: "2",
        email: "",
        contact_email: "a@b.c",
        wechat_id: "dl",
        company_name: " ",
      }).map((r) => [r.field, r.value]),
    ).toEqual([
      ["phone", "1"],
      ["email", "a@b.c"],
      ["wechat", "dl"],
    ]);
    expect(contactRows(null)).toEqual([]);
  });

  it.each<[string, boolean, Record<string, string> | null, Partial<CustomerRecord>, string]>([
    ["before the reveal", false, { contact_name: "Li Wei" }, { realName: "Delta" }, "****N-7"],
    ["after it, the contact's name", true, { contact_name: "Li Wei" }, { realName: "Delta" }, "Li Wei"],
    ["after it, the short name field", true, { name: "Wang" }, {}, "Wang"],
    ["after it without a contact name, the real name", true, {}, { realName: "Delta" }, "Delta"],
    ["after it with neither", true, {}, {}, "****N-7"],
  ])("header name %s", (_name, revealed, card, overrides, want) => {
    expect(headerName(customer(overrides), revealed, card)).toBe(want);
  });
});

describe("contract", () => {
  it.each<[string, Partial<CustomerRecord>, "full" | "deposit", string, TranslationKey]>([
    ["full payment for an unlocked name", { realName: "Delta" }, "full", "Delta", "chat_payment_terms_full"],
    ["a deposit for a masked name", {}, "deposit", "****N-7", "chat_payment_terms_deposit"],
    ["with no name at all", { anonymousName: "" }, "full", "Product", "chat_payment_terms_full"],
  ])("%s", (_name, overrides, kind, title, terms) => {
    expect(contractRequest(customer(overrides), kind, t)).toEqual({
      negotiationId: "N-7",
      productTitle: title,
      quantity: 1,
      unitPrice: 0,
      currency: "CNY",
      paymentTerms: translate(terms),
    });
  });
});

describe("failure text", () => {
  it.each([
    [
      new Error("Gateway 409: A human confirmation is already pending"),
      "Gateway 409: A human confirmation is already pending",
    ],
    [new Error(""), "fallback"],
    [new Error("   "), "fallback"],
    ["plain", "plain"],
    [undefined, "fallback"],
  ])("%o reads %s", (failure, want) => {
    expect(failureText(failure, "fallback")).toBe(want);
  });
});
