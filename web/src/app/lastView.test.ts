import { describe, expect, it } from "vitest";
import {
  LAST_COUNTRY_KEY,
  LAST_CUSTOMER_KEY,
  LAST_VIEW_KEY,
  LAST_VIEW_TS_KEY,
  persistLastView,
  restoreLastView,
  type RestoredState,
} from "./lastView";

const NOW = Date.UTC(2026, 11, 13, 8, 0, 0);
const DAY = 86_400_000;
const germany = JSON.stringify({ name: "Germany", iso2: "DE" });
const acme = JSON.stringify({ id: "c-1", name: "Acme" });

function reader(values: Record<string, string>) {
  return (key: string) => (key in values ? values[key] : null);
}

describe("restoreLastView", () => {
  const cases: { name: string; stored: Record<string, string>; want: Partial<RestoredState> }[] = [
    { name: "nothing stored", stored: {}, want: { view: "home", country: null, customer: null } },
    {
      name: "exactly 24 hours old is restored",
      stored: { [LAST_VIEW_TS_KEY]: String(NOW - DAY), [LAST_VIEW_KEY]: "settings" },
      want: { view: "settings" },
    },
    {
      name: "24 hours and 1 ms old is not",
      stored: { [LAST_VIEW_TS_KEY]: String(NOW - DAY - 1), [LAST_VIEW_KEY]: "settings" },
      want: { view: "home" },
    },
    {
      name: "a stale save brings back no country either",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - DAY - 1),
        [LAST_VIEW_KEY]: "country-map",
        [LAST_COUNTRY_KEY]: germany,
      },
      want: { view: "home", country: null },
    },
    {
      name: "a zero stamp is not fresh",
      stored: { [LAST_VIEW_TS_KEY]: "0", [LAST_VIEW_KEY]: "settings" },
      want: { view: "home" },
    },
    {
      name: "an unreadable stamp is not fresh",
      stored: { [LAST_VIEW_TS_KEY]: "yesterday", [LAST_VIEW_KEY]: "settings" },
      want: { view: "home" },
    },
    {
      name: "an unknown view id opens home",
      stored: { [LAST_VIEW_TS_KEY]: String(NOW - 5), [LAST_VIEW_KEY]: "globe" },
      want: { view: "home" },
    },
    {
      name: "country-map with its country",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "country-map",
        [LAST_COUNTRY_KEY]: germany,
      },
      want: { view: "country-map", country: { name: "Germany", iso2: "DE" } },
    },
    {
      name: "country-map without a country opens home",
      stored: { [LAST_VIEW_TS_KEY]: String(NOW - 5), [LAST_VIEW_KEY]: "country-map" },
      want: { view: "home", country: null },
    },
    {
      name: "a country with an empty name is dropped",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "country-map",
        [LAST_COUNTRY_KEY]: '{"name":"","iso2":"DE"}',
      },
      want: { view: "home", country: null },
    },
    {
      name: "a country without a text iso2 is dropped",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "country-map",
        [LAST_COUNTRY_KEY]: '{"name":"Germany","iso2":276}',
      },
      want: { view: "home", country: null },
    },
    {
      name: "a country that is not JSON is dropped",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "country-map",
        [LAST_COUNTRY_KEY]: "{oops",
      },
      want: { view: "home", country: null },
    },
    {
      name: "chat with its customer",
      stored: { [LAST_VIEW_TS_KEY]: String(NOW - 5), [LAST_VIEW_KEY]: "chat", [LAST_CUSTOMER_KEY]: acme },
      want: { view: "chat", customer: { id: "c-1", name: "Acme" } },
    },
    {
      name: "chat with a customer whose id is a number opens home",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "chat",
        [LAST_CUSTOMER_KEY]: '{"id":7}',
      },
      want: { view: "home", customer: null },
    },
    {
      name: "the country is kept beside another view",
      stored: {
        [LAST_VIEW_TS_KEY]: String(NOW - 5),
        [LAST_VIEW_KEY]: "settings",
        [LAST_COUNTRY_KEY]: germany,
      },
      want: { view: "settings", country: { name: "Germany", iso2: "DE" } },
    },
  ];

  it.each(cases)("$name", ({ stored, want }) => {
    expect(restoreLastView(NOW, reader(stored))).toMatchObject(want);
  });

  it("counts a failing storage as nothing stored", () => {
    const failing = () => {
      throw new Error("SecurityError");
    };
    expect(restoreLastView(NOW, failing)).toEqual({ view: "home", country: null, customer: null });
  });
});

describe("persistLastView", () => {
  function memory() {
    const values = new Map<string, string>();
    return {
      values,
      write: (k: string, v: string) => values.set(k, v),
      remove: (k: string) => values.delete(k),
    };
  }

  it("writes the view, its time, the country and the customer", () => {
    const store = memory();
    persistLastView(
      { view: "chat", country: { name: "Germany", iso2: "DE" }, customer: { id: "c-1" } },
      NOW,
      store,
    );
    expect(Object.fromEntries(store.values)).toEqual({
      [LAST_VIEW_KEY]: "chat",
      [LAST_VIEW_TS_KEY]: String(NOW),
      [LAST_COUNTRY_KEY]: germany,
      [LAST_CUSTOMER_KEY]: '{"id":"c-1"}',
    });
  });

  it("removes a country and customer that are gone", () => {
    const store = memory();
    store.values.set(LAST_COUNTRY_KEY, germany);
    store.values.set(LAST_CUSTOMER_KEY, acme);
    persistLastView({ view: "home", country: null, customer: null }, NOW, store);
    expect([...store.values.keys()].sort()).toEqual([LAST_VIEW_KEY, LAST_VIEW_TS_KEY]);
  });

  it("round-trips through the guarded local storage", () => {
    localStorage.clear();
    const state: RestoredState = {
      view: "country-map",
      country: { name: "Japan", iso2: "JP" },
      customer: null,
    };
    persistLastView(state, NOW);
    expect(restoreLastView(NOW + DAY)).toEqual(state);
    expect(restoreLastView(NOW + DAY + 1)).toEqual({ view: "home", country: null, customer: null });
  });
});
