// Guarded access to the web view's local storage. Storage can be missing (private modes, a
// sandboxed frame) or full; every caller treats a failed read as "nothing stored" and a failed
// write as a no-op, so the rule lives here once.

export function readStored(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    /* a full or unavailable storage loses only this write */
  }
}

export function removeStored(key: string): void {
  try {
    globalThis.localStorage?.removeItem(key);
  } catch {
    /* nothing to remove when storage is unavailable */
  }
}

/** Parses a stored JSON value; anything unreadable counts as nothing stored. */
export function readStoredJson(key: string): unknown {
  const raw = readStored(key);
  if (raw === null) return null;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return null;
  }
}
