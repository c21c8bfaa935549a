// The interface's end of the desktop host. Inside the host a bridge object is injected into every
// page; everything here degrades to plain browser means when it is absent, so the same build runs
// in an ordinary browser tab.

/** Window operations the host lets the page perform; each travels over the one invoke channel. */
export interface HostWindow {
  minimize(): Promise<unknown>;
  toggleMaximize(): Promise<unknown>;
  close(): Promise<unknown>;
  startDragging(): Promise<unknown>;
  isMaximized(): Promise<boolean>;
}

/** What the host offers the page: invoke, the window's methods, events and the system opener. */
export interface HostBridge {
  invoke(cmd: string, args: object): Promise<unknown>;
  openAddress?(url: string): Promise<unknown>;
  window?: Partial<HostWindow>;
  /** Subscribes to an event the host sends; returns the function that ends the subscription. */
  listen?(name: string, handler: (payload: unknown) => void): () => void;
}

/**
 * What the host injects as `window.__TESSAM_HOST__`: `claim` hands out the bridge until `seal`.
 * A plain bridge object stands in for it in tests and development tools.
 */
export interface HostEntry {
  claim(): HostBridge;
  seal(): void;
}

declare global {
  interface Window {
    __TESSAM_HOST__?: HostBridge | HostEntry;
  }
}

let claimed: HostBridge | undefined;

function hostBridge(): HostBridge | undefined {
  if (claimed) return claimed;
  if (typeof window === "undefined") return undefined;
  const entry = window.__TESSAM_HOST__;
  if (!entry || typeof entry !== "object") return undefined;
  if ("claim" in entry && typeof entry.claim === "function") {
    try {
      claimed = entry.claim();
    } catch {
      return undefined; // claimed by someone else: this document holds no bridge
    }
    entry.seal();
    return claimed;
  }
  return entry as HostBridge;
}

// Claimed while the module loads, before the interface draws anything: a frame added later,
// even one of the app's own origin, finds the host's entry sealed.
hostBridge();

export function insideDesktopHost(): boolean {
  return hostBridge() !== undefined;
}

/** Calls a native command of the host; rejects outside the host or when the host refuses it. */
export async function invokeHost(cmd: string, args: object = {}): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge || typeof bridge.invoke !== "function") throw new Error("not inside the desktop host");
  return bridge.invoke(cmd, args);
}

/**
 * Calls `handler` with the payload of every event `name` the host sends, in the order sent, until
 * the returned function is called. In a browser nothing ever arrives.
 */
export function onHostEvent(name: string, handler: (payload: unknown) => void): () => void {
  const listen = hostBridge()?.listen;
  if (typeof listen !== "function") return () => {};
  return listen(name, handler);
}

/** An update the host's updater found on the update host. */
export interface HostUpdate {
  version: string;
  notes: string;
  date: string;
}

/** One step of a download the host reports while it installs an update. */
export type UpdateProgressEvent =
  | { event: "Started"; contentLength: number }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const count = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;

/** The host's application version, such as "0.1.1"; rejects outside the host. */
export async function hostAppVersion(): Promise<string> {
  const value = await invokeHost("app_version");
  if (typeof value !== "string" || value.trim() === "") throw new Error("the host gave no version");
  return value.trim();
}

/** Asks the host's updater for a newer release; null when there is none. */
export async function hostUpdateCheck(): Promise<HostUpdate | null> {
  const value = await invokeHost("update_check");
  if (value === null || value === undefined) return null;
  const found = value as Record<string, unknown>;
  if (typeof value !== "object" || typeof found.version !== "string" || found.version.trim() === "") {
    throw new Error("the host's update answer has no version");
  }
  return { version: found.version.trim(), notes: text(found.notes), date: text(found.date) };
}

/**
 * Downloads, verifies and hands the update to its installer; resolves once the installer has it,
 * after which the host exits. Progress arrives through `onUpdateProgress` meanwhile.
 */
export async function hostUpdateInstall(): Promise<void> {
  await invokeHost("update_install");
}

/** Reads one progress payload; anything the host would not send is dropped. */
export function toUpdateProgress(payload: unknown): UpdateProgressEvent | null {
  if (payload === null || typeof payload !== "object") return null;
  const p = payload as Record<string, unknown>;
  switch (p.event) {
    case "Started":
      return { event: "Started", contentLength: count(p.contentLength) };
    case "Progress":
      return { event: "Progress", chunkLength: count(p.chunkLength) };
    case "Finished":
      return { event: "Finished" };
    default:
      return null;
  }
}

/** Follows the download of an update the host installs; returns the function that stops following. */
export function onUpdateProgress(handler: (event: UpdateProgressEvent) => void): () => void {
  return onHostEvent("update_progress", (payload) => {
    const event = toUpdateProgress(payload);
    if (event) handler(event);
  });
}

/** The host's window operations, or undefined in a browser. */
export function hostWindow(): Partial<HostWindow> | undefined {
  return hostBridge()?.window;
}

/** Opens an address with the system's default handler, or a new browsing context in a browser. */
export async function openExternal(address: string): Promise<void> {
  const bridge = hostBridge();
  if (bridge && typeof bridge.openAddress === "function") {
    try {
      await bridge.openAddress(address);
      return;
    } catch {
      /* the system opener refused; a new browsing context still gets the user there */
    }
  }
  window.open(address, "_blank", "noopener");
}

/** Appends a line to the host's debug log; in a browser, or when the host fails, the console. */
export async function debugLog(message: string): Promise<void> {
  if (insideDesktopHost()) {
    try {
      await invokeHost("debug_log", { message });
      return;
    } catch {
      /* fall through to the console */
    }
  }
  console.debug(message);
}

// By address, never "localhost": that may resolve to [::1] first, where another local user could
// listen and collect the control token the start-up read presents.
export const CONTROL_ORIGIN = "http://127.0.0.1:1738";

export interface StartupAnswers {
  /** The trimmed text of the view answer, or null when it could not be read. */
  view: Promise<string | null>;
  /** The parsed country answer, or null when it could not be read. */
  country: Promise<unknown>;
}

/**
 * Reads the view and country a local program set before the interface came up. The control
 * server refuses anything without its token and answers no pre-flight, so the token travels as
 * a query parameter on a plain GET. Both reads run side by side; every failure reads as null.
 */
export function readStartupControl(fetchFn: typeof fetch = fetch): StartupAnswers | null {
  if (!insideDesktopHost()) return null;
  const token = invokeHost("get_control_token", {}).then(
    (value) => (typeof value === "string" && value !== "" ? value : null),
    () => null,
  );
  const get = async (path: string): Promise<Response | null> => {
    const t = await token;
    if (t === null) return null;
    return fetchFn(`${CONTROL_ORIGIN}${path}?token=${encodeURIComponent(t)}`);
  };
  return {
    view: get("/tessam-view")
      .then(async (res) => (res ? (await res.text()).trim() : null))
      .catch(() => null),
    country: get("/tessam-country")
      .then(async (res) => (res ? ((await res.json()) as unknown) : null))
      .catch(() => null),
  };
}
