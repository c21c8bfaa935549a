import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translate } from "../i18n";
import { fakeHost, type FakeHostScript } from "./fakeHost";
import { SNOOZE_MS, UPDATE_SNOOZE_KEY } from "./snooze";
import { SILENT_CHECK_DELAY_MS, UpdateBanner } from "./UpdateBanner";

/** Puts a scripted host where the desktop host injects its bridge. */
function installFakeHost(script: FakeHostScript = {}) {
  const host = fakeHost(script);
  window.__TESSAM_HOST__ = host.bridge;
  return host;
}

function removeFakeHost() {
  delete window.__TESSAM_HOST__;
}

const NOW = 1_800_000_000_000;
const release =
  (version = "0.2.0") =>
  async () => ({ version, notes: "Faster globe", date: "" });

/** Lets pending promises and the timers due within `ms` run. */
async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function mount(script: FakeHostScript | null) {
  const host = script ? installFakeHost(script) : null;
  render(<UpdateBanner />);
  return host;
}

const banner = () => screen.queryByRole("status");
const button = (name: string) => screen.getByRole("button", { name });
/** "Later" and the close button share their accessible name; the close button is marked. */
const laterButtons = () => screen.queryAllByRole("button", { name: translate("update_later") });
const later = () => laterButtons().find((b) => !b.dataset.action);
const close = () => laterButtons().find((b) => b.dataset.action === "close");

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  removeFakeHost();
  vi.useRealTimers();
});

describe("the update banner", () => {
  it("checks quietly after 6 s and offers the update it found", async () => {
    const host = mount({ version: "0.1.1", check: release() });
    await flush(SILENT_CHECK_DELAY_MS - 1);
    expect(host!.calls).not.toContain("update_check");
    expect(banner()).toBeNull();
    await flush(1);
    expect(host!.calls).toContain("update_check");
    expect(banner()).toHaveTextContent(translate("update_available", { version: "0.2.0" }));
    expect(banner()).toHaveTextContent(
      translate("update_available_desc", { current: "0.1.1", latest: "0.2.0" }),
    );
    expect(button(translate("update_now"))).toBeEnabled();
  });

  it.each([
    ["nothing new", async () => null],
    ["the same release", release("0.1.1")],
    ["a failing check", () => Promise.reject(new Error("offline"))],
  ])("stays hidden after %s", async (_name, check) => {
    const host = mount({ version: "0.1.1", check });
    await flush(SILENT_CHECK_DELAY_MS);
    expect(host!.calls).toContain("update_check");
    expect(banner()).toBeNull();
  });

  it.each([
    ["11 hours ago", 11 * 3_600_000, false],
    ["12 hours ago", SNOOZE_MS, true],
  ])("with 'later' pressed %s, checks: %s", async (_name, ago, checks) => {
    localStorage.setItem(UPDATE_SNOOZE_KEY, String(NOW - ago));
    const host = mount({ check: release() });
    await flush(SILENT_CHECK_DELAY_MS);
    expect(host!.calls.includes("update_check")).toBe(checks);
    expect(banner() !== null).toBe(checks);
  });

  it("makes no check when it goes before the 6 s are over", async () => {
    const host = mount({ check: release() });
    await flush(1000);
    cleanup();
    await flush(SILENT_CHECK_DELAY_MS);
    expect(host!.calls).not.toContain("update_check");
  });

  it("'later' snoozes for 12 hours; the close button closes for this run only", async () => {
    mount({ check: release() });
    await flush(SILENT_CHECK_DELAY_MS);
    fireEvent.click(later()!);
    expect(banner()).toBeNull();
    expect(localStorage.getItem(UPDATE_SNOOZE_KEY)).toBe(String(NOW + SILENT_CHECK_DELAY_MS));

    cleanup();
    localStorage.clear();
    mount({ check: release() });
    await flush(SILENT_CHECK_DELAY_MS);
    fireEvent.click(close()!);
    expect(banner()).toBeNull();
    expect(localStorage.getItem(UPDATE_SNOOZE_KEY)).toBeNull();
  });

  it("downloads with progress, installs, and tells the user to reopen", async () => {
    let emit: (payload: unknown) => void = () => {};
    let finish: () => void = () => {};
    mount({
      check: release(),
      install: (send) => {
        emit = send;
        return new Promise((ok) => (finish = () => ok(null)));
      },
    });
    await flush(SILENT_CHECK_DELAY_MS);
    fireEvent.click(button(translate("update_now")));
    await flush();
    expect(banner()).toHaveTextContent(translate("update_downloading", { percent: 0 }));
    // No "later" while the download runs; the close button stays.
    expect(later()).toBeUndefined();
    expect(close()).toBeDefined();

    act(() => emit({ event: "Started", contentLength: 400 }));
    act(() => emit({ event: "Progress", chunkLength: 100 }));
    expect(banner()).toHaveTextContent(translate("update_downloading", { percent: 25 }));
    expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuenow", "25");
    act(() => emit({ event: "Finished" }));
    expect(banner()).toHaveTextContent(translate("update_downloading", { percent: 100 }));

    finish();
    await flush();
    expect(banner()).toHaveTextContent(translate("update_installing"));
    await flush(1199);
    expect(banner()).toHaveTextContent(translate("update_installing"));
    await flush(1);
    expect(banner()).toHaveTextContent(translate("update_installed_hint"));
  });

  it("shows a failed install with its message and retries it", async () => {
    let attempts = 0;
    mount({
      check: release(),
      install: async () => {
        attempts += 1;
        if (attempts === 1) throw new Error("signature mismatch");
        return null;
      },
    });
    await flush(SILENT_CHECK_DELAY_MS);
    fireEvent.click(button(translate("update_now")));
    await flush();
    expect(banner()).toHaveTextContent(translate("update_failed", { error: "signature mismatch" }));
    expect(banner()?.querySelector("[data-icon='alert']")).not.toBeNull();
    fireEvent.click(button(translate("update_retry")));
    await flush();
    expect(attempts).toBe(2);
    expect(banner()).toHaveTextContent(translate("update_installing"));
  });

  it("is never shown in a browser, even when the version file announces a newer release", async () => {
    const fetchMock = vi.fn(
      async () =>
        new Response(JSON.stringify({ platforms: { windows: { version: "9.0.0" } } }), { status: 200 }),
    );
    vi.stubGlobal("fetch", fetchMock);
    mount(null);
    await flush(SILENT_CHECK_DELAY_MS);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(banner()).toBeNull();
    vi.unstubAllGlobals();
  });
});
