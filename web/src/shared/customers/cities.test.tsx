import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { cityCustomersFromAnswer, cityRecordsFromAnswer } from "./cities";
import { plainTypeLabel, roleTypeLabel, typeColor, typeIcon, CUSTOMER_TYPE_ORDER } from "./customerTypes";
import { useCityDrawer, useCityList, useCountryStats } from "./hooks";
import type { CityRecord } from "./types";

const t = (key: string) => `<${key}>`;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const city = (cityName: string): CityRecord => ({
  cityName,
  lat: 0,
  lng: 0,
  customerType: "potential",
  count: 1,
  customers: [],
});

describe("customer types", () => {
  it.each([
    ["strategic", "seller", "<strategic>", "<strategic>"],
    ["strategic", "buyer", "<strategic>", "<strategic_supplier>"],
    ["new", "buyer", "<new_customer>", "<new_supplier>"],
    ["new", "seller", "<new_customer>", "<new_customer>"],
    ["vip", "buyer", "vip", "vip"],
  ])("%s as %s", (type, role, plain, roleLabel) => {
    expect(plainTypeLabel(type, t)).toBe(plain);
    expect(roleTypeLabel(type, role, t)).toBe(roleLabel);
  });

  it("has seven types in order with colours and icons, none for unknown types", () => {
    expect(CUSTOMER_TYPE_ORDER).toEqual([
      "strategic",
      "key",
      "intent",
      "potential",
      "new",
      "dormant",
      "churned",
    ]);
    expect(typeColor("churned")).toBe("#E24B4A");
    expect(typeColor("vip")).toBeUndefined();
    expect(typeIcon("key")).toBeDefined();
    expect(typeIcon("vip")).toBeUndefined();
  });
});

describe("city answers", () => {
  it("maps cities and customers, and treats junk as empty", () => {
    expect(cityRecordsFromAnswer([{ city: "Lagos", lat: 6.5, lng: 3.4, customer_count: 12 }, null])).toEqual([
      { cityName: "Lagos", lat: 6.5, lng: 3.4, customerType: "potential", count: 12, customers: [] },
    ]);
    expect(cityRecordsFromAnswer({ items: [] })).toEqual([]);
    expect(cityCustomersFromAnswer({ items: [{ id: 7, name: "Buyer A", customer_type: "key" }] })).toEqual([
      { id: "7", anonymousName: "Buyer A", customerType: "key", lastMessage: "", lastMessageTime: "" },
    ]);
    expect(cityCustomersFromAnswer([])).toEqual([]);
  });
});

describe("statistics hooks", () => {
  it("starts empty, then falls back to 175 synthetic rows when the service fails", async () => {
    const answer = deferred<unknown>();
    const { result } = renderHook(() => useCountryStats(() => answer.promise));
    expect(result.current).toEqual([]);
    answer.reject(new Error("Gateway 503: down"));
    await waitFor(() => expect(result.current).toHaveLength(175));
  });

  it("clears the city list at once on a country change and drops a late answer", async () => {
    const answers: Record<string, ReturnType<typeof deferred<unknown>>> = { FR: deferred(), DE: deferred() };
    const load = (iso2: string) => answers[iso2].promise;
    const { result, rerender } = renderHook(({ iso2 }) => useCityList(iso2, load), {
      initialProps: { iso2: "FR" },
    });
    rerender({ iso2: "DE" });
    expect(result.current).toEqual([]);
    await act(async () => answers.FR.resolve([{ city: "Paris", lat: 48.8, lng: 2.3, customer_count: 4 }]));
    expect(result.current).toEqual([]);
    await act(async () => answers.DE.resolve([{ city: "Berlin", lat: 52.5, lng: 13.4, customer_count: 2 }]));
    expect(result.current.map((c) => c.cityName)).toEqual(["Berlin"]);
    rerender({ iso2: "" });
    expect(result.current).toEqual([]);
  });

  it("shows a city at once and drops customers of a city no longer shown", async () => {
    const answers: Record<string, ReturnType<typeof deferred<unknown>>> = { A: deferred(), B: deferred() };
    const asked: unknown[] = [];
    const load = (name: string, options: unknown) => {
      asked.push([name, options]);
      return answers[name].promise;
    };
    const { result } = renderHook(() => useCityDrawer("NG", load));
    act(() => result.current.openCity(city("A")));
    expect(result.current.city?.cityName).toBe("A");
    act(() => result.current.openCity(city("B")));
    await act(async () => answers.A.resolve({ items: [{ id: 1, name: "late", customer_type: "key" }] }));
    expect(result.current.city).toMatchObject({ cityName: "B", customers: [] });
    await act(async () => answers.B.resolve({ items: [{ id: 2, name: "Buyer B", customer_type: "new" }] }));
    expect(result.current.city?.customers.map((c) => c.anonymousName)).toEqual(["Buyer B"]);
    expect(asked[0]).toEqual(["A", { page: 1, pageSize: 20, iso2: "NG" }]);
  });

  it("keeps the city without customers on failure, and asks nothing without a country", async () => {
    const failing = deferred<unknown>();
    const { result } = renderHook(() => useCityDrawer("NG", () => failing.promise));
    act(() => result.current.openCity(city("A")));
    await act(async () => failing.reject(new Error("Gateway 500: x")));
    expect(result.current.city).toMatchObject({ cityName: "A", customers: [] });

    let calls = 0;
    const none = renderHook(() => useCityDrawer("", () => (calls++, Promise.resolve({}))));
    act(() => none.result.current.openCity(city("C")));
    expect(none.result.current.city?.cityName).toBe("C");
    expect(calls).toBe(0);
    act(() => none.result.current.closeCity());
    expect(none.result.current.city).toBeNull();
  });
});
