import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../shared/i18n";
import HomeView, { type HomeViewProps } from "./HomeView";
import { queryWrapper } from "../../test/queries";
import { makeServices } from "./testServices";

// WebGL is not available here; the real globe is exercised in the browser tests.
vi.mock("./globe/Globe3D", () => ({
  default: (p: { userLat: number; userLng: number; hotspots: unknown[] }) => (
    <div data-testid="globe">{`${p.userLat},${p.userLng},${p.hotspots.length}`}</div>
  ),
}));

function setup(over: Partial<HomeViewProps> = {}) {
  const props: HomeViewProps = {
    hotspots: [],
    isDay: true,
    userLat: 30,
    userLng: 105,
    weatherCode: 0,
    localHour: 12,
    onCountryClick: vi.fn(),
    statusStrip: <div data-testid="strip">12:00</div>,
    authed: true,
    onSpeak: vi.fn(),
    onLogin: vi.fn(),
    onIdleChange: vi.fn(),
    userRole: "seller",
    onRolePanelClick: vi.fn(),
    onAIPanelClick: vi.fn(),
    services: makeServices().services,
    ...over,
  };
  render(<HomeView {...props} />, { wrapper: queryWrapper() });
  return props;
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("home view", () => {
  it("shows the placeholder until the globe has loaded, then the globe with the frame's inputs", async () => {
    setup({ hotspots: [{ lat: 1, lng: 2, count: 3 }] });
    expect(document.querySelector(".globe-lazy-skeleton")).not.toBeNull();
    expect(await screen.findByTestId("globe")).toHaveTextContent("30,105,1");
    expect(document.querySelector(".globe-lazy-skeleton")).toBeNull();
  });

  it.each([
    { authed: true, panels: true },
    { authed: false, panels: false },
  ])("signed in $authed: bottom panels $panels", async ({ authed, panels }) => {
    setup({ authed });
    await screen.findByTestId("globe");
    expect(screen.queryByTestId("bp-role") !== null).toBe(panels);
  });

  it("drops the bottom panels and the overlay when idle, keeping the globe and the status strip", async () => {
    vi.useFakeTimers();
    const props = setup();
    expect(screen.getByTestId("bp-role")).toHaveTextContent(translate("customer"));
    act(() => vi.advanceTimersByTime(180_000));
    expect(props.onIdleChange).toHaveBeenLastCalledWith(true);
    expect(screen.queryByTestId("bp-role")).toBeNull();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByTestId("strip")).toBeInTheDocument();
    expect(screen.getByText(translate("home_idle_hint"))).toBeInTheDocument();
  });
});
