// The root component's state and every change it allows, as one reducer.
import type { CityRecord } from "../shared/customers/types";
import type { CustomerRef, ParamsByView, Role, ViewId } from "../shared/views";
import type { FrameCommand } from "./commands";
import type { RestoredState } from "./lastView";

export interface FrameState {
  view: ViewId;
  role: Role;
  signedIn: boolean;
  langConfirmed: boolean;
  pickerOpen: boolean;
  navOpen: boolean;
  /** The view that asked the chrome to step aside, if any; it counts only while that view is shown. */
  idleView: ViewId | null;
  authOpen: boolean;
  /** The tab the sign-in dialog opens on. */
  authTab: "login" | "register";
  /** Each view's inputs, kept until replaced. */
  params: ParamsByView;
  /** The city the drawer shows, with the country it lies in. */
  openCity: { city: CityRecord; iso2: string } | null;
}

export function initialFrameState(
  restored: RestoredState,
  role: Role,
  signedIn: boolean,
  langConfirmed: boolean,
): FrameState {
  const params: ParamsByView = {};
  if (restored.country) params["country-map"] = { country: restored.country };
  if (restored.customer) params.chat = { customer: restored.customer };
  return {
    view: restored.view,
    role,
    signedIn,
    langConfirmed,
    pickerOpen: false,
    navOpen: false,
    idleView: null,
    authOpen: false,
    authTab: "register",
    params,
    openCity: null,
  };
}

/** What the restore rule keeps of the state: the view and the country and customer it may need. */
export function persistedPart(state: Pick<FrameState, "view" | "params">): RestoredState {
  return {
    view: state.view,
    country: state.params["country-map"]?.country ?? null,
    customer: state.params.chat?.customer ?? null,
  };
}

export type FrameAction =
  | FrameCommand
  | { type: "navigate"; view: ViewId; params?: object }
  | { type: "params"; view: ViewId; params: object }
  | { type: "back" }
  | { type: "customer"; customer: CustomerRef | null }
  | { type: "nav"; open: boolean }
  | { type: "picker"; open: boolean }
  | { type: "langConfirmed" }
  | { type: "auth"; open: boolean; tab?: "login" | "register" }
  | { type: "authenticated"; role: Role }
  | { type: "signedOut" }
  | { type: "idle"; view: ViewId; idle: boolean }
  | { type: "openCity"; city: { city: CityRecord; iso2: string } | null };

function withView(state: FrameState, view: ViewId): FrameState {
  // The on-demand picker never outlives the view it was opened over.
  return state.view === view && !state.pickerOpen ? state : { ...state, view, pickerOpen: false };
}

function withParams(state: FrameState, view: ViewId, params: object): FrameState {
  return { ...state, params: { ...state.params, [view]: params } };
}

export function frameReducer(state: FrameState, action: FrameAction): FrameState {
  switch (action.type) {
    case "view":
      return withView(state, action.view);
    case "navigate": {
      const next = action.params
        ? withParams(state, action.view, { ...state.params[action.view], ...action.params })
        : state;
      return { ...withView(next, action.view), navOpen: false };
    }
    case "params":
      return withParams(state, action.view, action.params);
    case "back":
      return withView(state, "home");
    case "role":
      return state.role === action.role ? state : { ...state, role: action.role };
    case "country":
      return withParams(state, "country-map", { ...state.params["country-map"], country: action.country });
    case "customer":
      return withParams(state, "chat", action.customer ? { customer: action.customer } : {});
    case "nav":
      return { ...state, navOpen: action.open };
    case "picker":
      return { ...state, pickerOpen: action.open };
    case "langConfirmed":
      return { ...state, langConfirmed: true };
    case "auth":
      return {
        ...state,
        authOpen: action.open,
        authTab: action.open ? (action.tab ?? "register") : state.authTab,
        navOpen: action.open ? false : state.navOpen,
      };
    case "authenticated":
      return { ...state, role: action.role, signedIn: true, authOpen: false };
    case "signedOut":
      // Nothing of the account stays on screen: a stored role is gone too, so the buyer's default.
      return { ...withView(state, "home"), role: "buyer", signedIn: false, authOpen: false, navOpen: false };
    case "idle":
      if (action.idle) return { ...state, idleView: action.view };
      return state.idleView === action.view ? { ...state, idleView: null } : state;
    case "openCity":
      return { ...state, openCity: action.city };
  }
}
