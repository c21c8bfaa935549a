import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { startReportPolling } from "./polling";
import type { InquiryReport } from "./queries";

const waiting: InquiryReport = {
  status: "quoting",
  coverage: { fanout: 8, pending: 8, quoted: 0 },
  price: { min: null },
};
const priced: InquiryReport = {
  status: "quoting",
  coverage: { fanout: 8, pending: 7, quoted: 1 },
  price: { min: 9 },
};
const noneAsked: InquiryReport = {
  status: "quoting",
  coverage: { fanout: 0, pending: 0, quoted: 0 },
  price: { min: null },
};
const closed: InquiryReport = { ...noneAsked, status: "closed" };

function watch(fetchReport: () => Promise<InquiryReport>, ttlSeconds = 120) {
  const events: string[] = [];
  const calls = { fetches: 0 };
  const stop = startReportPolling(ttlSeconds, {
    fetchReport: () => {
      calls.fetches += 1;
      return fetchReport();
    },
    onReport: (r) => events.push(`report ${r.coverage?.quoted ?? "-"}`),
    onProgress: () => events.push("progress"),
    onComplete: () => events.push("complete"),
    onTimeout: () => events.push("timeout"),
  });
  return { events, calls, stop };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("report polling", () => {
  it("asks first 3 s after the start, and a priced first answer ends it", async () => {
    const { events, calls } = watch(() => Promise.resolve(priced));
    await vi.advanceTimersByTimeAsync(2_999);
    expect(calls.fetches).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(events).toEqual(["report 1", "progress", "complete"]);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(calls.fetches).toBe(1);
  });

  it("keeps asking while nobody was asked, until the service closes the inquiry", async () => {
    let answer = noneAsked;
    const { events, calls } = watch(() => Promise.resolve(answer));
    await vi.advanceTimersByTimeAsync(9_000);
    expect(calls.fetches).toBe(3);
    expect(events).not.toContain("complete");
    answer = closed;
    await vi.advanceTimersByTimeAsync(3_000);
    expect(events.slice(-2)).toEqual(["progress", "complete"]);
    await vi.advanceTimersByTimeAsync(9_000);
    expect(calls.fetches).toBe(4);
  });

  it("gives up on the first tick after ttl + 45 s when nobody quoted", async () => {
    const { events, calls } = watch(() => Promise.resolve(waiting), 120);
    await vi.advanceTimersByTimeAsync(165_000);
    expect(calls.fetches).toBe(55);
    expect(events).not.toContain("timeout");
    await vi.advanceTimersByTimeAsync(3_000);
    expect(calls.fetches).toBe(56);
    expect(events.at(-1)).toBe("timeout");
    expect(events).not.toContain("complete");
    await vi.advanceTimersByTimeAsync(9_000);
    expect(calls.fetches).toBe(56);
  });

  it("ignores failed polls and carries on", async () => {
    let fail = true;
    const { events, calls } = watch(() =>
      fail ? Promise.reject(new Error("Gateway 502: down")) : Promise.resolve(priced),
    );
    await vi.advanceTimersByTimeAsync(6_000);
    expect(events).toEqual([]);
    fail = false;
    await vi.advanceTimersByTimeAsync(3_000);
    expect(calls.fetches).toBe(3);
    expect(events).toEqual(["report 1", "progress", "complete"]);
  });

  it("finishes once when overlapping polls both come back priced", async () => {
    const pending: ((r: InquiryReport) => void)[] = [];
    const { events, calls } = watch(() => new Promise((resolve) => pending.push(resolve)));
    await vi.advanceTimersByTimeAsync(6_000);
    expect(calls.fetches).toBe(2);
    pending[1](priced);
    pending[0](priced);
    await vi.advanceTimersByTimeAsync(0);
    expect(events.filter((e) => e === "complete")).toHaveLength(1);
    expect(events).toEqual(["report 1", "progress", "complete"]);
  });

  it("drops an answer that arrives after it was stopped", async () => {
    let resolve: (r: InquiryReport) => void = () => {};
    const { events, calls, stop } = watch(() => new Promise((r) => (resolve = r)));
    await vi.advanceTimersByTimeAsync(3_000);
    stop();
    resolve(priced);
    await vi.advanceTimersByTimeAsync(9_000);
    expect(events).toEqual([]);
    expect(calls.fetches).toBe(1);
  });
});
