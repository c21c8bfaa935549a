import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  describeEndpointCases,
  jsonReply as json,
  type EndpointCase,
} from "../../shared/gateway/endpointCases";
import { installFakeFetch } from "../../shared/gateway/fakeFetch";
import { LANG_KEY } from "../../shared/gateway/keys";
import {
  broadcastAnonymousInquiry,
  broadcastInquiry,
  fetchInquiry,
  fetchInquiryReport,
  fetchPreferences,
  fetchPublicInquiryReport,
  savePreferences,
  startMatch,
} from "./queries";

const rows: EndpointCase[] = [
  {
    name: "startMatch",
    call: () => startMatch("laptops", 1000),
    method: "POST",
    path: "/match/start",
    body: { procurement_text: "laptops", quantity: 1000, currency: "CNY", top_k: 50 },
    timeoutMs: 60_000,
  },
  {
    name: "broadcastInquiry",
    call: () => broadcastInquiry("pens", null),
    method: "POST",
    path: "/inquiry/broadcast",
    body: { text: "pens", quantity: null, currency: "CNY", top_k: 50, quote_ttl_seconds: 120 },
    timeoutMs: 120_000,
  },
  {
    name: "broadcastAnonymousInquiry",
    call: () => broadcastAnonymousInquiry("pens"),
    method: "POST",
    path: "/inquiry/broadcast-anonymous",
    body: { text: "pens" },
    timeoutMs: 120_000,
    skipAuth: true,
  },
  {
    name: "fetchPublicInquiryReport",
    call: () => fetchPublicInquiryReport("a.b-c_d"),
    method: "GET",
    path: "/inquiry/public/a.b-c_d/report?lang=zh",
    skipAuth: true,
  },
  { name: "fetchInquiry", call: () => fetchInquiry(41), method: "GET", path: "/inquiry/41" },
  {
    name: "fetchInquiryReport",
    call: () => fetchInquiryReport("41"),
    method: "GET",
    path: "/inquiry/41/report?lang=zh",
  },
  { name: "fetchPreferences", call: fetchPreferences, method: "GET", path: "/profile/preferences" },
  {
    name: "savePreferences slider",
    call: () => savePreferences({ slider: 70 }),
    method: "POST",
    path: "/profile/preferences",
    body: { slider: 70 },
  },
  {
    name: "savePreferences pool",
    call: () => savePreferences({ pool_percent: 30 }),
    method: "POST",
    path: "/profile/preferences",
    body: { pool_percent: 30 },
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
