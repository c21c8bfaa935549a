import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { anonymousId, cleanReferralCode, referralCode } from "./identity";
import { ANON_ID_KEY, REF_CODE_KEY } from "./keys";

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const ANON = /^anon-[0-9a-z]+-[0-9a-z]{0,8}$/;

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("anonymousId", () => {
  it.each([
    ["8 characters", "abcd-123", true],
    ["64 characters", "a".repeat(64), true],
    ["a UUID", "0b6f2d1e-9a0c-4f3e-8b1a-2c3d4e5f6a7b", true],
    ["7 characters", "abc-123", false],
    ["65 characters", "a".repeat(65), false],
    ["an underscore", "abcd_1234", false],
    ["a blank", "abcd 1234", false],
    ["empty", "", false],
  ])("a stored id of %s is kept: %s", (_name, stored, kept) => {
    localStorage.setItem(ANON_ID_KEY, stored);
    const id = anonymousId();
    if (kept) {
      expect(id).toBe(stored);
    } else {
      expect(id).toMatch(UUID);
      expect(localStorage.getItem(ANON_ID_KEY)).toBe(id);
    }
  });

  it("makes one id and then keeps returning it", () => {
    const first = anonymousId();
    expect(first).toMatch(UUID);
    expect(anonymousId()).toBe(first);
    expect(localStorage.getItem(ANON_ID_KEY)).toBe(first);
  });

  it("falls back to an anon- id where the platform cannot make UUIDs, and stores it", () => {
    vi.stubGlobal("crypto", {});
    const id = anonymousId();
    expect(id).toMatch(ANON);
    expect(localStorage.getItem(ANON_ID_KEY)).toBe(id);
    expect(anonymousId()).toBe(id);
  });

  it.each([
    ["cannot be read", "getItem"],
    ["cannot be written", "setItem"],
  ] as const)("gives a different throwaway id per call when storage %s", (_name, method) => {
    vi.spyOn(Storage.prototype, method).mockImplementation(() => {
      throw new Error("denied");
    });
    const ids = [anonymousId(), anonymousId(), anonymousId()];
    for (const id of ids) expect(id).toMatch(ANON);
    expect(new Set(ids).size).toBe(3);
  });
});

describe("referralCode", () => {
  it.each([
    ["ab-12_cd!ef", "AB12CDEF"],
    ["  xy9zz1  ", "XY9ZZ1"],
    ["abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOP"],
    ["中文ab", "AB"],
  ])("cleans %j to %s", (raw, clean) => expect(cleanReferralCode(raw)).toBe(clean));

  it.each([
    {
      name: "a code of 8 replaces the stored one",
      search: "?ref=ab-12_cd!ef",
      stored: "OLD123",
      code: "AB12CDEF",
      kept: "AB12CDEF",
    },
    {
      name: "a code of 20 is cut to 16",
      search: "?x=1&ref=abcdefghij0123456789",
      stored: null,
      code: "ABCDEFGHIJ012345",
      kept: "ABCDEFGHIJ012345",
    },
    {
      name: "a code of exactly 6 is taken",
      search: "?ref=abc123",
      stored: null,
      code: "ABC123",
      kept: "ABC123",
    },
    {
      name: "a code of 5 leaves the stored one",
      search: "?ref=abc12",
      stored: "OLD123",
      code: "OLD123",
      kept: "OLD123",
    },
    { name: "a code of 5 with none stored", search: "?ref=abc12", stored: null, code: "", kept: null },
    { name: "no ref at all", search: "", stored: "OLD123", code: "OLD123", kept: "OLD123" },
    {
      name: "an encoded ref",
      search: "?ref=%20ab%2Dcd%20ef%20",
      stored: null,
      code: "ABCDEF",
      kept: "ABCDEF",
    },
  ])("$name", ({ search, stored, code, kept }) => {
    if (stored) localStorage.setItem(REF_CODE_KEY, stored);
    expect(referralCode(search)).toBe(code);
    expect(localStorage.getItem(REF_CODE_KEY)).toBe(kept);
  });

  it("reads the page address by default", () => {
    window.history.replaceState(null, "", "/?ref=partner77");
    try {
      expect(referralCode()).toBe("PARTNER77");
    } finally {
      window.history.replaceState(null, "", "/");
    }
  });

  it("still gives a fresh code when storage fails", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    expect(referralCode("?ref=abcdef")).toBe("ABCDEF");
  });
});
