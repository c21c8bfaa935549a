import { describe, expect, it } from "vitest";
import {
  camelName,
  toActiveConnection,
  toCascadeState,
  toDealConfirmation,
  toHumanConfirmation,
  toNegotiationBoard,
  toNegotiationDetail,
  toNegotiationMessage,
  toNegotiationNode,
} from "./records";

describe("camelName", () => {
  it.each([
    ["match_score", "matchScore"],
    ["node_id", "nodeId"],
    ["round", "round"],
    ["buyer_confirmed_at", "buyerConfirmedAt"],
    ["is_filtered", "isFiltered"],
  ])("%s → %s", (wire, camel) => expect(camelName(wire)).toBe(camel));
});

describe("records copy exactly their listed fields, renamed and in order", () => {
  it.each([
    {
      name: "NegotiationNode",
      make: toNegotiationNode,
      wire: {
        customer_type: "key",
        id: "N-1",
        match_score: 87,
        max_rounds: 5,
        extra: "dropped",
        real_name: null,
      },
      keys: [
        "id",
        "stage",
        "matchScore",
        "currentPrice",
        "targetPrice",
        "currency",
        "round",
        "maxRounds",
        "terminatedReason",
        "unlocked",
        "realName",
        "apiEndpoint",
        "flag",
        "lat",
        "lon",
        "city",
        "customerType",
      ],
      values: {
        id: "N-1",
        matchScore: 87,
        maxRounds: 5,
        customerType: "key",
        realName: null,
        stage: undefined,
      },
    },
    {
      name: "CascadeState",
      make: toCascadeState,
      wire: { total_scanned: 1000, filtered_by_vector: 50, deep_negotiation: 8, locked: 2, terminated: 1 },
      keys: ["totalScanned", "filteredByVector", "deepNegotiation", "locked", "terminated"],
      values: { totalScanned: 1000, filteredByVector: 50, deepNegotiation: 8, locked: 2, terminated: 1 },
    },
    {
      name: "ActiveConnection",
      make: toActiveConnection,
      wire: { node_id: "N-2", lat: 1.5, lon: -2, label: "Lagos", status: "combat", node: "x" },
      keys: ["nodeId", "lat", "lon", "label", "status"],
      values: { nodeId: "N-2", lat: 1.5, lon: -2, label: "Lagos", status: "combat" },
    },
    {
      name: "NegotiationMessage",
      make: toNegotiationMessage,
      wire: { id: 3, sender_role: "buyer_agent", is_filtered: false, created_at: "2026-01-01T00:00:00Z" },
      keys: [
        "id",
        "messageId",
        "senderRole",
        "content",
        "isFiltered",
        "filterReason",
        "aiModelUsed",
        "createdAt",
      ],
      values: { id: 3, senderRole: "buyer_agent", isFiltered: false, createdAt: "2026-01-01T00:00:00Z" },
    },
    {
      name: "HumanConfirmation",
      make: toHumanConfirmation,
      wire: { id: 9, negotiation_id: 4, initiator_id: 7, status: "pending", expires_at: "soon" },
      keys: [
        "id",
        "negotiationId",
        "initiatorId",
        "counterpartyId",
        "status",
        "summary",
        "requestedAt",
        "confirmedAt",
        "expiresAt",
      ],
      values: { id: 9, negotiationId: 4, initiatorId: 7, status: "pending", expiresAt: "soon" },
    },
    {
      name: "DealConfirmation",
      make: toDealConfirmation,
      wire: {
        unit_price: 12.5,
        total_price: 1250,
        fee_rate: 0.01,
        buyer_fee: 6.25,
        seller_confirmed_at: null,
      },
      keys: [
        "id",
        "negotiationId",
        "buyerId",
        "sellerId",
        "quantity",
        "unitPrice",
        "totalPrice",
        "currency",
        "feeRate",
        "buyerShare",
        "sellerShare",
        "feeTotal",
        "buyerFee",
        "sellerFee",
        "status",
        "buyerConfirmedAt",
        "sellerConfirmedAt",
        "confirmedAt",
        "createdAt",
      ],
      values: { unitPrice: 12.5, totalPrice: 1250, feeRate: 0.01, buyerFee: 6.25, sellerConfirmedAt: null },
    },
  ])("$name", ({ make, wire, keys, values }) => {
    const record = make(wire) as Record<string, unknown>;
    expect(Object.keys(record)).toEqual(keys);
    expect(record).toMatchObject(values);
    expect(record).not.toHaveProperty("extra");
  });

  it.each([null, "text", 42, [1, 2]])("makes an all-empty record from %j", (wire) => {
    expect(Object.values(toCascadeState(wire)).every((v) => v === undefined)).toBe(true);
  });
});

describe("NegotiationDetail", () => {
  it("makes its nested records and drops what is not listed", () => {
    const detail = toNegotiationDetail({
      id: 12,
      session_id: "s-1",
      current_round: 3,
      contact_revealed_by: null,
      human_confirmation: { id: 1, status: "pending", secret: "x" },
      deal_confirmation: { id: 2, unit_price: 9 },
      messages: [{ id: 5, content: "hello", sender_role: "seller_agent" }, { id: 6 }],
      internal: true,
    });
    expect(detail).toMatchObject({ id: 12, sessionId: "s-1", currentRound: 3, contactRevealedBy: null });
    expect(detail.humanConfirmation).toMatchObject({ id: 1, status: "pending" });
    expect(detail.humanConfirmation).not.toHaveProperty("secret");
    expect(detail.dealConfirmation).toMatchObject({ id: 2, unitPrice: 9 });
    expect(detail.messages.map((m) => [m.id, m.content, m.senderRole])).toEqual([
      [5, "hello", "seller_agent"],
      [6, undefined, undefined],
    ]);
    expect(detail).not.toHaveProperty("internal");
  });

  it.each([
    ["absent", {}],
    ["null", { human_confirmation: null, deal_confirmation: null, messages: null }],
  ])("gives null confirmations and no messages when they are %s", (_name, wire) => {
    const detail = toNegotiationDetail({ id: 1, ...wire });
    expect(detail.humanConfirmation).toBeNull();
    expect(detail.dealConfirmation).toBeNull();
    expect(detail.messages).toEqual([]);
  });
});

describe("NegotiationBoard", () => {
  it("makes nodes, the cascade state and the active connections", () => {
    const board = toNegotiationBoard({
      nodes: [{ id: "N-1", stage: "combat", match_score: 90 }],
      cascade_state: { total_scanned: 300, locked: 1 },
      active_connections: [{ node_id: "N-1", label: "Shenzhen" }],
      cascadeState: "ignored camelCase input",
    });
    expect(board.nodes).toHaveLength(1);
    expect(board.nodes[0]).toMatchObject({ id: "N-1", stage: "combat", matchScore: 90 });
    expect(board.cascadeState).toMatchObject({ totalScanned: 300, locked: 1, terminated: undefined });
    expect(board.activeConnections[0]).toMatchObject({ nodeId: "N-1", label: "Shenzhen" });
  });

  it("gives empty lists and an empty cascade state for an answer without them", () => {
    const board = toNegotiationBoard({});
    expect(board.nodes).toEqual([]);
    expect(board.activeConnections).toEqual([]);
    expect(board.cascadeState.totalScanned).toBeUndefined();
  });
});
