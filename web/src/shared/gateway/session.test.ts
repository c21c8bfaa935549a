import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ACCESS_TOKEN_KEY, USER_ROLE_KEY } from "./keys";
import { isSignedIn, storedUserRole, tokenExpiry, toUserRole } from "./session";

function base64url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, "-")
    .replace(/\//g, "_")
    .replace(/=+$/, "");
}

function jwt(payload: unknown): string {
  return `${base64url('{"alg":"HS256","typ":"JWT"}')}.${base64url(JSON.stringify(payload))}.c2ln`;
}

// "?>?" and "ÿ" encode to "Pz4_" and "w78" in base64url: the "_" and the missing padding must
// both be handled for the expiry to be read.
const URLSAFE_PAYLOAD = { sub: "?>?", name: "ÿ", exp: 1_900_000_000 };

describe("tokenExpiry", () => {
  it("needs the base64url alphabet for the fixture to mean anything", () => {
    expect(jwt(URLSAFE_PAYLOAD).split(".")[1]).toMatch(/[-_]/);
  });

  it.each<[string, string, number | null]>([
    ["exp in seconds", jwt({ exp: 1_700_000_000 }), 1_700_000_000_000],
    ["base64url characters and no padding", jwt(URLSAFE_PAYLOAD), 1_900_000_000_000],
    ["padded payload", `a.${btoa(JSON.stringify({ exp: 5 }))}.c`, 5000],
    ["non-ASCII claims", jwt({ name: "张三", exp: 10 }), 10_000],
    ["no exp", jwt({ sub: "u1" }), null],
    ["exp zero", jwt({ exp: 0 }), null],
    ["exp as text", jwt({ exp: "1700000000" }), null],
    ["payload is not JSON", `a.${base64url("not json")}.c`, null],
    ["payload is not base64", "a.%%%.c", null],
    ["payload is null", `a.${base64url("null")}.c`, null],
    ["two pieces", "a.b", null],
    ["four pieces", `${jwt({ exp: 10 })}.d`, null],
    ["empty", "", null],
  ])("%s", (_name, token, expected) => {
    expect(tokenExpiry(token)).toBe(expected);
  });
});

describe("isSignedIn", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());
  const expiry = 1_800_000_000_000;

  it.each<[string, string | null, number, boolean]>([
    ["nothing stored", null, 0, false],
    ["empty token", "", 0, false],
    ["before expiry", jwt({ exp: expiry / 1000 }), expiry - 1, true],
    ["at expiry", jwt({ exp: expiry / 1000 }), expiry, false],
    ["after expiry", jwt({ exp: expiry / 1000 }), expiry + 1, false],
    ["base64url token before its expiry", jwt(URLSAFE_PAYLOAD), 1_899_999_999_999, true],
    ["base64url token after its expiry", jwt(URLSAFE_PAYLOAD), 1_900_000_000_001, false],
    ["no exp", jwt({ sub: "u" }), expiry * 10, true],
    ["undecodable middle piece", "a.%%%.c", expiry, true],
    ["not three pieces", "opaque-token", expiry, true],
  ])("%s", (_name, token, now, expected) => {
    if (token !== null) localStorage.setItem(ACCESS_TOKEN_KEY, token);
    expect(isSignedIn(now)).toBe(expected);
  });

  it("counts an unreadable storage as signed out", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    expect(isSignedIn()).toBe(false);
  });
});

describe("roles", () => {
  afterEach(() => localStorage.clear());

  it.each([
    ["seller", "seller"],
    ["buyer", "buyer"],
    ["admin", "buyer"],
    ["Seller", "buyer"],
    [undefined, "buyer"],
    [null, "buyer"],
  ])("%s counts as %s", (value, role) => {
    expect(toUserRole(value)).toBe(role);
    if (typeof value === "string") localStorage.setItem(USER_ROLE_KEY, value);
    else localStorage.removeItem(USER_ROLE_KEY);
    expect(storedUserRole()).toBe(role);
  });
});
