import { act, cleanup, render, screen } from "@testing-library/react";
import { useMemo } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { currentLanguage, setLanguage } from "./translate";
import { localeAccessor, useLocale } from "./useLocale";

// A view that derives a value from `t`, the way views memoise labels.
function Labels() {
  const { lang, t, tc, weekDay, changeLang } = useLocale();
  const title = useMemo(() => t("langsel_title"), [t]);
  return (
    <div>
      <span data-testid="lang">{lang}</span>
      <span data-testid="title">{title}</span>
      <span data-testid="country">{tc("Germany")}</span>
      <span data-testid="day">{weekDay(new Date(2024, 2, 3))}</span>
      <button onClick={() => changeLang("de")}>de</button>
    </div>
  );
}

const text = (id: string) => screen.getByTestId(id).textContent;

beforeEach(async () => {
  await setLanguage("zh");
});

afterEach(cleanup);

describe("localeAccessor", () => {
  it("is the same hook as useLocale", () => {
    expect(localeAccessor).toBe(useLocale);
  });

  it("redraws the view, memoised texts included, when the language changes elsewhere", async () => {
    render(<Labels />);
    expect([text("lang"), text("title"), text("country"), text("day")]).toEqual([
      "zh",
      "语言",
      "德国",
      "星期日",
    ]);
    await act(() => setLanguage("en"));
    expect([text("lang"), text("title"), text("country"), text("day")]).toEqual([
      "en",
      "Language",
      "Germany",
      "Sunday",
    ]);
  });

  it("sets the view's language at once and the texts when the switch completes", async () => {
    render(<Labels />);
    act(() => screen.getByRole("button", { name: "de" }).click());
    expect(text("lang")).toBe("de");
    await vi.waitFor(() => expect(currentLanguage()).toBe("de"));
    await vi.waitFor(() => expect(text("country")).toBe("Deutschland"));
    expect(text("day")).toBe("Sonntag");
  });
});
