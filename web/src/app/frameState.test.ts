import { describe, expect, it } from "vitest";
import {
  frameReducer,
  initialFrameState,
  persistedPart,
  type FrameAction,
  type FrameState,
} from "./frameState";

const base = (over: Partial<FrameState> = {}): FrameState => ({
  ...initialFrameState({ view: "settings", country: null, customer: null }, "buyer", false, true),
  ...over,
});

describe("frameReducer", () => {
  const cases: { name: string; state: FrameState; action: FrameAction; want: Partial<FrameState> }[] = [
    {
      name: "a view change closes the on-demand picker",
      state: base({ pickerOpen: true }),
      action: { type: "view", view: "home" },
      want: { view: "home", pickerOpen: false },
    },
    {
      name: "a navigation item closes the panel",
      state: base({ navOpen: true }),
      action: { type: "navigate", view: "categories" },
      want: { view: "categories", navOpen: false },
    },
    { name: "back goes home", state: base(), action: { type: "back" }, want: { view: "home" } },
    {
      name: "replacing a view's inputs forgets what it held",
      state: base({
        view: "country-map",
        params: { "country-map": { country: { name: "Peru", iso2: "PE" } } },
      }),
      action: { type: "params", view: "country-map", params: {} },
      want: { view: "country-map", params: { "country-map": {} } },
    },
    {
      name: "navigating with inputs merges them into those the view holds",
      state: base({ params: { purchase: { quickRequest: "steel" } } }),
      action: { type: "navigate", view: "purchase", params: { prefill: "1000 laptops" } },
      want: { view: "purchase", params: { purchase: { quickRequest: "steel", prefill: "1000 laptops" } } },
    },
    {
      name: "navigating without inputs keeps those the view holds",
      state: base({ params: { chat: { customer: { id: "c1" } } } }),
      action: { type: "navigate", view: "chat" },
      want: { view: "chat", params: { chat: { customer: { id: "c1" } } } },
    },
    {
      name: "a country from outside is kept without leaving the view",
      state: base(),
      action: { type: "country", country: { name: "Japan", iso2: "JP" } },
      want: { view: "settings", params: { "country-map": { country: { name: "Japan", iso2: "JP" } } } },
    },
    {
      name: "a customer chosen in the drawer becomes the conversation's customer",
      state: base(),
      action: { type: "customer", customer: { id: "7" } },
      want: { view: "settings", params: { chat: { customer: { id: "7" } } } },
    },
    {
      name: "idle counts for the view that asked",
      state: base({ view: "home" }),
      action: { type: "idle", view: "home", idle: true },
      want: { idleView: "home" },
    },
    {
      name: "another view cannot end the home view's idle",
      state: base({ view: "home", idleView: "home" }),
      action: { type: "idle", view: "settings", idle: false },
      want: { idleView: "home" },
    },
    {
      name: "sign-in success takes the role and closes the overlay",
      state: base({ authOpen: true }),
      action: { type: "authenticated", role: "seller" },
      want: { role: "seller", signedIn: true, authOpen: false },
    },
    {
      name: "signing out forgets the account's role and returns home",
      state: base({ view: "settings", role: "seller", signedIn: true, navOpen: true, pickerOpen: true }),
      action: { type: "signedOut" },
      want: { view: "home", role: "buyer", signedIn: false, navOpen: false, pickerOpen: false },
    },
    {
      name: "opening sign-in closes the panel",
      state: base({ navOpen: true }),
      action: { type: "auth", open: true },
      want: { authOpen: true, navOpen: false, authTab: "register" },
    },
    {
      name: "asking to sign in opens the sign-in tab",
      state: base({}),
      action: { type: "auth", open: true, tab: "login" },
      want: { authOpen: true, authTab: "login" },
    },
    {
      name: "the next opening without a tab registers again",
      state: base({ authTab: "login" }),
      action: { type: "auth", open: true },
      want: { authTab: "register" },
    },
    {
      name: "a role switch keeps the view",
      state: base({ view: "store" }),
      action: { type: "role", role: "seller" },
      want: { view: "store", role: "seller" },
    },
  ];
  it.each(cases)("$name", ({ state, action, want }) => {
    expect(frameReducer(state, action)).toMatchObject(want);
  });
});

describe("restored state", () => {
  it("puts the restored country and customer where their views find them, and back", () => {
    const restored = {
      view: "chat" as const,
      country: { name: "Peru", iso2: "PE" },
      customer: { id: "c9", anonymousName: "Ana" },
    };
    const state = initialFrameState(restored, "buyer", false, true);
    expect(state.params).toEqual({
      "country-map": { country: restored.country },
      chat: { customer: restored.customer },
    });
    expect(persistedPart(state)).toEqual(restored);
    expect(
      persistedPart(initialFrameState({ view: "home", country: null, customer: null }, "buyer", false, true)),
    ).toEqual({ view: "home", country: null, customer: null });
  });
});
