// Who the visitor is before (and after) signing in: a stable anonymous id for the usage funnel,
// and the referral code a partner's link carried in.
import { readStored, writeStored } from "../platform/storage";
import { ANON_ID_KEY, REF_CODE_KEY } from "./keys";
import { randomBase36, randomUuid } from "./random";

const ANON_ID_PATTERN = /^[A-Za-z0-9-]{8,64}$/;

function throwawayId(): string {
  return `anon-${Date.now().toString(36)}-${randomBase36(8)}`;
}

/**
 * The visitor id kept under `tessam_anon_id`, made on first use. Without working storage every
 * call gets a different throwaway id: pretending to be stable would merge unrelated visitors.
 */
export function anonymousId(): string {
  let storage: Storage;
  let stored: string | null;
  try {
    storage = globalThis.localStorage;
    stored = storage.getItem(ANON_ID_KEY);
  } catch {
    return throwawayId();
  }
  if (stored !== null && ANON_ID_PATTERN.test(stored)) return stored;
  const id = randomUuid() ?? throwawayId();
  try {
    storage.setItem(ANON_ID_KEY, id);
  } catch {
    return throwawayId();
  }
  return id;
}

/** Upper case, A–Z and 0–9 only, at most 16 characters. */
export function cleanReferralCode(raw: string): string {
  return raw
    .trim()
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "")
    .slice(0, 16);
}

/**
 * The referral code: a fresh one of at least 6 characters from the page address's `ref` replaces
 * the stored one; otherwise the stored one (or empty text) stays in use.
 */
export function referralCode(search: string = globalThis.location?.search ?? ""): string {
  try {
    const code = cleanReferralCode(new URLSearchParams(search).get("ref") ?? "");
    if (code.length >= 6) {
      writeStored(REF_CODE_KEY, code);
      return code;
    }
  } catch {
    /* an unreadable address leaves the stored code in use */
  }
  return readStored(REF_CODE_KEY) ?? "";
}
