// Outside requests (control scripts, window messages, the start-up read, keyboard shortcuts)
// turned into plain frame actions, so each rule can be checked without drawing anything.
import { ENTRY_VIEWS, STARTUP_VIEWS, isRole, type CountryRef, type Role, type ViewId } from "../shared/views";

export type FrameCommand =
  { type: "view"; view: ViewId } | { type: "role"; role: Role } | { type: "country"; country: CountryRef };

function inList(list: readonly ViewId[], value: unknown): value is ViewId {
  return typeof value === "string" && (list as readonly string[]).includes(value);
}

/** `__TESSAM_SET_VIEW__`(view, role?): the view and the role are judged independently. */
export function setViewCommands(view: unknown, role?: unknown): FrameCommand[] {
  const out: FrameCommand[] = [];
  if (inList(ENTRY_VIEWS, view)) out.push({ type: "view", view });
  if (isRole(role)) out.push({ type: "role", role });
  return out;
}

/** `__TESSAM_CLICK_COUNTRY__`(name, iso2): an empty name only goes home, keeping the country. */
export function clickCountryCommands(name: unknown, iso2: unknown): FrameCommand[] {
  if (typeof name !== "string" || name === "") return [{ type: "view", view: "home" }];
  return [
    { type: "country", country: { name, iso2: typeof iso2 === "string" ? iso2 : String(iso2 ?? "") } },
    { type: "view", view: "country-map" },
  ];
}

/** The data of a message posted to the window. The sender's origin is not consulted. */
export function windowMessageCommands(data: unknown): FrameCommand[] {
  if (typeof data !== "object" || data === null) return [];
  const msg = data as Record<string, unknown>;
  if (msg.type === "TESSAM_SET_VIEW") {
    if (!("view" in msg) || msg.view === undefined) return [];
    const out: FrameCommand[] = [];
    if (inList(ENTRY_VIEWS, msg.view)) out.push({ type: "view", view: msg.view });
    if (isRole(msg.role)) out.push({ type: "role", role: msg.role });
    return out;
  }
  if (msg.type === "TESSAM_CLICK_COUNTRY") {
    // The message carries its values as they are; only the view is left alone.
    return [{ type: "country", country: { name: msg.name as string, iso2: msg.iso2 as string } }];
  }
  return [];
}

/**
 * The start-up read's view answer (already trimmed). The control server answers "home" until a
 * local program sets a view, and no program can set "home" through it, so that answer means
 * "nothing was asked for" and leaves the restored view standing.
 */
export function startupViewCommands(text: string | null): FrameCommand[] {
  return text && text !== "home" && inList(STARTUP_VIEWS, text) ? [{ type: "view", view: text }] : [];
}

/** The start-up read's country answer. */
export function startupCountryCommands(answer: unknown): FrameCommand[] {
  if (typeof answer !== "object" || answer === null) return [];
  const { name, iso2 } = answer as Record<string, unknown>;
  if (typeof name !== "string" || name === "" || name === "__clear__") return [];
  if (typeof iso2 !== "string" || iso2 === "") return [];
  return [
    { type: "country", country: { name, iso2 } },
    { type: "view", view: "country-map" },
  ];
}

const DIGIT_VIEWS: Record<string, ViewId> = {
  "1": "home",
  "2": "categories",
  "3": "ai-agent",
  "4": "settings",
  "5": "store",
  "6": "purchase",
};

export interface ShortcutKey {
  ctrlKey: boolean;
  shiftKey: boolean;
  key: string;
  code: string;
}

/**
 * Ctrl+Shift shortcuts. Digits are read from the physical key (with Shift held a layout may
 * produce "!" or "%"), falling back to the produced character for keyboards without codes.
 * Gives null when the key is not a shortcut, so its default action stays.
 */
export function shortcutCommands(event: ShortcutKey, role: Role): FrameCommand[] | null {
  if (!event.ctrlKey || !event.shiftKey) return null;
  const digit = /^Digit([0-9])$/.exec(event.code)?.[1] ?? (/^[0-9]$/.test(event.key) ? event.key : "");
  const view = DIGIT_VIEWS[digit];
  if (view) return [{ type: "view", view }];
  if (event.key === "r" || event.key === "R") {
    return [{ type: "role", role: role === "seller" ? "buyer" : "seller" }];
  }
  return null;
}
