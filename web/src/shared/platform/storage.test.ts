import { afterEach, describe, expect, it, vi } from "vitest";
import { readStored, readStoredJson, removeStored, writeStored } from "./storage";

afterEach(() => localStorage.clear());

describe("guarded storage", () => {
  it("round-trips values and removes them", () => {
    writeStored("tessam_x", "1");
    expect(readStored("tessam_x")).toBe("1");
    removeStored("tessam_x");
    expect(readStored("tessam_x")).toBeNull();
  });

  it.each([
    ["not json", null],
    ['{"a":1}', { a: 1 }],
  ])("reads JSON %s", (raw, expected) => {
    localStorage.setItem("tessam_j", raw);
    expect(readStoredJson("tessam_j")).toEqual(expected);
  });

  it("treats a throwing storage as empty and ignores failed writes", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    expect(readStored("tessam_x")).toBeNull();
    expect(() => writeStored("tessam_x", "1")).not.toThrow();
  });
});
