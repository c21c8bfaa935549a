import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  describeEndpointCases,
  jsonReply as json,
  type EndpointCase,
} from "../../shared/gateway/endpointCases";
import { installFakeFetch, type FakeReply } from "../../shared/gateway/fakeFetch";
import {
  createContract,
  fetchAssistButtons,
  fetchNegotiationDetail,
  requestHumanConfirmation,
  respondHumanConfirmation,
  revealContact,
  sendNegotiationMessage,
} from "./queries";

const rows: EndpointCase[] = [
  {
    name: "fetchNegotiationDetail",
    call: () => fetchNegotiationDetail("N 1/2"),
    method: "GET",
    path: "/negotiations/N%201%2F2",
  },
  {
    name: "sendNegotiationMessage",
    call: () => sendNegotiationMessage("N-1", "Price?"),
    method: "POST",
    path: "/negotiations/N-1/messages",
    body: { content: "Price?" },
  },
  {
    name: "fetchAssistButtons",
    call: fetchAssistButtons,
    method: "GET",
    path: "/negotiations/assist-buttons",
  },
  {
    name: "requestHumanConfirmation",
    call: () => requestHumanConfirmation(5),
    method: "POST",
    path: "/negotiations/5/human-confirm/request",
    body: {},
  },
  {
    name: "respondHumanConfirmation",
    call: () => respondHumanConfirmation(5, "decline"),
    method: "POST",
    path: "/negotiations/5/human-confirm/respond",
    body: { action: "decline" },
  },
  {
    name: "revealContact",
    call: () => revealContact("c?1"),
    method: "POST",
    path: "/contacts/c%3F1/reveal",
    body: {},
  },
  {
    name: "createContract",
    call: () =>
      createContract({
        negotiationId: 5,
        productTitle: "Pen",
        quantity: 10,
        unitPrice: 2,
        currency: "CNY",
        paymentTerms: "T/T",
      }),
    method: "POST",
    path: "/contracts",
    body: {
      negotiation_id: 5,
      product_title: "Pen",
      quantity: 10,
      unit_price: 2,
      currency: "CNY",
      payment_terms: "T/T",
    },
  },
];

describeEndpointCases(rows);

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("records from negotiation answers", () => {
  it("fetchNegotiationDetail makes a detail with its messages and confirmations", async () => {
    installFakeFetch(
      json({
        id: 4,
        total_rounds: 5,
        human_confirmation: { id: 1, initiator_id: 9 },
        messages: [{ message_id: "m1", ai_model_used: "x" }],
      }),
    );
    const detail = await fetchNegotiationDetail(4);
    expect(detail).toMatchObject({ id: 4, totalRounds: 5, dealConfirmation: null });
    expect(detail.humanConfirmation).toMatchObject({ id: 1, initiatorId: 9 });
    expect(detail.messages[0]).toMatchObject({ messageId: "m1", aiModelUsed: "x" });
  });

  it("sendNegotiationMessage makes a message", async () => {
    installFakeFetch(json({ id: 8, sender_role: "buyer", content: "hi", created_at: "now" }));
    await expect(sendNegotiationMessage(1, "hi")).resolves.toMatchObject({
      id: 8,
      senderRole: "buyer",
      createdAt: "now",
    });
  });

  it.each<[string, FakeReply, unknown]>([
    [
      "a list",
      json({ buttons: [{ id: "urge", label: "Urge", icon: "⏰" }] }),
      [{ id: "urge", label: "Urge", icon: "⏰" }],
    ],
    ["no list", json({}), []],
    ["a list that is not one", json({ buttons: "urge" }), []],
    ["no content", { status: 204 }, []],
  ])("fetchAssistButtons with %s", async (_name, reply, expected) => {
    installFakeFetch(reply);
    await expect(fetchAssistButtons()).resolves.toEqual(expected);
  });
});
