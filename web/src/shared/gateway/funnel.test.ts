import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch } from "./fakeFetch";
import { ACCESS_TOKEN_KEY, ANON_ID_KEY, LOGIN_EMAIL_KEY } from "./keys";

// A fresh module per test: the "app_open" guard lives for the life of the loaded interface.
async function loadFunnel() {
  vi.resetModules();
  return import("./funnel");
}

let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("reportFunnelEvent", () => {
  it.each([
    { name: "signed out", token: null, auth: null },
    { name: "signed in", token: "jwt-9", auth: "Bearer jwt-9" },
  ])("reports app_open $name", async ({ token, auth }) => {
    if (token) localStorage.setItem(ACCESS_TOKEN_KEY, token);
    localStorage.setItem(ANON_ID_KEY, "visitor-1234");
    const { reportFunnelEvent } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await reportFunnelEvent("app_open");
    expect(seen[0].headers.get("Authorization")).toBe(auth);
    expect(JSON.parse(seen[0].body ?? "")).toEqual({
      session_id: "visitor-1234",
      event_type: "app_open",
      locale: navigator.language,
      event_data: null,
    });
  });

  it.each([
    ["the platform's tag unchanged", "pt-BR", "pt-BR"],
    ["zh when there is none", "", "zh"],
  ])("sends as locale %s", async (_name, tag, locale) => {
    vi.spyOn(navigator, "language", "get").mockReturnValue(tag);
    const { reportFunnelEvent } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await reportFunnelEvent("register");
    expect(JSON.parse(seen[0].body ?? "").locale).toBe(locale);
  });

  it.each([
    ["a failure status", () => installFakeFetch({ status: 500, body: "down" })],
    ["a network failure", () => vi.stubGlobal("fetch", vi.fn().mockRejectedValue(new TypeError("offline")))],
  ])("swallows %s with one warning", async (_name, install) => {
    const { reportFunnelEvent } = await loadFunnel();
    install();
    await expect(reportFunnelEvent("app_open")).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe("[funnel] event report failed:");
    expect(warn.mock.calls[0][1]).toBeInstanceOf(Error);
  });

  it("leaves the session alone when the gateway answers 401", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "jwt-keep");
    localStorage.setItem(LOGIN_EMAIL_KEY, "k@x.co");
    const { reportFunnelEvent, linkFunnelSession } = await loadFunnel();
    installFakeFetch({ status: 401, body: "{}" });
    await reportFunnelEvent("app_open");
    await linkFunnelSession();
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-keep");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("k@x.co");
  });

  it("sends a different throwaway id per report when storage is unavailable", async () => {
    const { reportFunnelEvent } = await loadFunnel();
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    const seen = installFakeFetch({ status: 204 });
    await reportFunnelEvent("app_open");
    await reportFunnelEvent("app_open");
    const ids = seen.map((r) => JSON.parse(r.body ?? "").session_id as string);
    expect(ids[0]).toMatch(/^anon-/);
    expect(ids[1]).toMatch(/^anon-/);
    expect(ids[0]).not.toBe(ids[1]);
  });

  it("reports the data it is given", async () => {
    const { reportFunnelEvent } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await reportFunnelEvent("input_requirement", { query: "x".repeat(200) });
    expect(JSON.parse(seen[0].body ?? "").event_data).toEqual({ query: "x".repeat(200) });
  });
});

describe("reportInputRequirement", () => {
  it.each([
    ["250 characters", "a".repeat(250), "a".repeat(200)],
    ["exactly 200", "b".repeat(200), "b".repeat(200)],
    ["a short sentence", "我要采购笔记本电脑 1000 台", "我要采购笔记本电脑 1000 台"],
    ["an emoji across the cut", "c".repeat(199) + "📦📦", "c".repeat(199) + "📦"],
  ])("reports %s cut to its first 200 characters", async (_name, sentence, query) => {
    const { reportInputRequirement } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await reportInputRequirement(sentence);
    expect(JSON.parse(seen[0].body ?? "")).toMatchObject({
      event_type: "input_requirement",
      event_data: { query },
    });
  });
});

describe("linkFunnelSession", () => {
  it("does nothing without a token", async () => {
    const { linkFunnelSession } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await linkFunnelSession();
    expect(seen).toHaveLength(0);
  });

  it("links the visitor id with the bearer token", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "jwt-5");
    localStorage.setItem(ANON_ID_KEY, "visitor-5678");
    const { linkFunnelSession } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    await linkFunnelSession();
    expect(seen[0].headers.get("Authorization")).toBe("Bearer jwt-5");
    expect(JSON.parse(seen[0].body ?? "")).toEqual({ session_id: "visitor-5678" });
  });

  it("swallows a failure with one warning", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "jwt-5");
    const { linkFunnelSession } = await loadFunnel();
    installFakeFetch({ status: 500, body: "down" });
    await expect(linkFunnelSession()).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn.mock.calls[0][0]).toBe("[funnel] register link failed:");
  });
});

describe("reportAppOpen", () => {
  it("reports app_open once however often it is called", async () => {
    const { reportAppOpen, reportFunnelEvent } = await loadFunnel();
    const seen = installFakeFetch({ status: 204 });
    reportAppOpen();
    reportAppOpen();
    reportAppOpen();
    // A later event marks the end: any repeated app_open would have been sent before it.
    await reportFunnelEvent("register");
    await vi.waitFor(() => expect(seen.length).toBeGreaterThanOrEqual(2));
    expect(seen.map((r) => JSON.parse(r.body ?? "").event_type)).toEqual(["app_open", "register"]);
  });
});
