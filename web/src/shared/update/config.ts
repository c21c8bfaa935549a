// Where releases are published. The address is a deployment setting: the page global
// `__TESSAM_UPDATE_URL__` (a test or a packaged page may set it), else the build setting
// `VITE_TESSAM_UPDATE_URL`, else the maker's update host. It ends in the channel's folder.

export const DEFAULT_UPDATE_URL = "https://update.tessam.app/tessam/cn";

type Env = Record<string, string | undefined>;

function nonEmpty(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export function resolveUpdateBase(global: unknown, buildSetting: unknown): string {
  return (nonEmpty(global) ?? nonEmpty(buildSetting) ?? DEFAULT_UPDATE_URL).replace(/\/+$/, "");
}

export function updateBaseAddress(): string {
  let global: unknown;
  try {
    global = (globalThis as { __TESSAM_UPDATE_URL__?: unknown }).__TESSAM_UPDATE_URL__;
  } catch {
    global = undefined;
  }
  return resolveUpdateBase(global, (import.meta.env as Env).VITE_TESSAM_UPDATE_URL);
}

/** The version file a browser reads; `t` keeps every cache between here and the host out of it. */
export function versionFileAddress(base: string, now: number): string {
  return `${base}/version.json?t=${Math.floor(now)}`;
}

/** The base address as the panel shows it: no "https://" in front. */
export function shownSource(base: string): string {
  return base.replace(/^https:\/\//, "");
}
