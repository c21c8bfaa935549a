import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LanguagePicker } from "./LanguagePicker";
import { initLanguage } from "./startup";
import { currentLanguage, setLanguage } from "./translate";

function openPicker() {
  const onConfirmed = vi.fn();
  const onDismiss = vi.fn();
  const view = render(<LanguagePicker onConfirmed={onConfirmed} onDismiss={onDismiss} />);
  return { onConfirmed, onDismiss, view, user: userEvent.setup({ delay: null }) };
}

const search = () => screen.getByRole("textbox");
const optionNames = () => screen.getAllByRole("option").map((o) => o.textContent);
const selectedOption = () =>
  screen.getAllByRole("option").find((o) => o.getAttribute("aria-selected") === "true");
const highlighted = () => document.querySelector("[data-highlighted]");

beforeEach(async () => {
  localStorage.clear();
  await setLanguage("zh");
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("LanguagePicker list", () => {
  it("opens on the current language with the search field focused", () => {
    openPicker();
    const dialog = screen.getByRole("dialog", { name: "语言" });
    expect(dialog).toHaveAccessibleDescription("所有内容将切换到所选语言");
    expect(search()).toHaveFocus();
    expect(within(screen.getByRole("listbox", { name: "语言" })).getAllByRole("option")).toHaveLength(6);
    expect(optionNames()[0]).toContain("跟随系统");
    expect(selectedOption()).toHaveTextContent("简体中文");
  });

  it("marks the match and shows right-to-left names right-aligned", async () => {
    const { user } = openPicker();
    await user.type(search(), "arab");
    const options = screen.getAllByRole("option");
    expect(options).toHaveLength(1);
    expect(options[0].querySelector("mark")).toHaveTextContent(/^Arab$/);
    const native = within(options[0]).getByText("العربية");
    expect(native).toHaveAttribute("dir", "rtl");
    expect(native).toHaveStyle({ textAlign: "right" });
  });

  it("says so when nothing matches, and clears the search", async () => {
    const { user } = openPicker();
    await user.type(search(), "zz");
    expect(screen.getByRole("status")).toHaveTextContent("未找到匹配的语言");
    await user.click(screen.getByRole("button", { name: "清除搜索" }));
    expect(search()).toHaveValue("");
    expect(screen.getAllByRole("option")).toHaveLength(6);
    expect(screen.queryByRole("button", { name: "清除搜索" })).toBeNull();
  });
});

describe("LanguagePicker keyboard", () => {
  it.each([
    // keys after typing "fi" (list: zh, fi, fil), expected highlighted native name
    [["{ArrowUp}"], "简体中文"],
    [["{ArrowDown}"], "简体中文"],
    [["{ArrowDown}", "{ArrowDown}"], "Suomi"],
    [["{ArrowDown}", "{ArrowDown}", "{ArrowDown}", "{ArrowDown}", "{ArrowDown}"], "Filipino"],
    [["{ArrowDown}", "{ArrowDown}", "{ArrowDown}", "{ArrowUp}", "{ArrowUp}", "{ArrowUp}"], "简体中文"],
  ])("%j highlights %s", async (keys, expected) => {
    const { user } = openPicker();
    await user.type(search(), "fi");
    for (const key of keys) await user.keyboard(key);
    expect(highlighted()).toHaveTextContent(expected);
  });

  it("selects the highlighted entry with Enter, and typing removes the highlight", async () => {
    const { user } = openPicker();
    await user.type(search(), "fi");
    await user.keyboard("{ArrowDown}{ArrowDown}{Enter}");
    expect(selectedOption()).toHaveTextContent("Suomi");
    await user.type(search(), "l");
    expect(highlighted()).toBeNull();
    await user.keyboard("{Enter}");
    expect(selectedOption()).toBeUndefined();
  });

  it("turns follow-system off with Enter in the search field", async () => {
    const { user } = openPicker();
    await user.click(screen.getByRole("option", { name: /跟随系统/ }));
    await user.click(search());
    await user.keyboard("{ArrowDown}{ArrowDown}{Enter}");
    expect(selectedOption()).toHaveTextContent("English");
  });

  it.each([["{Enter}"], [" "]])("selects a focused entry with %j", async (key) => {
    const { user } = openPicker();
    const japanese = screen.getByRole("option", { name: /日本語/ });
    japanese.focus();
    await user.keyboard(key);
    expect(selectedOption()).toBe(japanese);
  });

  it("takes Escape before any other handler and dismisses with the language it opened with", async () => {
    const pageHandler = vi.fn();
    window.addEventListener("keydown", pageHandler);
    document.addEventListener("keydown", pageHandler, true);
    try {
      const { user, onDismiss, onConfirmed } = openPicker();
      await user.click(screen.getByRole("option", { name: /English/ }));
      await user.keyboard("{Escape}");
      expect(onDismiss).toHaveBeenCalledWith("zh");
      expect(pageHandler).not.toHaveBeenCalledWith(expect.objectContaining({ key: "Escape" }));
      expect(onConfirmed).not.toHaveBeenCalled();
      expect(currentLanguage()).toBe("zh");
    } finally {
      window.removeEventListener("keydown", pageHandler);
      document.removeEventListener("keydown", pageHandler, true);
    }
  });

  it("keeps Tab inside the dialog in both directions", async () => {
    const outside = document.createElement("button");
    document.body.append(outside);
    const { user } = openPicker();
    const confirm = screen.getByRole("button", { name: "确认" });
    confirm.focus();
    await user.tab();
    expect(search()).toHaveFocus();
    await user.tab({ shift: true });
    expect(confirm).toHaveFocus();
    outside.remove();
  });
});

describe("LanguagePicker focus", () => {
  it("returns the focus to where it was when it closes", () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const { view } = openPicker();
    expect(opener).not.toHaveFocus();
    view.unmount();
    expect(opener).toHaveFocus();
    opener.remove();
  });

  it("closes quietly when the previous element has left the page", () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const { view } = openPicker();
    opener.remove();
    expect(() => view.unmount()).not.toThrow();
  });
});

describe("LanguagePicker confirm", () => {
  it("switches after 500 ms, once, showing the switching state meanwhile", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { onConfirmed } = openPicker();
    fireEvent.click(screen.getByRole("option", { name: /English/ }));
    fireEvent.click(screen.getByRole("button", { name: "确认" }));
    const busy = screen.getByRole("button", { name: "切换中..." });
    expect(busy).toBeDisabled();
    fireEvent.click(busy);
    act(() => vi.advanceTimersByTime(499));
    expect(onConfirmed).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(onConfirmed).toHaveBeenCalledTimes(1);
    expect(onConfirmed).toHaveBeenCalledWith("en");
    await vi.waitFor(() => expect(currentLanguage()).toBe("en"));
    expect(localStorage.getItem("tessam_lang")).toBe("en");
  });

  it("cancels a pending switch when it closes first", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { onConfirmed, view } = openPicker();
    fireEvent.click(screen.getByRole("option", { name: /English/ }));
    fireEvent.click(screen.getByRole("button", { name: "确认" }));
    view.unmount();
    act(() => vi.advanceTimersByTime(1000));
    expect(onConfirmed).not.toHaveBeenCalled();
    expect(currentLanguage()).toBe("zh");
  });

  it("confirming the unchanged language stores nothing", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { onConfirmed } = openPicker();
    fireEvent.click(screen.getByRole("button", { name: "确认" }));
    await act(async () => {
      vi.advanceTimersByTime(500);
    });
    expect(onConfirmed).toHaveBeenCalledWith("zh");
    expect(localStorage.getItem("tessam_lang")).toBeNull();
  });

  it("on a first start on an es-MX system opens on Spanish and stores nothing when confirmed", async () => {
    vi.spyOn(navigator, "language", "get").mockReturnValue("es-MX");
    initLanguage();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { onConfirmed } = openPicker();
    expect(selectedOption()).toHaveTextContent("Español");
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await act(async () => {
      vi.advanceTimersByTime(500);
    });
    expect(onConfirmed).toHaveBeenCalledWith("es");
    expect(currentLanguage()).toBe("es");
    expect(localStorage.getItem("tessam_lang")).toBeNull();
  });

  it.each([
    ["is-IS", "is"],
    ["de-AT", "de"],
    ["sr-Latn", "sr-latn"],
    // Not a table code and no region part: the selected code stands.
    ["no", "ja"],
  ])("follow-system on a %s system confirms %s", async (tag, expected) => {
    vi.spyOn(navigator, "language", "get").mockReturnValue(tag);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { onConfirmed } = openPicker();
    fireEvent.click(screen.getByRole("option", { name: /日本語/ }));
    fireEvent.click(screen.getByRole("option", { name: /跟随系统/ }));
    expect(selectedOption()).toHaveTextContent("跟随系统");
    fireEvent.click(screen.getByRole("button", { name: "确认" }));
    await act(async () => {
      vi.advanceTimersByTime(500);
    });
    expect(onConfirmed).toHaveBeenCalledWith(expected);
  });
});
