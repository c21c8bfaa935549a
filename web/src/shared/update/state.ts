// One update state per component that shows it (the banner and the panel each keep their own),
// every change as a reducer, and what each phase shows, as data the components draw.
import type { TranslateParams, TranslationKey } from "../i18n";
import type { UpdateInfo } from "./channel";

export type UpdatePhase =
  "idle" | "checking" | "latest" | "available" | "downloading" | "installing" | "done" | "error";

export interface UpdateState {
  phase: UpdatePhase;
  info: UpdateInfo | null;
  percent: number;
  error: string;
  /** This build's version; empty until known. */
  current: string;
}

export const INITIAL_UPDATE_STATE: UpdateState = {
  phase: "idle",
  info: null,
  percent: 0,
  error: "",
  current: "",
};

export type UpdateAction =
  | { type: "current"; version: string }
  | { type: "checkStarted"; silent: boolean }
  | { type: "checked"; info: UpdateInfo | null; silent: boolean }
  | { type: "checkFailed"; message: string; silent: boolean }
  | { type: "installStarted" }
  | { type: "percent"; percent: number }
  | { type: "installing" }
  | { type: "done" }
  | { type: "installFailed"; message: string };

/** How long "installing" shows before the hand-over hint. */
export const INSTALLING_MS = 1200;

export function updateReducer(state: UpdateState, action: UpdateAction): UpdateState {
  switch (action.type) {
    case "current":
      return { ...state, current: action.version };
    case "checkStarted":
      return action.silent ? state : { ...state, phase: "checking", error: "" };
    case "checked":
      if (action.info) return { ...state, info: action.info, phase: "available" };
      return { ...state, phase: action.silent ? "idle" : "latest" };
    case "checkFailed":
      return { ...state, error: action.message, phase: action.silent ? "idle" : "error" };
    case "installStarted":
      return { ...state, error: "", phase: "downloading", percent: 0 };
    case "percent":
      return { ...state, percent: action.percent };
    case "installing":
      return { ...state, phase: "installing" };
    case "done":
      return { ...state, phase: "done" };
    case "installFailed":
      return { ...state, error: action.message, phase: "error" };
  }
}

export interface UpdateText {
  key: TranslationKey;
  params?: TranslateParams;
}

/** An error without a message still says something. */
export const UNKNOWN_ERROR = "unknown";

function failedText(state: UpdateState): UpdateText {
  return { key: "update_failed", params: { error: state.error || UNKNOWN_ERROR } };
}

function availableTexts(state: UpdateState): { title: UpdateText; desc: UpdateText } {
  const info = state.info;
  return {
    title: { key: "update_available", params: { version: info?.latest ?? "" } },
    desc: {
      key: "update_available_desc",
      params: { current: info?.current ?? state.current, latest: info?.latest ?? "" },
    },
  };
}

export interface BannerContent {
  icon: "update" | "alert";
  title: UpdateText;
  desc: UpdateText | null;
  /** The download's percent, while downloading. */
  progress: number | null;
  /** The button that starts the install, when one is offered. */
  install: TranslationKey | null;
  /** Whether "later" (a 12-hour snooze) is offered. */
  later: boolean;
}

/** What the banner shows in a phase, or null while there is nothing to tell. */
export function bannerContent(state: UpdateState): BannerContent | null {
  const { phase } = state;
  if (phase === "idle" || phase === "checking") return null;
  const busy = phase === "downloading" || phase === "installing";
  const base = {
    icon: phase === "error" ? ("alert" as const) : ("update" as const),
    desc: null,
    progress: null,
    install:
      phase === "available" ? ("update_now" as const) : phase === "error" ? ("update_retry" as const) : null,
    later: !busy,
  };
  switch (phase) {
    case "available":
      return { ...base, ...availableTexts(state) };
    case "downloading":
      return {
        ...base,
        title: { key: "update_downloading", params: { percent: state.percent } },
        progress: state.percent,
      };
    case "installing":
      return { ...base, title: { key: "update_installing" } };
    case "done":
      return { ...base, title: { key: "update_installed_hint" } };
    default:
      return { ...base, title: failedText(state) };
  }
}

export type PanelIcon = "spinner" | "check" | "alert";

export interface PanelBody {
  icon: PanelIcon | null;
  lines: UpdateText[];
  /** Release notes as published (shown as given), when the phase shows them. */
  notes: string | null;
  progress: number | null;
}

/** What the panel's body shows in a phase; idle inside the host shows nothing. */
export function panelBody(state: UpdateState, insideHost: boolean): PanelBody | null {
  const none = { icon: null, lines: [], notes: null, progress: null };
  switch (state.phase) {
    case "idle":
      return insideHost ? null : { ...none, lines: [{ key: "update_unavailable" }] };
    case "checking":
      return { ...none, icon: "spinner", lines: [{ key: "update_checking" }] };
    case "latest":
      return { ...none, icon: "check", lines: [{ key: "update_current" }] };
    case "available": {
      const { title, desc } = availableTexts(state);
      return { ...none, lines: [title, desc], notes: state.info?.notes ?? "" };
    }
    case "downloading":
      return {
        ...none,
        lines: [{ key: "update_downloading", params: { percent: state.percent } }],
        progress: state.percent,
      };
    case "installing":
      return { ...none, lines: [{ key: "update_installing" }] };
    case "done":
      return { ...none, icon: "check", lines: [{ key: "update_installed_hint" }] };
    case "error":
      return { ...none, icon: "alert", lines: [failedText(state)] };
  }
}

export interface PanelActions {
  install: { label: TranslationKey; enabled: boolean };
  check: { enabled: boolean };
}

/** The host's two buttons; a browser gets the link instead. */
export function panelActions(state: UpdateState): PanelActions {
  const { phase } = state;
  return {
    install: {
      label: phase === "error" ? "update_retry" : "update_now",
      enabled: phase === "available" || phase === "error",
    },
    check: { enabled: phase !== "checking" && phase !== "downloading" && phase !== "installing" },
  };
}
