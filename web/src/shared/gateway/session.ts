// The signed-in state as the client sees it: a stored token, its expiry and the user's role. The
// gateway remains the judge; a token the client cannot read counts as valid until it refuses it.
import { readStored, writeStored } from "../platform/storage";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY, USER_ROLE_KEY } from "./keys";

export type UserRole = "buyer" | "seller";

function decodeBase64Url(piece: string): string {
  const base64 = piece.replace(/-/g, "+").replace(/_/g, "/");
  const padded = base64 + "=".repeat((4 - (base64.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
  return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
}

/** The token's expiry in milliseconds since 1970, or null when it has none the client can read. */
export function tokenExpiry(token: string): number | null {
  const pieces = token.split(".");
  if (pieces.length !== 3) return null;
  try {
    const payload: unknown = JSON.parse(decodeBase64Url(pieces[1]));
    const exp = (payload as { exp?: unknown } | null)?.exp;
    return typeof exp === "number" && Number.isFinite(exp) && exp !== 0 ? exp * 1000 : null;
  } catch {
    return null;
  }
}

export function isSignedIn(now: number = Date.now()): boolean {
  const token = readStored(ACCESS_TOKEN_KEY);
  if (!token) return false;
  const expiry = tokenExpiry(token);
  return expiry === null || now < expiry;
}

/** Anything but exactly "seller" is a buyer: an unknown role must not unlock seller screens. */
export function toUserRole(value: unknown): UserRole {
  return value === "seller" ? "seller" : "buyer";
}

export function storedUserRole(): UserRole {
  return toUserRole(readStored(USER_ROLE_KEY));
}

export function storeUserRole(role: UserRole): void {
  writeStored(USER_ROLE_KEY, role);
}

export function storeSession(token: string, email: string): void {
  writeStored(ACCESS_TOKEN_KEY, token);
  writeStored(LOGIN_EMAIL_KEY, email);
}

export function storedAccessToken(): string | null {
  return readStored(ACCESS_TOKEN_KEY) || null;
}

export function storedLoginEmail(): string | null {
  return readStored(LOGIN_EMAIL_KEY);
}
