import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLanguage } from "../i18n";
import { API_PREFIX, gatewayBaseAddress } from "./config";
import { installFakeFetch, installHangingFetch, type FakeReply } from "./fakeFetch";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY } from "./keys";
import { GatewayError, gatewayRequest, needsSignIn, type GatewayRequestOptions } from "./transport";

const API = gatewayBaseAddress + API_PREFIX;

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

async function failureOf(promise: Promise<unknown>): Promise<Error> {
  try {
    await promise;
  } catch (error) {
    return error as Error;
  }
  throw new Error("the request was expected to fail");
}

describe("gatewayRequest: the request it sends", () => {
  it("puts relative paths under the base address and the prefix, and leaves full addresses alone", async () => {
    const seen = installFakeFetch({ body: "ok" });
    await gatewayRequest("/auth/me");
    await gatewayRequest("https://reports.example.com/x?y=1");
    await gatewayRequest("http://127.0.0.1:9/plain");
    expect(seen.map((r) => r.url)).toEqual([
      `${API}/auth/me`,
      "https://reports.example.com/x?y=1",
      "http://127.0.0.1:9/plain",
    ]);
  });

  it.each<{
    name: string;
    options: GatewayRequestOptions;
    token: string | null;
    type: string;
    auth: string | null;
  }>([
    { name: "GET without a token", options: {}, token: null, type: "application/json", auth: null },
    {
      name: "GET with a stored token",
      options: {},
      token: "t1",
      type: "application/json",
      auth: "Bearer t1",
    },
    {
      name: "caller's Content-Type wins",
      options: { headers: { "content-type": "text/plain" } },
      token: null,
      type: "text/plain",
      auth: null,
    },
    {
      name: "stored token replaces the caller's Authorization",
      options: { headers: { Authorization: "Bearer mine" } },
      token: "t2",
      type: "application/json",
      auth: "Bearer t2",
    },
    {
      name: "skipAuth sends no stored token",
      options: { skipAuth: true },
      token: "t3",
      type: "application/json",
      auth: null,
    },
    {
      name: "skipAuth keeps the caller's Authorization",
      options: { skipAuth: true, headers: { Authorization: "Bearer mine" } },
      token: "t4",
      type: "application/json",
      auth: "Bearer mine",
    },
  ])("headers: $name", async ({ options, token, type, auth }) => {
    if (token) localStorage.setItem(ACCESS_TOKEN_KEY, token);
    const seen = installFakeFetch({ body: "ok" });
    await gatewayRequest("/x", options);
    expect(seen[0].headers.get("Content-Type")).toBe(type);
    expect(seen[0].headers.get("Authorization")).toBe(auth);
  });

  it("applies headers and the stored token to a full address too", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "full");
    const seen = installFakeFetch({ body: "ok" });
    await gatewayRequest("https://elsewhere.example/api");
    expect(seen[0].headers.get("Authorization")).toBe("Bearer full");
    expect(seen[0].headers.get("Content-Type")).toBe("application/json");
  });

  it("reads the token afresh for every request", async () => {
    const seen = installFakeFetch({ body: "ok" });
    await gatewayRequest("/a");
    localStorage.setItem(ACCESS_TOKEN_KEY, "new");
    await gatewayRequest("/b");
    expect(seen.map((r) => r.headers.get("Authorization"))).toEqual([null, "Bearer new"]);
  });

  it("passes method and body through without serialising", async () => {
    const seen = installFakeFetch({ status: 204 });
    await gatewayRequest("/x", { method: "PUT", body: '{"a":1}' });
    expect(seen[0]).toMatchObject({ method: "PUT", body: '{"a":1}' });
  });
});

describe("gatewayRequest: successful answers", () => {
  it.each<[string, FakeReply, unknown]>([
    ["JSON", { body: '{"a":[1,2]}', contentType: "application/json" }, { a: [1, 2] }],
    [
      "JSON with a charset",
      { body: '{"b":true}', contentType: "application/json; charset=utf-8" },
      { b: true },
    ],
    ["201 JSON", { status: 201, body: "[3]", contentType: "application/json" }, [3]],
    ["plain text", { body: '{"not":"parsed"}', contentType: "text/plain" }, '{"not":"parsed"}'],
    ["HTML", { body: "<p>hi</p>", contentType: "text/html" }, "<p>hi</p>"],
    ["204", { status: 204, contentType: "application/json" }, undefined],
  ])("%s", async (_name, reply, expected) => {
    installFakeFetch(reply);
    await expect(gatewayRequest("/x")).resolves.toEqual(expected);
  });

  it("lets a JSON answer that does not parse fail with the parse error", async () => {
    installFakeFetch({ body: "{oops", contentType: "application/json" });
    expect(await failureOf(gatewayRequest("/x"))).toBeInstanceOf(SyntaxError);
  });
});

describe("gatewayRequest: failure statuses", () => {
  it.each<[string, FakeReply, string]>([
    ["detail text", { status: 404, body: '{"detail":"Store not found"}' }, "Gateway 404: Store not found"],
    [
      "detail object with message and code",
      { status: 422, body: '{"detail":{"code":"E_QTY","message":"Quantity too low"}}' },
      "Gateway 422: Quantity too low",
    ],
    [
      "detail object with only a code",
      { status: 409, body: '{"detail":{"code":"DUPLICATE"}}' },
      "Gateway 409: DUPLICATE",
    ],
    [
      "detail list with a top-level message",
      { status: 422, body: '{"detail":[{"loc":"body"}],"message":"Invalid body"}' },
      "Gateway 422: Invalid body",
    ],
    [
      "detail list without a message",
      { status: 422, body: '{"detail":[{"loc":"body"}]}' },
      'Gateway 422: {"detail":[{"loc":"body"}]}',
    ],
    [
      "empty detail, top-level message",
      { status: 400, body: '{"detail":"","message":"No"}' },
      "Gateway 400: No",
    ],
    ["top-level message only", { status: 500, body: '{"message":"boom"}' }, "Gateway 500: boom"],
    ["JSON without any of them", { status: 500, body: '{"error":"x"}' }, 'Gateway 500: {"error":"x"}'],
    ["a JSON number", { status: 503, body: "42" }, "Gateway 503: 42"],
    ["not JSON", { status: 502, body: "Bad Gateway" }, "Gateway 502: Bad Gateway"],
    ["empty body", { status: 500, body: "" }, "Gateway 500: "],
    ["unreadable body", { status: 500, unreadable: true }, "Gateway 500: Unknown error"],
    ["403 is not an expiry", { status: 403, body: '{"detail":"Forbidden"}' }, "Gateway 403: Forbidden"],
    // A redirect that reaches the caller is no answer: a moved gateway must not pass for success.
    ["302 redirect", { status: 302, body: "" }, "Gateway 302: "],
    ["307 temporary redirect", { status: 307, body: "" }, "Gateway 307: "],
    ["300 choices", { status: 300, body: '{"detail":"Choose"}' }, "Gateway 300: Choose"],
    [
      "429 slowed down",
      { status: 429, body: '{"detail":"too many failed sign-ins"}' },
      "Gateway 429: too many failed sign-ins",
    ],
  ])("%s", async (_name, reply, message) => {
    installFakeFetch(reply);
    const error = await failureOf(gatewayRequest("/x"));
    expect(error).toBeInstanceOf(GatewayError);
    expect(error.message).toBe(message);
    expect((error as GatewayError).status).toBe(reply.status);
  });

  it("treats a 401 with skipAuth like any failure and keeps the session", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "keep");
    localStorage.setItem(LOGIN_EMAIL_KEY, "a@b.co");
    installFakeFetch({ status: 401, body: '{"detail":"Invalid credentials"}' });
    const error = await failureOf(gatewayRequest("/auth/login", { method: "POST", skipAuth: true }));
    expect(error.message).toBe("Gateway 401: Invalid credentials");
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("keep");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("a@b.co");
  });

  it.each([
    { lang: "en", text: "Session expired, please sign in again" },
    { lang: "zh", text: "会话已过期，请重新登录" },
  ])("ends the session on a 401 with a token held ($lang)", async ({ lang, text }) => {
    await setLanguage(lang);
    localStorage.setItem(ACCESS_TOKEN_KEY, "gone");
    localStorage.setItem(LOGIN_EMAIL_KEY, "a@b.co");
    const seen = installFakeFetch({ status: 401, body: '{"detail":"expired"}' });
    const error = await failureOf(gatewayRequest("/auth/me"));
    expect(error.message).toBe(text);
    expect(needsSignIn(error)).toBe(false);
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBeNull();
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBeNull();
    expect(seen).toHaveLength(1);
  });

  it("asks for sign-in, not a session that never was, on a 401 without a token", async () => {
    await setLanguage("en");
    const seen = installFakeFetch({ status: 401, body: '{"detail":"Not authenticated"}' });
    const error = await failureOf(gatewayRequest("/match/image", { method: "POST" }));
    expect(needsSignIn(error)).toBe(true);
    expect(error.message).toBe("Gateway 401: Not authenticated");
    expect((error as GatewayError).status).toBe(401);
    expect(seen).toHaveLength(1);
    expect(seen[0].headers.has("Authorization")).toBe(false);
  });
});

describe("gatewayRequest: time-outs and the network", () => {
  it.each([
    { timeoutMs: undefined, limit: 30_000 },
    { timeoutMs: 5_000, limit: 5_000 },
  ])("aborts after $limit ms with the platform's time-out error", async ({ timeoutMs, limit }) => {
    vi.useFakeTimers();
    const seen = installHangingFetch();
    let settled = false;
    const outcome = failureOf(gatewayRequest("/slow", { timeoutMs })).finally(() => (settled = true));
    await vi.advanceTimersByTimeAsync(limit - 1);
    expect(settled).toBe(false);
    expect(seen[0].signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect(error.name).toBe("TimeoutError");
    expect(seen[0].signal?.aborted).toBe(true);
  });

  it("passes the caller's own abort on", async () => {
    installHangingFetch();
    const controller = new AbortController();
    const outcome = failureOf(gatewayRequest("/slow", { signal: controller.signal }));
    controller.abort(new Error("view closed"));
    expect((await outcome).message).toBe("view closed");
  });

  it("leaves no timer behind once an answer has been read", async () => {
    vi.useFakeTimers();
    installFakeFetch({ body: "{}", contentType: "application/json" });
    await gatewayRequest("/x");
    installFakeFetch({ status: 500, body: "no" });
    await failureOf(gatewayRequest("/x"));
    expect(vi.getTimerCount()).toBe(0);
  });

  it("passes a network failure on unchanged", async () => {
    const failure = new TypeError("Failed to fetch");
    vi.stubGlobal("fetch", vi.fn().mockRejectedValue(failure));
    expect(await failureOf(gatewayRequest("/x"))).toBe(failure);
  });
});
