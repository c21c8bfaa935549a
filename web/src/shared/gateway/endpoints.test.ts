import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fetchMe } from "./account";
import { describeEndpointCases, jsonReply as json, VISITOR, type EndpointCase } from "./endpointCases";
import { installFakeFetch, type FakeReply } from "./fakeFetch";
import { linkFunnelSession, reportFunnelEvent } from "./funnel";
import { matchImage } from "./match";
import { fetchMyDeals, fetchNegotiationBoard } from "./negotiations";
import { defaultStrategy, fetchStrategy, saveStrategy } from "./strategy";

const rows: EndpointCase[] = [
  // Account and funnel
  { name: "fetchMe", call: fetchMe, method: "GET", path: "/auth/me" },
  {
    name: "reportFunnelEvent",
    call: () => reportFunnelEvent("input_requirement", { query: "laptops" }),
    method: "POST",
    path: "/funnel/event",
    body: {
      session_id: VISITOR,
      event_type: "input_requirement",
      locale: navigator.language,
      event_data: { query: "laptops" },
    },
    timeoutMs: 5_000,
    skipAuth: true,
    callerAuth: true,
  },
  {
    name: "linkFunnelSession",
    call: linkFunnelSession,
    method: "POST",
    path: "/funnel/register",
    body: { session_id: VISITOR },
    timeoutMs: 5_000,
    skipAuth: true,
    callerAuth: true,
  },
  // Deals summary and negotiation board
  { name: "fetchMyDeals", call: fetchMyDeals, method: "GET", path: "/negotiations/my-deals" },
  { name: "fetchNegotiationBoard", call: fetchNegotiationBoard, method: "GET", path: "/negotiations" },
  // Recognition from a photo
  {
    name: "matchImage with defaults",
    call: () => matchImage({ imageB64: "QUJD", mimeType: "image/png", extraText: "" }),
    method: "POST",
    path: "/match/image",
    body: { image_b64: "QUJD", mime_type: "image/png", extra_text: null, quantity: null, top_k: 10 },
    timeoutMs: 90_000,
  },
  {
    name: "matchImage with everything",
    call: () =>
      matchImage({ imageB64: "QUJD", mimeType: "image/jpeg", extraText: "steel", quantity: 5, topK: 3 }),
    method: "POST",
    path: "/match/image",
    body: { image_b64: "QUJD", mime_type: "image/jpeg", extra_text: "steel", quantity: 5, top_k: 3 },
    timeoutMs: 90_000,
  },
  // Strategy
  { name: "fetchStrategy", call: fetchStrategy, method: "GET", path: "/strategy" },
  {
    name: "saveStrategy",
    call: () => saveStrategy(defaultStrategy()),
    method: "PUT",
    path: "/strategy",
    body: defaultStrategy(),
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
  it("fetchNegotiationBoard makes a board", async () => {
    installFakeFetch(
      json({
        nodes: [{ id: "N-1", stage: "locked", max_rounds: 6, secret: 1 }],
        cascade_state: { total_scanned: 10 },
        active_connections: [{ node_id: "N-1", status: "ok" }],
      }),
    );
    const board = await fetchNegotiationBoard();
    expect(board.nodes[0]).toMatchObject({ id: "N-1", stage: "locked", maxRounds: 6 });
    expect(board.nodes[0]).not.toHaveProperty("secret");
    expect(board.cascadeState.totalScanned).toBe(10);
    expect(board.activeConnections).toEqual([
      { nodeId: "N-1", lat: undefined, lon: undefined, label: undefined, status: "ok" },
    ]);
  });
});

describe("strategy answers are merged with the defaults", () => {
  it.each<[string, FakeReply, unknown]>([
    ["no config", json({}), defaultStrategy()],
    ["a null answer", json(null), defaultStrategy()],
    [
      "only reply.maxRounds",
      json({ config: { reply: { maxRounds: 8 } } }),
      { ...defaultStrategy(), reply: { ...defaultStrategy().reply, maxRounds: 8 } },
    ],
  ])("GET with %s", async (_name, reply, expected) => {
    installFakeFetch(reply);
    await expect(fetchStrategy()).resolves.toEqual(expected);
  });

  it("PUT merges the answer too", async () => {
    installFakeFetch(json({ config: { quotation: { currency: "USD" } } }));
    const saved = await saveStrategy(defaultStrategy());
    expect(saved.quotation.currency).toBe("USD");
    expect(saved.quotation.targetProfitMargin).toBe(20);
  });
});
