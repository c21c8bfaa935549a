// The table every endpoint function is checked against, shared so that each feature's queries.ts
// is held to the same request shape, time-out and 401 rules as the shared ones.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { API_PREFIX, gatewayBaseAddress } from "./config";
import { installFakeFetch, installHangingFetch, type FakeReply } from "./fakeFetch";
import { ACCESS_TOKEN_KEY, ANON_ID_KEY, LANG_KEY } from "./keys";

export const API = gatewayBaseAddress + API_PREFIX;
export const TOKEN = "stored-token";
export const VISITOR = "visitor-0001";

export interface EndpointCase {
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

/**
 * Each case runs signed in, with a visitor id and a stored "zh-TW" language, so a report path
 * shows the language it picked and a funnel call shows the visitor it reports.
 */
export function describeEndpointCases(rows: EndpointCase[]): void {
  describe("endpoint requests", () => {
    beforeEach(() => {
      localStorage.clear();
      localStorage.setItem(ACCESS_TOKEN_KEY, TOKEN);
      localStorage.setItem(ANON_ID_KEY, VISITOR);
      localStorage.setItem(LANG_KEY, "zh-TW");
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
  });
}

/** An answer with a JSON body, as most of the gateway's are. */
export const jsonReply = (value: unknown): FakeReply => ({
  body: JSON.stringify(value),
  contentType: "application/json",
});
