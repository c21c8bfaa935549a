import { act, renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { cityCustomersFromAnswer, cityRecordsFromAnswer } from "./cities";
import { plainTypeLabel, roleTypeLabel, typeColor, typeIcon, CUSTOMER_TYPE_ORDER } from "./customerTypes";
import { queryWrapper } from "../../test/queries";
import { useCityList, useCountryStats } from "./hooks";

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
    const { result } = renderHook(() => useCountryStats(() => answer.promise), { wrapper: queryWrapper() });
    expect(result.current).toEqual([]);
    answer.reject(new Error("Gateway 503: down"));
    await waitFor(() => expect(result.current).toHaveLength(175));
  });

  it("clears the city list at once on a country change and drops a late answer", async () => {
    const answers: Record<string, ReturnType<typeof deferred<unknown>>> = { FR: deferred(), DE: deferred() };
    const load = (iso2: string) => answers[iso2].promise;
    const { result, rerender } = renderHook(({ iso2 }) => useCityList(iso2, load), {
      initialProps: { iso2: "FR" },
      wrapper: queryWrapper(),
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
});
