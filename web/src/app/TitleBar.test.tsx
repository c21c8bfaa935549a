import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { queryWrapper } from "../test/queries";
import { TitleBar } from "./TitleBar";

function bar() {
  return document.querySelector("[data-titlebar]")!;
}

function pointerAt(y: number) {
  act(() => {
    window.dispatchEvent(new MouseEvent("pointermove", { clientY: y }));
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  window.__TESSAM_HOST__ = {
    invoke: async () => null,
    window: { isMaximized: async () => false, toggleMaximize: async () => undefined },
  };
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__TESSAM_HOST__;
});

describe("title bar visibility", () => {
  it("shows near the top and hides 400 ms after the pointer leaves", () => {
    render(<TitleBar />, { wrapper: queryWrapper() });
    expect(bar()).toHaveAttribute("data-visible", "false");
    expect((bar() as HTMLElement).style.pointerEvents).toBe("none");

    pointerAt(24);
    expect(bar()).toHaveAttribute("data-visible", "true");

    pointerAt(200);
    act(() => vi.advanceTimersByTime(399));
    expect(bar()).toHaveAttribute("data-visible", "true");
    act(() => vi.advanceTimersByTime(1));
    expect(bar()).toHaveAttribute("data-visible", "false");
  });

  it("keeps one hide timer however often the pointer moves below", () => {
    render(<TitleBar />, { wrapper: queryWrapper() });
    pointerAt(5);
    pointerAt(100);
    act(() => vi.advanceTimersByTime(300));
    pointerAt(120);
    act(() => vi.advanceTimersByTime(100));
    expect(bar()).toHaveAttribute("data-visible", "false");
  });

  it.each([
    ["back to the band below the bar", 40],
    ["back to the top", 10],
  ])("cancels a pending hide when the pointer comes %s", (_, y) => {
    render(<TitleBar />, { wrapper: queryWrapper() });
    pointerAt(5);
    pointerAt(100);
    act(() => vi.advanceTimersByTime(200));
    pointerAt(y);
    act(() => vi.advanceTimersByTime(1000));
    expect(bar()).toHaveAttribute("data-visible", "true");
  });
});

describe("title bar buttons", () => {
  it("shows the restore glyph once the window is maximised", async () => {
    let maximized = false;
    window.__TESSAM_HOST__ = {
      invoke: async () => null,
      window: {
        isMaximized: async () => maximized,
        toggleMaximize: async () => {
          maximized = !maximized;
        },
      },
    };
    render(<TitleBar />, { wrapper: queryWrapper() });
    const button = screen.getByRole("button", { name: /Maximize|最大化/ });
    const glyph = () => button.querySelector("svg")!.getAttribute("class");
    const before = glyph();
    await act(async () => {
      fireEvent.click(button);
    });
    expect(maximized).toBe(true);
    expect(glyph()).not.toBe(before);
  });

  it("draws its own tooltips, and none stays after a press until the pointer leaves", () => {
    window.__TESSAM_HOST__ = { invoke: async () => null, window: { isMaximized: async () => false } };
    render(<TitleBar />, { wrapper: queryWrapper() });
    const buttons = screen.getAllByRole("button");
    // A native title tooltip outlives the window moving under it, so none is used.
    for (const button of buttons) {
      expect(button).not.toHaveAttribute("title");
      expect(button.getAttribute("data-tip")).toBe(button.getAttribute("aria-label"));
    }
    const maximize = screen.getByRole("button", { name: /Maximize|最大化/ });
    fireEvent.pointerDown(maximize);
    expect(maximize).toHaveAttribute("data-pressed");
    fireEvent.pointerLeave(maximize);
    expect(maximize).not.toHaveAttribute("data-pressed");
  });
});
