// Random ids for the client's own keys. Old web views lack crypto.randomUUID; callers then build
// a time-based fallback from these pieces.

export function randomUuid(): string | null {
  try {
    const maker = globalThis.crypto?.randomUUID;
    return typeof maker === "function" ? maker.call(globalThis.crypto) : null;
  } catch {
    return null;
  }
}

/** Up to `length` random base-36 characters (fewer when Math.random happens to end early). */
export function randomBase36(length: number): string {
  return Math.random()
    .toString(36)
    .slice(2, 2 + length);
}
