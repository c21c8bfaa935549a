// The record of the last drawing failure, kept for whoever inspects the machine afterwards.
import { removeStored, writeStored } from "../shared/platform/storage";

export const LAST_ERROR_KEY = "tessam_last_error";

export interface LastErrorRecord {
  message: string;
  stack: string;
  componentStack: string;
  time: string;
}

export function describeError(error: unknown): { message: string; stack: string } {
  if (error instanceof Error) return { message: error.message, stack: error.stack ?? "" };
  return { message: String(error), stack: "" };
}

export function lastErrorRecord(
  error: unknown,
  componentStack: string | null | undefined,
  now: Date,
): LastErrorRecord {
  return { ...describeError(error), componentStack: componentStack ?? "", time: now.toISOString() };
}

export function storeLastError(record: LastErrorRecord): void {
  writeStored(LAST_ERROR_KEY, JSON.stringify(record));
}

export function clearLastError(): void {
  removeStored(LAST_ERROR_KEY);
}
