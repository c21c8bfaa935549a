import { afterEach, describe, expect, it, vi } from "vitest";
import {
  checkForUpdate,
  currentVersion,
  installUpdate,
  INSTALL_UNSUPPORTED,
  NO_UPDATE_FOUND,
} from "./channel";
import { fakeHost, type FakeHostScript } from "./fakeHost";

/** Puts a scripted host where the desktop host injects its bridge. */
function installFakeHost(script: FakeHostScript = {}) {
  const host = fakeHost(script);
  window.__TESSAM_HOST__ = host.bridge;
  return host;
}

function removeFakeHost() {
  delete window.__TESSAM_HOST__;
}

afterEach(removeFakeHost);

const update = (version: string, notes?: string) => async (): Promise<unknown> => ({
  version,
  notes,
  date: "2026-12-01",
});

describe("checking inside the host", () => {
  it.each([
    [
      "a newer release",
      update("0.1.2", "Fixes"),
      { current: "0.1.1", latest: "0.1.2", notes: "Fixes", installable: true },
    ],
    [
      "a release without notes",
      update("0.2"),
      { current: "0.1.1", latest: "0.2", notes: "", installable: true },
    ],
    ["the same release", update("0.1.1"), null],
    ["the same release with a fourth piece", update("0.1.1.7"), null],
    ["an older release", update("0.1.0"), null],
    ["no release", async () => null, null],
  ])("%s", async (_name, check, want) => {
    installFakeHost({ version: "0.1.1", check });
    await expect(checkForUpdate()).resolves.toEqual(want);
  });

  it("passes the updater's failure on, and counts a host that cannot name its version as 0.1.0", async () => {
    installFakeHost({ check: () => Promise.reject(new Error("manifest unreachable")) });
    await expect(checkForUpdate()).rejects.toThrow("manifest unreachable");
    installFakeHost({ version: () => Promise.reject(new Error("no")), check: update("0.1.0") });
    await expect(currentVersion()).resolves.toBe("0.1.0");
    await expect(checkForUpdate()).resolves.toBeNull();
  });
});

describe("checking in a browser", () => {
  const file = (body: unknown, status = 200) =>
    vi.fn(
      async (_input: RequestInfo | URL, _init?: RequestInit) =>
        new Response(JSON.stringify(body), { status }),
    );

  it("reads the version file afresh: a time in the address and no cache", async () => {
    const fetchFn = file({ platforms: { windows: { version: "0.3.0", notes: "New globe" } } });
    await expect(checkForUpdate(fetchFn, () => 1_750_000_000_123)).resolves.toEqual({
      current: "0.1.0",
      latest: "0.3.0",
      notes: "New globe",
      installable: false,
    });
    const [address, init] = fetchFn.mock.calls[0];
    expect(String(address)).toMatch(/\/tessam\/cn\/version\.json\?t=1750000000123$/);
    expect(init).toMatchObject({ cache: "no-store" });
  });

  it.each([
    ["the same version", file({ platforms: { windows: { version: "0.1.0" } } })],
    ["a failure status", file({ platforms: { windows: { version: "9.0.0" } } }, 503)],
    ["no version member", file({ platforms: { windows: { notes: "x" } } })],
    ["an unreadable body", vi.fn(async () => new Response("<html>", { status: 200 }))],
    ["a failed request", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch")))],
  ])("finds nothing with %s", async (_name, fetchFn) => {
    await expect(checkForUpdate(fetchFn as typeof fetch)).resolves.toBeNull();
  });
});

describe("installing", () => {
  it("reports whole percents from the host's progress and stops listening afterwards", async () => {
    const host = installFakeHost({
      check: update("0.2.0"),
      install: async (emit) => {
        emit({ event: "Started", contentLength: 200 });
        emit({ event: "Progress", chunkLength: 50 });
        emit({ event: "Progress", chunkLength: 99 });
        emit({ event: "Progress", chunkLength: "lots" });
        emit({ event: "Finished" });
        return null;
      },
    });
    const seen: number[] = [];
    await installUpdate((p) => seen.push(p));
    expect(seen).toEqual([0, 25, 75, 75, 100]);
    expect(host.calls).toEqual(["update_check", "update_install"]);
    expect(host.listeners("update_progress")).toBe(0);
  });

  it.each([
    ["outside the host", null, INSTALL_UNSUPPORTED],
    ["when the host finds nothing", { check: async (): Promise<null> => null }, NO_UPDATE_FOUND],
    [
      "when the package fails verification",
      { check: update("0.2.0"), install: () => Promise.reject(new Error("signature mismatch")) },
      "signature mismatch",
    ],
  ])("fails %s", async (_name, script, message) => {
    const host = script ? installFakeHost(script) : null;
    await expect(installUpdate(() => {})).rejects.toThrow(message);
    if (host) expect(host.listeners("update_progress")).toBe(0);
  });
});
