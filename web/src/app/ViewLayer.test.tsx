import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { VIEW_FADE_MS, ViewLayer } from "./ViewLayer";
import type { ViewContext, ViewId } from "../shared/views";

const noop = () => {};
function props(view: ViewId): ViewContext {
  return {
    view,
    params: {},
    role: "buyer",
    signedIn: false,
    navigate: noop,
    back: noop,
    setParams: noop,
    requireSignIn: noop,
    setIdle: noop,
    openCity: noop,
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
    const { rerender } = render(<ViewLayer context={props("home")} />);
    expect(document.querySelector("[data-placeholder='home']")).not.toBeNull();
    rerender(<ViewLayer context={props("settings")} />);
    expect(incoming().querySelector("[data-placeholder='view']")).not.toBeNull();
  });

  it("keeps the previous view above the new one for 220 ms, out of reach", () => {
    const { rerender } = render(<ViewLayer context={props("home")} />);
    rerender(<ViewLayer context={props("settings")} />);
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
    const { rerender } = render(<ViewLayer context={props("home")} />);
    rerender(<ViewLayer context={props("settings")} />);
    const first = incoming().className;
    act(() => vi.advanceTimersByTime(100));
    rerender(<ViewLayer context={props("categories")} />);
    expect(incoming().className).not.toBe(first);
    expect(leaving()).toHaveAttribute("data-view-leaving", "settings");
    act(() => vi.advanceTimersByTime(VIEW_FADE_MS - 1));
    expect(leaving()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(leaving()).toBeNull();
  });

  it("draws nothing for a view the role does not have", () => {
    render(<ViewLayer context={{ ...props("store"), role: "buyer" }} />);
    expect(incoming().childElementCount).toBe(0);
  });
});

describe("view inputs", () => {
  it("draws nothing for a view whose required input is missing", () => {
    render(<ViewLayer context={props("country-map")} />);
    expect(incoming().childElementCount).toBe(0);
  });

  it("draws a view once its required input is there", () => {
    render(<ViewLayer context={{ ...props("country-map"), params: { country: { name: "Peru", iso2: "PE" } } }} />);
    expect(incoming().querySelector("[data-placeholder='view']")).not.toBeNull();
  });
});
