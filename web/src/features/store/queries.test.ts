import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  describeEndpointCases,
  jsonReply as json,
  type EndpointCase,
} from "../../shared/gateway/endpointCases";
import { installFakeFetch } from "../../shared/gateway/fakeFetch";
import { forgetIdempotencyKey, IDEMPOTENCY_WINDOW_MS } from "./productPayload";
import {
  createProduct,
  createStore,
  fetchMyStore,
  fetchProducts,
  publishStore,
  updateStore,
} from "./queries";

const rows: EndpointCase[] = [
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
];

// The key memory outlives a test; each one starts without a remembered key.
beforeEach(() => {
  localStorage.clear();
  forgetIdempotencyKey();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describeEndpointCases(rows);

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
