import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { VIEW_FADE_MS, ViewLayer } from "./ViewLayer";
import type { FrameViewProps } from "./viewProps";
import type { ViewId } from "../shared/views";

const noop = () => {};
function props(view: ViewId): FrameViewProps {
  return {
    view,
    role: "buyer",
    signedIn: false,
    country: null,
    customer: null,
    prefill: "",
    quickRequest: "",
    hour: 12,
    stats: [],
    back: noop,
    setView: noop,
    requireSignIn: noop,
    selectCountry: noop,
    forgetCountry: noop,
    selectCustomer: noop,
    closeChat: noop,
    openCity: noop,
    setHomeIdle: noop,
    speak: noop,
    consumePrefill: noop,
    consumeQuickRequest: noop,
  };
}

const leaving = () => document.querySelector("[data-view-leaving]");
const incoming = () => document.querySelector("[data-view]")!;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("view layer", () => {
  it("shows the home placeholder while the home module loads, a plain one for other views", () => {
    const { rerender } = render(<ViewLayer props={props("home")} />);
    expect(document.querySelector("[data-placeholder='home']")).not.toBeNull();
    rerender(<ViewLayer props={props("settings")} />);
    expect(incoming().querySelector("[data-placeholder='view']")).not.toBeNull();
  });

  it("keeps the previous view above the new one for 220 ms, out of reach", () => {
    const { rerender } = render(<ViewLayer props={props("home")} />);
    rerender(<ViewLayer props={props("settings")} />);
    expect(incoming()).toHaveAttribute("data-view", "settings");
    expect(leaving()).toHaveAttribute("data-view-leaving", "home");
    expect(leaving()).toHaveAttribute("aria-hidden", "true");
    expect(leaving()).toHaveAttribute("inert");
    act(() => vi.advanceTimersByTime(VIEW_FADE_MS - 1));
    expect(leaving()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(leaving()).toBeNull();
  });

  it("restarts the incoming fade on a change during a change", () => {
    const { rerender } = render(<ViewLayer props={props("home")} />);
    rerender(<ViewLayer props={props("settings")} />);
    const first = incoming().className;
    act(() => vi.advanceTimersByTime(100));
    rerender(<ViewLayer props={props("categories")} />);
    expect(incoming().className).not.toBe(first);
    expect(leaving()).toHaveAttribute("data-view-leaving", "settings");
    act(() => vi.advanceTimersByTime(VIEW_FADE_MS - 1));
    expect(leaving()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(leaving()).toBeNull();
  });

  it("draws nothing for a view the role does not have", () => {
    render(<ViewLayer props={{ ...props("store"), role: "buyer" }} />);
    expect(incoming().childElementCount).toBe(0);
  });
});
