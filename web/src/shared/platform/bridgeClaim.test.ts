import { afterEach, describe, expect, it, vi } from "vitest";
import type { HostBridge, HostEntry } from "./bridge";

// The host's entry as its page script builds it: claim hands out the bridge until seal.
function hostEntry(bridge: HostBridge): HostEntry & { sealed: () => boolean } {
  let sealed = false;
  return {
    claim: () => {
      if (sealed) throw new Error("the host bridge has been claimed");
      return bridge;
    },
    seal: () => {
      sealed = true;
    },
    sealed: () => sealed,
  };
}

// Each case loads the module afresh, as a page load would.
async function loadBridge() {
  vi.resetModules();
  return import("./bridge");
}

afterEach(() => {
  delete window.__TESSAM_HOST__;
});

describe("claiming the host's bridge", () => {
  it("claims it while the module loads, seals it, and calls through what it claimed", async () => {
    const invoke = vi.fn(async (cmd: string) => `answer to ${cmd}`);
    const entry = hostEntry({ invoke });
    window.__TESSAM_HOST__ = entry;
    const bridge = await loadBridge();
    expect(entry.sealed()).toBe(true);
    expect(() => entry.claim()).toThrow("claimed");
    expect(bridge.insideDesktopHost()).toBe(true);
    await expect(bridge.invokeHost("app_version")).resolves.toBe("answer to app_version");
    expect(invoke).toHaveBeenCalledWith("app_version", {});
  });

  it("holds no bridge when another script claimed and sealed it first", async () => {
    const entry = hostEntry({ invoke: vi.fn() });
    entry.claim();
    entry.seal();
    window.__TESSAM_HOST__ = entry;
    const bridge = await loadBridge();
    expect(bridge.insideDesktopHost()).toBe(false);
    await expect(bridge.invokeHost("app_version")).rejects.toThrow("not inside the desktop host");
  });

  it("takes a plain bridge object as it is, for tests and development tools", async () => {
    const invoke = vi.fn(async () => "plain");
    window.__TESSAM_HOST__ = { invoke };
    const bridge = await loadBridge();
    await expect(bridge.invokeHost("app_version")).resolves.toBe("plain");
  });
});
