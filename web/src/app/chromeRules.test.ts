import { describe, expect, it } from "vitest";
import { backgroundForHour, titleBarStep } from "./chromeRules";

describe("backgroundForHour", () => {
  const cases: [number, string][] = [
    [0, "#04060c"],
    [4, "#04060c"],
    [5, "#0a0c16"],
    [7, "#0a0c16"],
    [8, "#05070f"],
    [16, "#05070f"],
    [17, "#0a0a12"],
    [19, "#0a0a12"],
    [20, "#04060c"],
    [23, "#04060c"],
  ];
  it.each(cases)("hour %i gives %s", (hour, colour) => {
    expect(backgroundForHour(hour)).toBe(colour);
  });
});

describe("titleBarStep", () => {
  const cases: { y: number; pending: boolean; step: string }[] = [
    { y: 0, pending: false, step: "show" },
    { y: 24, pending: true, step: "show" },
    { y: 25, pending: true, step: "cancelHide" },
    { y: 60, pending: true, step: "cancelHide" },
    { y: 61, pending: false, step: "startHide" },
    { y: 61, pending: true, step: "none" },
    { y: 500, pending: false, step: "startHide" },
  ];
  it.each(cases)("pointer at $y px, hide pending $pending: $step", ({ y, pending, step }) => {
    expect(titleBarStep(y, pending)).toBe(step);
  });
});
