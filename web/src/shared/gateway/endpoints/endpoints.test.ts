import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { API_PREFIX, gatewayBaseAddress } from "../config";
import { installFakeFetch, installHangingFetch } from "../fakeFetch";
import { linkFunnelSession, reportFunnelEvent } from "../funnel";
import { ACCESS_TOKEN_KEY, ANON_ID_KEY, LANG_KEY } from "../keys";
import { forgetIdempotencyKey } from "../productPayload";
import { defaultStrategy } from "../strategy";
import { fetchMe, registerAccount, signIn, type RegistrationRequest } from "./account";
import {
  fetchCityCustomers,
  fetchCountryCities,
  fetchCountryStats,
  fetchCustomerTypes,
  fetchNotifications,
  fetchUnreadCount,
  markAllNotificationsRead,
  markNotificationRead,
  searchCustomers,
} from "./customers";
import { fetchMyAlerts, fetchMyDeals, fetchMyDigest } from "./home";
import {
  broadcastAnonymousInquiry,
  broadcastInquiry,
  fetchInquiry,
  fetchInquiryReport,
  fetchPreferences,
  fetchPublicInquiryReport,
  matchDrawing,
  matchImage,
  savePreferences,
  startMatch,
} from "./inquiry";
import {
  createContract,
  fetchAssistButtons,
  fetchNegotiationBoard,
  fetchNegotiationDetail,
  rateNegotiation,
  requestHumanConfirmation,
  respondHumanConfirmation,
  revealContact,
  sendNegotiationMessage,
} from "./negotiations";
import {
  confirmDealResult,
  confirmQuote,
  fetchMyDealResults,
  fetchMyQuotes,
  reviseQuote,
} from "./sellerQuotes";
import {
  createProduct,
  createStore,
  fetchMyStore,
  fetchProducts,
  fetchStrategy,
  publishStore,
  saveStrategy,
  updateStore,
} from "./store";

const API = gatewayBaseAddress + API_PREFIX;
const TOKEN = "stored-token";
const VISITOR = "visitor-0001";

const registration: RegistrationRequest = {
  email: " a@b.co",
  password: "pw",
  role: "seller",
  company_name: "Acme ",
  contact_name: "Li",
  contact_phone: "+86 1",
  contact_email: " a@b.co",
  phone: "+86 1",
  country: "DE",
  language: "en",
  referral_code: "ABC123",
};

interface Row {
  name: string;
  call: () => Promise<unknown>;
  method: string;
  path: string;
  body?: unknown;
  timeoutMs?: number;
  skipAuth?: boolean;
  /** Authorization the caller itself adds despite skipAuth (the funnel). */
  callerAuth?: boolean;
}

const rows: Row[] = [
  // Account and funnel
  {
    name: "registerAccount",
    call: () => registerAccount(registration),
    method: "POST",
    path: "/auth/register",
    body: registration,
    skipAuth: true,
  },
  {
    name: "signIn",
    call: () => signIn("a@b.co", "pw"),
    method: "POST",
    path: "/auth/login",
    body: { account: "a@b.co", password: "pw" },
    skipAuth: true,
  },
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
  // Home summaries
  { name: "fetchMyDeals", call: fetchMyDeals, method: "GET", path: "/negotiations/my-deals" },
  { name: "fetchMyAlerts", call: fetchMyAlerts, method: "GET", path: "/alerts/me" },
  { name: "fetchMyDigest", call: fetchMyDigest, method: "GET", path: "/digest/me" },
  // Matching and purchase inquiries
  {
    name: "startMatch",
    call: () => startMatch("laptops", 1000),
    method: "POST",
    path: "/match/start",
    body: { procurement_text: "laptops", quantity: 1000, currency: "CNY", top_k: 50 },
    timeoutMs: 60_000,
  },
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
  {
    name: "matchDrawing",
    call: () => matchDrawing({ imageB64: "eHl6", mimeType: "image/png", quantity: 2 }),
    method: "POST",
    path: "/match/drawing",
    body: { image_b64: "eHl6", mime_type: "image/png", drawing_text: null, quantity: 2, top_k: 10 },
    timeoutMs: 90_000,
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
  // Seller quotes and deal results
  { name: "fetchMyQuotes", call: fetchMyQuotes, method: "GET", path: "/inquiry/quotes/mine" },
  { name: "confirmQuote", call: () => confirmQuote(7), method: "POST", path: "/inquiry/quotes/7/confirm" },
  {
    name: "reviseQuote",
    call: () => reviseQuote(7, { unitPrice: 9.5, moq: 100, leadTimeDays: 14, validityHours: 48 }),
    method: "POST",
    path: "/inquiry/quotes/7/revise",
    body: { unit_price: 9.5, moq: 100, lead_time_days: 14, validity_hours: 48 },
  },
  {
    name: "fetchMyDealResults",
    call: fetchMyDealResults,
    method: "GET",
    path: "/negotiations/deal-results/mine",
  },
  {
    name: "confirmDealResult",
    call: () => confirmDealResult(3),
    method: "POST",
    path: "/negotiations/deal-results/3/confirm",
  },
  // Negotiations and conversations
  { name: "fetchNegotiationBoard", call: fetchNegotiationBoard, method: "GET", path: "/negotiations" },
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
  {
    name: "rateNegotiation",
    call: () => rateNegotiation("12", 4, null),
    method: "POST",
    path: "/ratings/negotiation",
    body: { negotiation_id: 12, score: 4, comment: null },
  },
  // Store, products and strategy
  { name: "fetchMyStore", call: fetchMyStore, method: "GET", path: "/stores/me" },
  {
    name: "createStore",
    call: () => createStore("Acme", '{"a":1}'),
    method: "POST",
    path: "/stores",
    body: { name: "Acme", description: '{"a":1}' },
  },
  {
    name: "updateStore",
    call: () => updateStore("s/1", "Acme", "{}"),
    method: "PUT",
    path: "/stores/s%2F1",
    body: { name: "Acme", description: "{}" },
  },
  { name: "publishStore", call: () => publishStore(8), method: "POST", path: "/stores/8/publish" },
  { name: "fetchProducts", call: fetchProducts, method: "GET", path: "/products" },
  {
    name: "createProduct",
    call: () => createProduct({ title: "Pen", price_min: 1, price_max: 2 }),
    method: "POST",
    path: "/products",
    body: { title: "Pen", price_range: "USD 1-2/pc" },
  },
  { name: "fetchStrategy", call: fetchStrategy, method: "GET", path: "/strategy" },
  {
    name: "saveStrategy",
    call: () => saveStrategy(defaultStrategy()),
    method: "PUT",
    path: "/strategy",
    body: defaultStrategy(),
  },
  // Customers, notifications and geographic statistics
  { name: "fetchCustomerTypes", call: fetchCustomerTypes, method: "GET", path: "/customer-types" },
  {
    name: "searchCustomers",
    call: () => searchCustomers("steel buyers"),
    method: "POST",
    path: "/customers/search",
    body: { query: "steel buyers", k: 20, page: 1 },
  },
  {
    name: "searchCustomers with k",
    call: () => searchCustomers("x", 5),
    method: "POST",
    path: "/customers/search",
    body: { query: "x", k: 5, page: 1 },
  },
  {
    name: "fetchNotifications defaults",
    call: () => fetchNotifications(),
    method: "GET",
    path: "/notifications?page=1&page_size=20",
  },
  {
    name: "fetchNotifications page 3",
    call: () => fetchNotifications(3, 50),
    method: "GET",
    path: "/notifications?page=3&page_size=50",
  },
  { name: "fetchUnreadCount", call: fetchUnreadCount, method: "GET", path: "/notifications/unread-count" },
  {
    name: "markNotificationRead",
    call: () => markNotificationRead(11),
    method: "POST",
    path: "/notifications/11/read",
  },
  {
    name: "markAllNotificationsRead",
    call: markAllNotificationsRead,
    method: "POST",
    path: "/notifications/read-all",
  },
  { name: "fetchCountryStats", call: fetchCountryStats, method: "GET", path: "/stats/geo/countries" },
  {
    name: "fetchCountryCities",
    call: () => fetchCountryCities("CN"),
    method: "GET",
    path: "/stats/geo/country/CN/cities",
  },
  {
    name: "fetchCityCustomers defaults",
    call: () => fetchCityCustomers("São Paulo"),
    method: "GET",
    path: "/stats/geo/city/S%C3%A3o%20Paulo/customers?page=1&page_size=20",
  },
  {
    name: "fetchCityCustomers with iso2",
    call: () => fetchCityCustomers("Lagos", { page: 2, pageSize: 10, iso2: "NG" }),
    method: "GET",
    path: "/stats/geo/city/Lagos/customers?page=2&page_size=10&iso2=NG",
  },
];

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem(ACCESS_TOKEN_KEY, TOKEN);
  localStorage.setItem(ANON_ID_KEY, VISITOR);
  localStorage.setItem(LANG_KEY, "zh-TW");
  forgetIdempotencyKey();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe.each(rows)("$name", (row) => {
  it(`sends ${row.method} ${row.path}`, async () => {
    const seen = installFakeFetch({ body: '{"access_token":"issued"}', contentType: "application/json" });
    await row.call();
    expect(seen).toHaveLength(1);
    const [request] = seen;
    expect(request.method).toBe(row.method);
    expect(request.url).toBe(API + row.path);
    expect(request.body === undefined ? undefined : JSON.parse(request.body)).toEqual(row.body);
    const expectedAuth = !row.skipAuth || row.callerAuth ? `Bearer ${TOKEN}` : null;
    expect(request.headers.get("Authorization")).toBe(expectedAuth);
  });

  it(`gives up after ${row.timeoutMs ?? 30_000} ms`, async () => {
    vi.useFakeTimers();
    const seen = installHangingFetch();
    const outcome = row.call().catch(() => undefined);
    const limit = row.timeoutMs ?? 30_000;
    await vi.advanceTimersByTimeAsync(limit - 1);
    expect(seen[0].signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(seen[0].signal?.aborted).toBe(true);
    await outcome;
  });

  it(row.skipAuth ? "keeps the session on a 401" : "ends the session on a 401", async () => {
    installFakeFetch({ status: 401, body: '{"detail":"no"}' });
    await row.call().catch(() => undefined);
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe(row.skipAuth ? TOKEN : null);
  });
});
