// Looking for an update and installing it. Inside the desktop host the host's updater does the
// work (it checks the signed manifest and verifies the package); in a browser there is nothing to
// install, so only the published version file is compared with this build's.
import {
  hostAppVersion,
  hostUpdateCheck,
  hostUpdateInstall,
  insideDesktopHost,
  onUpdateProgress,
} from "../platform/bridge";
import { updateBaseAddress, versionFileAddress } from "./config";
import { applyProgress, NO_PROGRESS } from "./progress";
import { isNewerVersion } from "./version";

/** The version a browser build, or a host that cannot say, counts as. */
export const FALLBACK_VERSION = "0.1.0";
export const INSTALL_UNSUPPORTED = "当前环境不支持自动更新";
export const NO_UPDATE_FOUND = "未发现可用更新";

export interface UpdateInfo {
  current: string;
  latest: string;
  notes: string;
  /** Whether the host can install it; a browser only links to it. */
  installable: boolean;
}

export async function currentVersion(): Promise<string> {
  if (!insideDesktopHost()) return FALLBACK_VERSION;
  try {
    return await hostAppVersion();
  } catch {
    return FALLBACK_VERSION;
  }
}

/** The version file's `platforms.windows` entry, or null when it has no version to offer. */
export function readVersionFile(body: unknown): { version: string; notes: string } | null {
  const windows = (body as { platforms?: { windows?: { version?: unknown; notes?: unknown } } } | null)
    ?.platforms?.windows;
  if (!windows || typeof windows.version !== "string" || windows.version.trim() === "") return null;
  return { version: windows.version.trim(), notes: typeof windows.notes === "string" ? windows.notes : "" };
}

async function browserCheck(current: string, fetchFn: typeof fetch, now: number): Promise<UpdateInfo | null> {
  let body: unknown;
  try {
    const response = await fetchFn(versionFileAddress(updateBaseAddress(), now), { cache: "no-store" });
    if (!response.ok) return null;
    body = await response.json();
  } catch {
    return null;
  }
  const published = readVersionFile(body);
  if (!published || !isNewerVersion(published.version, current)) return null;
  return { current, latest: published.version, notes: published.notes, installable: false };
}

/**
 * An update newer than this build, or null. Inside the host a failing updater rejects (the
 * panel shows why); in a browser every failure of the version file reads as "nothing new".
 */
export async function checkForUpdate(
  fetchFn: typeof fetch = (...args) => fetch(...args),
  now: () => number = Date.now,
): Promise<UpdateInfo | null> {
  const current = await currentVersion();
  if (!insideDesktopHost()) return browserCheck(current, fetchFn, now());
  const found = await hostUpdateCheck();
  if (!found || !isNewerVersion(found.version, current)) return null;
  return { current, latest: found.version, notes: found.notes, installable: true };
}

/**
 * Downloads and installs the update the host finds now, reporting whole percents. Resolves when
 * the installer has the package; the host then exits so that the installer can replace it.
 */
export async function installUpdate(onPercent: (percent: number) => void): Promise<void> {
  if (!insideDesktopHost()) throw new Error(INSTALL_UNSUPPORTED);
  const found = await hostUpdateCheck();
  if (!found) throw new Error(NO_UPDATE_FOUND);
  let progress = NO_PROGRESS;
  const stop = onUpdateProgress((event) => {
    progress = applyProgress(progress, event);
    onPercent(progress.percent);
  });
  try {
    await hostUpdateInstall();
  } finally {
    stop();
  }
}

/** The text a failure shows: its message, whatever shape the host rejected with. */
export function failureMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" ? message : "";
}
