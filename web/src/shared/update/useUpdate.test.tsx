import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { fakeHost, type FakeHostScript } from "./fakeHost";
import { useUpdate } from "./useUpdate";

/** Puts a scripted host where the desktop host injects its bridge. */
function installFakeHost(script: FakeHostScript = {}) {
  const host = fakeHost(script);
  window.__TESSAM_HOST__ = host.bridge;
  return host;
}

function removeFakeHost() {
  delete window.__TESSAM_HOST__;
}

afterEach(() => {
  cleanup();
  removeFakeHost();
});

describe("useUpdate", () => {
  it("ignores a check started while one is running, and takes a new one afterwards", async () => {
    let answer: () => void = () => {};
    const host = installFakeHost({
      check: () => new Promise((ok) => (answer = () => ok({ version: "0.2.0", notes: "", date: "" }))),
    });
    const { result } = renderHook(() => useUpdate());
    let first: Promise<void> = Promise.resolve();
    act(() => {
      first = result.current.check(false);
      void result.current.check(true);
    });
    const checks = () => host.calls.filter((c) => c === "update_check").length;
    await waitFor(() => expect(checks()).toBe(1));
    await act(async () => {
      await new Promise((ok) => setTimeout(ok, 20));
    });
    expect(checks()).toBe(1);
    await act(async () => {
      answer();
      await first;
    });
    expect(result.current.state.phase).toBe("available");
    act(() => void result.current.check(false));
    await waitFor(() => expect(checks()).toBe(2));
  });

  it("drops answers that arrive after the component has gone", async () => {
    let answer: () => void = () => {};
    installFakeHost({ check: () => new Promise((ok) => (answer = () => ok(null))) });
    const { result, unmount } = renderHook(() => useUpdate());
    await waitFor(() => expect(result.current.state.current).toBe("0.1.1"));
    act(() => void result.current.check(false));
    expect(result.current.state.phase).toBe("checking");
    unmount();
    await act(async () => answer());
    expect(result.current.state.phase).toBe("checking");
  });
});
