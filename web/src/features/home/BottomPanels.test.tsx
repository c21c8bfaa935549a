import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../shared/i18n";
import { BottomPanels } from "./BottomPanels";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function setup(userRole: "buyer" | "seller") {
  const onRolePanelClick = vi.fn();
  const onAIPanelClick = vi.fn();
  const view = render(
    <BottomPanels userRole={userRole} onRolePanelClick={onRolePanelClick} onAIPanelClick={onAIPanelClick} />,
  );
  return { onRolePanelClick, onAIPanelClick, view };
}

describe("bottom panels", () => {
  it.each([
    { role: "buyer", title: "supplier", subtitle: "Supplier" },
    { role: "seller", title: "customer", subtitle: "Customer" },
  ] as const)("for a $role the role panel reads $title / $subtitle", ({ role, title, subtitle }) => {
    setup(role);
    const panel = screen.getByTestId("bp-role");
    expect(panel).toHaveTextContent(translate(title));
    expect(panel).toHaveTextContent(subtitle);
    expect(screen.getByTestId("bp-agent")).toHaveTextContent(translate("ai_agent"));
  });

  it.each(["click", "Enter", " "])("acts on %j", (how) => {
    const { onRolePanelClick, onAIPanelClick } = setup("buyer");
    for (const id of ["bp-role", "bp-agent"]) {
      const el = screen.getByTestId(id);
      if (how === "click") fireEvent.click(el);
      else fireEvent.keyDown(el, { key: how });
    }
    expect(onRolePanelClick).toHaveBeenCalledTimes(1);
    expect(onAIPanelClick).toHaveBeenCalledTimes(1);
  });

  it("ignores other keys", () => {
    const { onRolePanelClick } = setup("buyer");
    fireEvent.keyDown(screen.getByTestId("bp-role"), { key: "a" });
    expect(onRolePanelClick).not.toHaveBeenCalled();
  });

  it("fades out 5 s after appearing or after the last pointer activity", () => {
    vi.useFakeTimers();
    const { view } = setup("buyer");
    const box = () => view.container.querySelector(".bp-container")!;
    act(() => vi.advanceTimersByTime(4_999));
    expect(box()).toHaveAttribute("data-shown", "true");
    act(() => vi.advanceTimersByTime(1));
    expect(box()).toHaveAttribute("data-shown", "false");
    fireEvent.wheel(window);
    expect(box()).toHaveAttribute("data-shown", "true");
    act(() => vi.advanceTimersByTime(3_000));
    fireEvent.mouseMove(window);
    act(() => vi.advanceTimersByTime(4_000));
    expect(box()).toHaveAttribute("data-shown", "true");
    act(() => vi.advanceTimersByTime(1_000));
    expect(box()).toHaveAttribute("data-shown", "false");
  });
});
