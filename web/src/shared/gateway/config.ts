// Where the gateway and the public web pages live. Both are fixed for the life of the loaded
// interface: the base address is resolved once, at module load, so a page never mixes servers.

/** The local reference gateway that `make run` starts; builds for the real service override it. */
export const DEFAULT_GATEWAY_URL = "http://127.0.0.1:8787";

export const API_PREFIX = "/api/v1";

export const DEFAULT_TIMEOUT_MS = 30_000;

export interface GatewaySources {
  /** Value of the global `__TESSAM_GATEWAY_URL__`, whatever its type. */
  global: () => unknown;
  /** Value of the process environment's `TESSAM_GATEWAY_URL`, when a process environment exists. */
  env: () => unknown;
  /** The build-time default. */
  buildDefault: () => unknown;
}

function nonEmptyText(read: () => unknown): string | null {
  try {
    const value = read();
    return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
  } catch {
    // A lookup that throws (a hostile getter, a sandboxed global) is skipped like a missing one.
    return null;
  }
}

/** First source that yields a non-empty text wins; trailing slashes go so that the prefix joins cleanly. */
export function resolveBaseAddress(sources: GatewaySources): string {
  const found =
    nonEmptyText(sources.global) ??
    nonEmptyText(sources.env) ??
    nonEmptyText(sources.buildDefault) ??
    DEFAULT_GATEWAY_URL;
  return found.replace(/\/+$/, "");
}

type Env = Record<string, string | undefined>;

export const runtimeSources: GatewaySources = {
  global: () => (globalThis as { __TESSAM_GATEWAY_URL__?: unknown }).__TESSAM_GATEWAY_URL__,
  // The web view has no process; a script runner (tests, tools) may.
  env: () => (globalThis as { process?: { env?: Env } }).process?.env?.TESSAM_GATEWAY_URL,
  buildDefault: () => (import.meta.env as Env).VITE_TESSAM_GATEWAY_URL,
};

export const gatewayBaseAddress: string = resolveBaseAddress(runtimeSources);

/** The service's public web site (terms, privacy); a build setting beside the gateway address. */
export const publicWebAddress: string = (
  ((import.meta.env as Env).VITE_TESSAM_PUBLIC_WEB_URL ?? "").trim() || DEFAULT_GATEWAY_URL
).replace(/\/+$/, "");
