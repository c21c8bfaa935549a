// The root component's state and every change it allows, as one reducer.
import type { FrameCommand } from "./commands";
import type { RestoredState } from "./lastView";
import type { CountryRef, CustomerRef, Role, ViewId } from "../shared/views";

export interface FrameState {
  view: ViewId;
  role: Role;
  signedIn: boolean;
  langConfirmed: boolean;
  pickerOpen: boolean;
  navOpen: boolean;
  homeIdle: boolean;
  authOpen: boolean;
  country: CountryRef | null;
  customer: CustomerRef | null;
  openCity: unknown;
  prefill: string;
  quickRequest: string;
}

export function initialFrameState(
  restored: RestoredState,
  role: Role,
  signedIn: boolean,
  langConfirmed: boolean,
): FrameState {
  return {
    ...restored,
    role,
    signedIn,
    langConfirmed,
    pickerOpen: false,
    navOpen: false,
    homeIdle: false,
    authOpen: false,
    openCity: null,
    prefill: "",
    quickRequest: "",
  };
}

export type FrameAction =
  | FrameCommand
  | { type: "back" }
  | { type: "customer"; customer: CustomerRef | null }
  | { type: "forgetCountry" }
  | { type: "nav"; open: boolean }
  | { type: "navigate"; view: ViewId }
  | { type: "picker"; open: boolean }
  | { type: "langConfirmed" }
  | { type: "auth"; open: boolean }
  | { type: "authenticated"; role: Role }
  | { type: "homeIdle"; idle: boolean }
  | { type: "openCity"; city: unknown }
  | { type: "spoken"; text: string }
  | { type: "prefillConsumed" }
  | { type: "quickRequestConsumed" };

function withView(state: FrameState, view: ViewId): FrameState {
  // The on-demand picker never outlives the view it was opened over.
  return state.view === view && !state.pickerOpen ? state : { ...state, view, pickerOpen: false };
}

export function frameReducer(state: FrameState, action: FrameAction): FrameState {
  switch (action.type) {
    case "view":
      return withView(state, action.view);
    case "navigate":
      return { ...withView(state, action.view), navOpen: false };
    case "back":
      return withView(state, "home");
    case "role":
      return state.role === action.role ? state : { ...state, role: action.role };
    case "country":
      return { ...state, country: action.country };
    case "forgetCountry":
      return { ...withView(state, "home"), country: null };
    case "customer":
      return { ...state, customer: action.customer };
    case "nav":
      return { ...state, navOpen: action.open };
    case "picker":
      return { ...state, pickerOpen: action.open };
    case "langConfirmed":
      return { ...state, langConfirmed: true };
    case "auth":
      return { ...state, authOpen: action.open, navOpen: action.open ? false : state.navOpen };
    case "authenticated":
      return { ...state, role: action.role, signedIn: true, authOpen: false };
    case "homeIdle":
      return { ...state, homeIdle: action.idle };
    case "openCity":
      return { ...state, openCity: action.city };
    case "spoken": {
      const next = state.signedIn
        ? { ...state, prefill: action.text }
        : { ...state, quickRequest: action.text };
      return withView(next, state.role === "seller" ? "store" : "purchase");
    }
    case "prefillConsumed":
      return { ...state, prefill: "" };
    case "quickRequestConsumed":
      return { ...state, quickRequest: "" };
  }
}
