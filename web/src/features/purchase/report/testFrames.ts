// A hand-driven requestAnimationFrame: tests say which display frames happen and when.
import { act } from "@testing-library/react";
import { vi } from "vitest";

export function installFakeFrames() {
  let nextId = 1;
  const pending = new Map<number, FrameRequestCallback>();
  const cancelled: number[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => {
    const id = nextId++;
    pending.set(id, callback);
    return id;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => {
    cancelled.push(id);
    pending.delete(id);
  });
  return {
    pending,
    cancelled,
    /** Runs every frame callback waiting now, as one display frame at time `now`. */
    frame(now: number) {
      const due = [...pending.values()];
      pending.clear();
      act(() => due.forEach((callback) => callback(now)));
    },
  };
}
