import { describe, expect, it } from "vitest";
import { frameReducer, initialFrameState, type FrameAction, type FrameState } from "./frameState";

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
      name: "leaving the country map forgets the country",
      state: base({ view: "country-map", country: { name: "Peru", iso2: "PE" } }),
      action: { type: "forgetCountry" },
      want: { view: "home", country: null },
    },
    {
      name: "a spoken request while signed in becomes the prefill of the purchase view",
      state: base({ signedIn: true }),
      action: { type: "spoken", text: "1000 laptops" },
      want: { view: "purchase", prefill: "1000 laptops", quickRequest: "" },
    },
    {
      name: "a guest seller's request becomes the quick request of the store",
      state: base({ role: "seller" }),
      action: { type: "spoken", text: "steel" },
      want: { view: "store", prefill: "", quickRequest: "steel" },
    },
    {
      name: "sign-in success takes the role and closes the overlay",
      state: base({ authOpen: true }),
      action: { type: "authenticated", role: "seller" },
      want: { role: "seller", signedIn: true, authOpen: false },
    },
    {
      name: "opening sign-in closes the panel",
      state: base({ navOpen: true }),
      action: { type: "auth", open: true },
      want: { authOpen: true, navOpen: false },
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
