import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TranslationKey } from "../shared/i18n";
import { FrameBoundary, RootBoundary } from "./boundaries";
import { LAST_ERROR_KEY, type LastErrorRecord } from "./lastError";

// Lets a test make the lookups of the frame boundary's own screen fail, to see the failure pass outwards.
const lookup = vi.hoisted(() => ({ failInFrameScreen: false }));
vi.mock("../shared/i18n", async (importOriginal) => {
  const real = await importOriginal<typeof import("../shared/i18n")>();
  return {
    ...real,
    translate: (key: TranslationKey) => {
      if (lookup.failInFrameScreen && new Error().stack?.includes("FrameBoundary.render")) {
        throw new Error("lookup failed");
      }
      return real.translate(key);
    },
  };
});

function ExplodingView(): never {
  throw new Error("view exploded");
}

beforeEach(() => {
  localStorage.clear();
  lookup.failInFrameScreen = false;
  // React reports every caught error on the console; the screens are what these tests look at.
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(cleanup);

describe("frame boundary", () => {
  it("shows its screen and leaves a record of the failure", () => {
    const before = Date.now();
    render(
      <RootBoundary>
        <FrameBoundary>
          <ExplodingView />
        </FrameBoundary>
      </RootBoundary>,
    );
    const screenEl = document.querySelector("[data-boundary='frame']")!;
    expect(screenEl).not.toBeNull();
    expect(screen.getByRole("heading")).toHaveTextContent(/Render Error|渲染错误/);
    expect(screenEl.querySelector("pre")!.textContent).toMatch(/^view exploded\n\nError: view exploded/);

    const record = JSON.parse(localStorage.getItem(LAST_ERROR_KEY)!) as LastErrorRecord;
    expect(record.message).toBe("view exploded");
    expect(record.stack).toContain("ExplodingView");
    expect(record.componentStack).toContain("ExplodingView");
    expect(record.time).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(Date.parse(record.time)).toBeGreaterThanOrEqual(before - 1);
  });

  it("removes the record before reloading", () => {
    let recordAtReload: string | null = "unset";
    const reload = vi.fn(() => {
      recordAtReload = localStorage.getItem(LAST_ERROR_KEY);
    });
    render(
      <FrameBoundary reload={reload}>
        <ExplodingView />
      </FrameBoundary>,
    );
    expect(localStorage.getItem(LAST_ERROR_KEY)).not.toBeNull();
    fireEvent.click(screen.getByRole("button"));
    expect(reload).toHaveBeenCalledTimes(1);
    expect(recordAtReload).toBeNull();
  });

  it("draws its children while nothing fails", () => {
    render(
      <FrameBoundary>
        <p>globe</p>
      </FrameBoundary>,
    );
    expect(screen.getByText("globe")).toBeInTheDocument();
    expect(localStorage.getItem(LAST_ERROR_KEY)).toBeNull();
  });
});

describe("root boundary", () => {
  it("catches a failure outside the frame boundary and stores nothing", () => {
    const reload = vi.fn();
    render(
      <RootBoundary reload={reload}>
        <ExplodingView />
        <FrameBoundary>
          <p>views</p>
        </FrameBoundary>
      </RootBoundary>,
    );
    const page = document.querySelector("[data-boundary='root']")!;
    expect(page).not.toBeNull();
    const [message, stack] = page.querySelectorAll("pre");
    expect(message.textContent).toBe("view exploded");
    expect(stack.textContent).toContain("ExplodingView");
    expect(localStorage.getItem(LAST_ERROR_KEY)).toBeNull();
    fireEvent.click(screen.getByRole("button"));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("takes over when the frame boundary's own screen fails", () => {
    lookup.failInFrameScreen = true;
    render(
      <RootBoundary>
        <FrameBoundary>
          <ExplodingView />
        </FrameBoundary>
      </RootBoundary>,
    );
    expect(document.querySelector("[data-boundary='frame']")).toBeNull();
    const page = document.querySelector("[data-boundary='root']")!;
    expect(page.querySelector("pre")!.textContent).toBe("lookup failed");
  });
});
