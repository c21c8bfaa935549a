// "Later" on the update banner: the time it was pressed, kept across runs, quiets the banner for
// twelve hours.
import { readStored, writeStored } from "../platform/storage";

export const UPDATE_SNOOZE_KEY = "tessam_update_snooze";
export const SNOOZE_MS = 12 * 60 * 60 * 1000;

/**
 * Whether a snooze stored as milliseconds since 1970 still holds at `now`. Nothing stored, or
 * anything unreadable, is no snooze; so is a time ahead of the clock (the clock was set back),
 * which would otherwise silence updates until the clock caught up.
 */
export function snoozeHolds(stored: string | null, now: number): boolean {
  if (stored === null || !/^\s*\d+\s*$/.test(stored)) return false;
  const elapsed = now - Number.parseInt(stored, 10);
  return elapsed >= 0 && elapsed < SNOOZE_MS;
}

export function isSnoozed(now: number = Date.now()): boolean {
  return snoozeHolds(readStored(UPDATE_SNOOZE_KEY), now);
}

/** A write that fails is lost: the banner still closes for this run. */
export function snooze(now: number = Date.now()): void {
  writeStored(UPDATE_SNOOZE_KEY, String(Math.floor(now)));
}
