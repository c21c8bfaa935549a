import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { EmptyState, FriendlyError, ILLUSTRATIONS, SkeletonList, clampRows } from ".";

afterEach(cleanup);

describe("FriendlyError", () => {
  const icons: {
    variant?: "warning" | "error" | "info";
    icon?: "alert" | "error" | "info";
    shown: string;
  }[] = [
    { shown: "alert" },
    { variant: "warning", shown: "alert" },
    { variant: "error", shown: "error" },
    { variant: "info", shown: "info" },
    { variant: "error", icon: "info", shown: "info" },
  ];
  it.each(icons)("variant $variant with icon $icon shows $shown", ({ variant, icon, shown }) => {
    render(<FriendlyError variant={variant} icon={icon} title="Could not load" />);
    const alert = screen.getByRole("alert");
    expect(alert.querySelector("svg[data-icon]")?.getAttribute("data-icon")).toBe(shown);
  });

  it("leaves out an empty message and the retry button without an action", () => {
    render(<FriendlyError title="Could not load" message="" />);
    expect(screen.getByRole("alert").textContent).toBe("Could not load");
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("shows the message and a retry button that calls back", () => {
    const retry = vi.fn();
    render(<FriendlyError title="Could not load" message="Gateway 502: bad gateway" onRetry={retry} />);
    expect(screen.getByText("Gateway 502: bad gateway")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it("uses a given retry label and skips the entrance when compact", () => {
    render(<FriendlyError compact title="x" onRetry={() => {}} retryLabel="重试" />);
    expect(screen.getByRole("button", { name: "重试" })).toBeInTheDocument();
    expect(screen.getByRole("alert").className).not.toContain("tessam-rise");
    expect(screen.getByRole("alert").querySelector("svg")?.getAttribute("width")).toBe("18");
  });
});

describe("EmptyState", () => {
  it("draws six different illustrations, inbox by default", () => {
    const drawings = ILLUSTRATIONS.map((name) => {
      const { container, unmount } = render(<EmptyState title="t" illustration={name} />);
      const svg = container.querySelector("svg[data-illustration]")!;
      expect(svg.getAttribute("data-illustration")).toBe(name);
      const shapes = svg.innerHTML.replace(/<defs>.*<\/defs>/, "");
      unmount();
      return shapes;
    });
    expect(ILLUSTRATIONS).toEqual(["inbox", "lock", "search", "globe", "chat", "radar"]);
    expect(new Set(drawings).size).toBe(6);
    const { container } = render(<EmptyState title="t" />);
    expect(container.querySelector("svg")?.getAttribute("data-illustration")).toBe("inbox");
  });

  it("gives each drawing on a page its own gradient", () => {
    const { container } = render(
      <>
        <EmptyState title="a" />
        <EmptyState title="b" />
      </>,
    );
    const ids = [...container.querySelectorAll("linearGradient")].map((g) => g.id);
    expect(new Set(ids).size).toBe(2);
  });

  it("shows the title, the description and both actions", () => {
    const primary = vi.fn();
    const secondary = vi.fn();
    render(
      <EmptyState
        title="No quotes yet"
        description="Sellers are looking"
        primaryAction={{ label: "Find customers", onClick: primary }}
        secondaryAction={{ label: "Back", onClick: secondary }}
      />,
    );
    expect(screen.getByRole("heading", { name: "No quotes yet" })).toBeInTheDocument();
    expect(screen.getByText("Sellers are looking")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Find customers →" }));
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(primary).toHaveBeenCalledTimes(1);
    expect(secondary).toHaveBeenCalledTimes(1);
  });

  it("leaves out an empty description and absent actions", () => {
    const { container } = render(<EmptyState title="Empty" description="" />);
    expect(container.querySelector("p")).toBeNull();
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("SkeletonList", () => {
  const counts: [number, number][] = [
    [0, 1],
    [-4, 1],
    [1, 1],
    [5, 5],
    [12, 12],
    [20, 12],
    [Number.NaN, 1],
  ];
  it.each(counts)("%d rows draws %d", (rows, drawn) => {
    expect(clampRows(rows)).toBe(drawn);
    const { container } = render(<SkeletonList rows={rows} variant="row" />);
    expect(container.querySelectorAll("[data-skeleton-row]")).toHaveLength(drawn);
  });

  it("draws three cards by default, each with its eight blocks", () => {
    const { container } = render(<SkeletonList />);
    const rows = container.querySelectorAll("[data-skeleton-row='card']");
    expect(rows).toHaveLength(3);
    expect(rows[0].querySelectorAll("[data-skeleton]")).toHaveLength(8);
  });

  it("draws a row as an avatar, two lines and a tail block", () => {
    const { container } = render(<SkeletonList rows={1} variant="row" />);
    const blocks = [...container.querySelectorAll<HTMLElement>("[data-skeleton]")];
    expect(blocks.map((b) => [b.style.width, b.style.height])).toEqual([
      ["36px", "36px"],
      ["62%", "13px"],
      ["88%", "11px"],
      ["40px", "11px"],
    ]);
    expect(blocks[0].style.borderRadius).toBe("50%");
  });

  it("is a busy status region with a label, and hidden without one", () => {
    const { container, rerender } = render(<SkeletonList label="Loading quotes" />);
    const status = screen.getByRole("status");
    expect(status).toHaveAttribute("aria-busy", "true");
    expect(status).toHaveTextContent("Loading quotes");
    rerender(<SkeletonList />);
    expect(screen.queryByRole("status")).toBeNull();
    expect(container.firstElementChild).toHaveAttribute("aria-hidden", "true");
  });
});
