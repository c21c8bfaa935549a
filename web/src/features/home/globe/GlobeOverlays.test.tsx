import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../../shared/i18n";
import { customerSum, GlobeOverlays } from "./GlobeOverlays";
import { useGlobeActivity } from "./useGlobeActivity";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("control bar", () => {
  it.each([
    { hotspots: [], countries: 0, customers: 0 },
    {
      hotspots: [
        { lat: 0, lng: 0, count: 1200 },
        { lat: 1, lng: 1 },
        { lat: 2, lng: 2, count: 34 },
      ],
      countries: 3,
      customers: 1234,
    },
  ])("sums $countries records to $customers customers", ({ hotspots, countries, customers }) => {
    render(<GlobeOverlays hotspots={hotspots} shown />);
    expect(screen.getByText(`🌍 ${countries} ${translate("globe_control_countries")}`)).toBeInTheDocument();
    expect(
      screen.getByText(`👥 ${customers.toLocaleString()} ${translate("globe_control_customers")}`),
    ).toBeInTheDocument();
  });

  it("offers the list button only when asked for", () => {
    const onListView = vi.fn();
    const view = render(<GlobeOverlays hotspots={[]} shown />);
    expect(screen.queryByRole("button")).toBeNull();
    view.rerender(<GlobeOverlays hotspots={[]} shown onListView={onListView} />);
    fireEvent.click(screen.getByRole("button", { name: `${translate("globe_control_list")} →` }));
    expect(onListView).toHaveBeenCalledTimes(1);
  });

  it("ignores counts that are not numbers", () => {
    expect(
      customerSum([
        { lat: 0, lng: 0, count: Number.NaN },
        { lat: 0, lng: 0, count: 2 },
      ]),
    ).toBe(2);
  });
});

function Probe() {
  const { overlaysShown, idle } = useGlobeActivity();
  return (
    <>
      <GlobeOverlays hotspots={[]} shown={overlaysShown} />
      <output data-testid="idle">{String(idle)}</output>
    </>
  );
}

describe("overlay auto-hide and idle", () => {
  it("hides legend and hint 3 s after the last activity and turns idle at 5 s", () => {
    vi.useFakeTimers();
    const view = render(<Probe />);
    const legend = () => view.container.querySelector(".globe-heat-legend") as HTMLElement;
    const hint = () => view.container.querySelector(".globe-hint") as HTMLElement;
    expect(legend().style.opacity).toBe("1");
    act(() => vi.advanceTimersByTime(2_999));
    expect(hint().style.opacity).toBe("1");
    act(() => vi.advanceTimersByTime(1));
    expect(legend().style.opacity).toBe("0");
    expect(hint().style.opacity).toBe("0");
    expect(screen.getByTestId("idle")).toHaveTextContent("false");
    act(() => vi.advanceTimersByTime(2_000));
    expect(screen.getByTestId("idle")).toHaveTextContent("true");
    fireEvent.mouseDown(window);
    expect(legend().style.opacity).toBe("1");
    expect(screen.getByTestId("idle")).toHaveTextContent("false");
    act(() => vi.advanceTimersByTime(4_000));
    fireEvent.wheel(window);
    act(() => vi.advanceTimersByTime(4_999));
    expect(screen.getByTestId("idle")).toHaveTextContent("false");
  });
});
