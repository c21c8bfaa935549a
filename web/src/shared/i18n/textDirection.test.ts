import { afterEach, describe, expect, it, vi } from "vitest";
import { followTextDirection } from "./textDirection";
import { currentLanguage, setLanguage } from "./translate";

describe("followTextDirection", () => {
  const stops: Array<() => void> = [];
  afterEach(async () => {
    stops.splice(0).forEach((stop) => stop());
    await setLanguage("en");
    vi.restoreAllMocks();
  });

  it.each([
    ["ar", "rtl"],
    ["he", "rtl"],
    ["ug", "rtl"],
    ["de", "ltr"],
    ["zh", "ltr"],
  ])("marks the document for %s as %s and follows a switch back", async (code, direction) => {
    const root = document.createElement("html");
    await setLanguage("en");
    stops.push(followTextDirection(root));
    expect(root.dataset.textDirection).toBe("ltr");
    await setLanguage(code);
    expect(currentLanguage()).toBe(code);
    expect(root.dataset.textDirection).toBe(direction);
    await setLanguage("en");
    expect(root.dataset.textDirection).toBe("ltr");
    // Never a dir attribute: the layout stays left to right.
    expect(root.hasAttribute("dir")).toBe(false);
  });

  it("stops following once told to", async () => {
    const root = document.createElement("html");
    const stop = followTextDirection(root);
    stop();
    await setLanguage("fa");
    expect(root.dataset.textDirection).toBe("ltr");
  });
});
