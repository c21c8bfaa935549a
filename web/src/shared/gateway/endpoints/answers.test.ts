import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply } from "../fakeFetch";
import { ACCESS_TOKEN_KEY, LANG_KEY, LOGIN_EMAIL_KEY } from "../keys";
import { forgetIdempotencyKey, IDEMPOTENCY_WINDOW_MS } from "../productPayload";
import { defaultStrategy } from "../strategy";
import { registerAccount, signIn, type RegistrationRequest } from "./account";
import { fetchCustomerTypes } from "./customers";
import { fetchInquiryReport, fetchPublicInquiryReport } from "./inquiry";
import {
  fetchAssistButtons,
  fetchNegotiationBoard,
  fetchNegotiationDetail,
  sendNegotiationMessage,
} from "./negotiations";
import { createProduct, fetchStrategy, saveStrategy } from "./store";

const json = (value: unknown): FakeReply => ({
  body: JSON.stringify(value),
  contentType: "application/json",
});

beforeEach(() => {
  localStorage.clear();
  forgetIdempotencyKey();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("registration and sign-in store the session", () => {
  const request: RegistrationRequest = {
    email: " Mixed@Case.co ",
    password: "pw",
    role: "buyer",
    company_name: "A",
    contact_name: "B",
    contact_phone: "1",
    contact_email: " Mixed@Case.co ",
    phone: "1",
    country: "CN",
    language: "zh",
  };

  it("registerAccount keeps the token and the e-mail as typed", async () => {
    installFakeFetch(json({ access_token: "jwt-1", user_id: 3 }));
    await expect(registerAccount(request)).resolves.toEqual({ access_token: "jwt-1", user_id: 3 });
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-1");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe(" Mixed@Case.co ");
  });

  it("signIn keeps the token and the e-mail and hands the role back", async () => {
    installFakeFetch(json({ access_token: "jwt-2", role: "seller" }));
    await expect(signIn("s@x.co", "pw")).resolves.toMatchObject({ role: "seller" });
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-2");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("s@x.co");
  });

  it.each([
    ["registerAccount", () => registerAccount(request)],
    ["signIn", () => signIn("s@x.co", "pw")],
  ])("%s fails, storing nothing, when the answer carries no token", async (_name, call) => {
    installFakeFetch(json({ role: "buyer" }));
    await expect(call()).rejects.toThrow();
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBeNull();
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBeNull();
  });

  it("a wrong password fails with the gateway's text and keeps an earlier session", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "old");
    localStorage.setItem(LOGIN_EMAIL_KEY, "old@x.co");
    installFakeFetch({ status: 401, body: '{"detail":"Invalid credentials"}' });
    await expect(signIn("s@x.co", "bad")).rejects.toThrow(/^Gateway 401: Invalid credentials$/);
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("old");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("old@x.co");
  });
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

describe("fetchCustomerTypes", () => {
  const types = [
    { type: "key", count: 3 },
    { type: "new", count: 1 },
  ];
  it.each<[string, FakeReply, unknown]>([
    ["a bare list", json(types), types],
    ["a list under types", json({ types }), types],
    ["an object without types", json({ total: 4 }), []],
    ["types that are not a list", json({ types: { key: 3 } }), []],
    ["null", json(null), []],
    ["text", { body: "key,new", contentType: "text/plain" }, []],
  ])("%s", async (_name, reply, expected) => {
    installFakeFetch(reply);
    await expect(fetchCustomerTypes()).resolves.toEqual(expected);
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

describe("report language follows the stored choice", () => {
  it.each([
    ["zh", "zh"],
    ["zh-TW", "zh"],
    ["en", "en"],
    ["ja", "en"],
    [null, "en"],
  ])("stored %s asks for %s", async (stored, lang) => {
    if (stored) localStorage.setItem(LANG_KEY, stored);
    const seen = installFakeFetch(json({ status: "quoting" }));
    await fetchInquiryReport(1);
    await fetchPublicInquiryReport("tok");
    expect(seen.map((r) => new URL(r.url).searchParams.get("lang"))).toEqual([lang, lang]);
  });
});

describe("createProduct idempotency", () => {
  const keysSent = (seen: { headers: Headers }[]) => seen.map((r) => r.headers.get("Idempotency-Key"));

  it("sends the same key for the same product within 300 s, and a new one after", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_000_000);
    const seen = installFakeFetch(json({ id: 1 }));
    await createProduct({ title: "Pen", moq: 10 });
    vi.setSystemTime(1_000_000 + IDEMPOTENCY_WINDOW_MS - 1);
    await createProduct({ title: "Pen", moq: 10 });
    vi.setSystemTime(1_000_000 + IDEMPOTENCY_WINDOW_MS);
    await createProduct({ title: "Pen", moq: 10 });
    const [a, b, c] = keysSent(seen);
    expect(a).toBeTruthy();
    expect(b).toBe(a);
    expect(c).not.toBe(a);
  });

  it("sends a new key for a changed product", async () => {
    const seen = installFakeFetch(json({ id: 1 }));
    await createProduct({ title: "Pen" });
    await createProduct({ title: "Pen", sku: "P-2" });
    const [a, b] = keysSent(seen);
    expect(b).not.toBe(a);
  });

  it("retries a failed creation under the same key", async () => {
    let calls = 0;
    const seen = installFakeFetch(() =>
      ++calls === 1 ? { status: 502, body: "upstream" } : json({ id: 2 }),
    );
    await expect(createProduct({ title: "Pen" })).rejects.toThrow("Gateway 502: upstream");
    await createProduct({ title: "Pen" });
    const [a, b] = keysSent(seen);
    expect(b).toBe(a);
    expect(seen[1].body).toBe(seen[0].body);
  });
});
