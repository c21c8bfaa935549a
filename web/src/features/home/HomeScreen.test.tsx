import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../shared/i18n";
import { HomeScreen, type HomeScreenProps } from "./HomeScreen";
import { ONBOARDED_KEY } from "./homeRules";
import { queryWrapper } from "../../test/queries";
import { makeServices } from "./testServices";

function setup(over: Partial<HomeScreenProps> = {}) {
  const fake = makeServices();
  const props: HomeScreenProps = {
    authed: true,
    onSpeak: vi.fn(),
    onLogin: vi.fn(),
    onIdleChange: vi.fn(),
    services: fake.services,
    ...over,
  };
  const view = render(<HomeScreen {...props} />, { wrapper: queryWrapper() });
  const rerender = (next: Partial<HomeScreenProps>) => view.rerender(<HomeScreen {...props} {...next} />);
  return { ...fake, props, view, rerender };
}

const settle = async (fn: () => void) => {
  await act(async () => {
    fn();
    await Promise.resolve();
  });
};

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("teaching layer", () => {
  it("greets a first visitor without an account and fetches nothing until dismissed for good", async () => {
    const { of, view } = setup({ authed: false });
    expect(screen.getByText(translate("home_teaching_title"))).toBeInTheDocument();
    expect(screen.queryByTestId("pill-negotiating")).toBeNull();
    expect(of("fetchMyDeals")).toHaveLength(0);
    fireEvent.click(screen.getByText(translate("home_browse")));
    expect(screen.queryByText(translate("home_teaching_title"))).toBeNull();
    expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1");
    view.unmount();
    setup({ authed: false });
    expect(screen.queryByText(translate("home_teaching_title"))).toBeNull();
  });

  it("dismisses itself and then asks for the sign-in dialog from its login link", () => {
    const { props } = setup({ authed: false });
    fireEvent.click(screen.getByText(translate("home_login_link")));
    expect(props.onLogin).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(translate("home_teaching_title"))).toBeNull();
    expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1");
  });

  it("goes away when the user signs in, storing the mark, and the counts are then fetched", () => {
    const { of, rerender } = setup({ authed: false });
    expect(screen.getByRole("button", { name: translate("home_free_trial") })).toBeInTheDocument();
    rerender({ authed: true });
    expect(screen.queryByText(translate("home_teaching_title"))).toBeNull();
    expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1");
    expect(of("fetchMyDeals")).toHaveLength(1);
    expect(of("fetchMyAlerts")).toHaveLength(1);
    expect(of("fetchMyDigest")).toHaveLength(1);
    expect(screen.getByRole("button", { name: translate("home_speak") })).toBeInTheDocument();
  });

  it("is never shown to a signed-in user", () => {
    setup({ authed: true });
    expect(screen.queryByText(translate("home_teaching_title"))).toBeNull();
  });
});

describe("idle mode", () => {
  it("turns idle after 180 s without input and comes back on one mouse move", () => {
    vi.useFakeTimers();
    const { props } = setup();
    expect(props.onIdleChange).toHaveBeenLastCalledWith(false);
    act(() => vi.advanceTimersByTime(179_999));
    expect(screen.queryByText(translate("home_idle_hint"))).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText(translate("home_idle_hint"))).toBeInTheDocument();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(props.onIdleChange).toHaveBeenLastCalledWith(true);
    fireEvent.mouseMove(window);
    expect(screen.queryByText(translate("home_idle_hint"))).toBeNull();
    expect(screen.getByRole("textbox")).toBeInTheDocument();
    expect(props.onIdleChange).toHaveBeenLastCalledWith(false);
  });

  it("keeps the request box's text and rotation through idle time", () => {
    vi.useFakeTimers();
    setup({ authed: false });
    fireEvent.click(screen.getByText(translate("home_browse")));
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "half-typed request" } });
    act(() => vi.advanceTimersByTime(180_000));
    expect(screen.queryByRole("textbox")).toBeNull();
    fireEvent.keyDown(window, { key: "Shift" });
    expect((screen.getByRole("textbox") as HTMLInputElement).value).toBe("half-typed request");
    // 180 s of rotation at 4 s a step: 45 steps, so the placeholder sits at step 45 mod 6 = 3.
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "" } });
    expect((screen.getByRole("textbox") as HTMLInputElement).placeholder).toBe(
      translate("home_suggest_de_parts"),
    );
  });

  it.each(["keyDown", "mouseDown", "wheel", "touchStart"] as const)("restarts the 180 s on %s", (event) => {
    vi.useFakeTimers();
    setup();
    act(() => vi.advanceTimersByTime(170_000));
    fireEvent[event](window);
    act(() => vi.advanceTimersByTime(170_000));
    expect(screen.queryByText(translate("home_idle_hint"))).toBeNull();
    act(() => vi.advanceTimersByTime(10_000));
    expect(screen.getByText(translate("home_idle_hint"))).toBeInTheDocument();
  });
});

describe("negotiation pills", () => {
  it.each([
    { summary: { active_negotiations: 0, pending_action: 0, completed: 0 }, pending: false },
    { summary: { active_negotiations: 4, pending_action: 2, completed: 9 }, pending: true },
  ])("shows $summary with the pending pill: $pending", async ({ summary, pending }) => {
    const { last } = setup();
    await settle(() => last("fetchMyDeals").resolve({ summary }));
    expect(screen.getByTestId("pill-negotiating")).toHaveTextContent(
      `${summary.active_negotiations} ${translate("home_negotiating")}`,
    );
    expect(screen.getByTestId("pill-deals")).toHaveTextContent(
      `${summary.completed} ${translate("home_deals")}`,
    );
    if (pending)
      expect(screen.getByTestId("pill-pending")).toHaveTextContent(
        `${summary.pending_action} ${translate("home_pending")}`,
      );
    else expect(screen.queryByTestId("pill-pending")).toBeNull();
  });

  it("keeps the newest answer when an older one arrives late, and keeps it on failure", async () => {
    const { of, rerender } = setup();
    await settle(() => of("fetchMyDeals")[0].resolve({ summary: { active_negotiations: 3, completed: 1 } }));
    // A request still on its way is shared by a second activation until an answer is shown;
    // from then on each activation asks anew and the newer request wins.
    rerender({ authed: false });
    rerender({ authed: true });
    rerender({ authed: false });
    rerender({ authed: true });
    const [, first, second] = of("fetchMyDeals");
    await settle(() =>
      second.resolve({ summary: { active_negotiations: 7, pending_action: 0, completed: 1 } }),
    );
    await settle(() =>
      first.resolve({ summary: { active_negotiations: 1, pending_action: 0, completed: 1 } }),
    );
    expect(screen.getByTestId("pill-negotiating")).toHaveTextContent("7");
    rerender({ authed: false });
    rerender({ authed: true });
    await settle(() => of("fetchMyDeals")[3].reject(new Error("Gateway 500: down")));
    expect(screen.getByTestId("pill-negotiating")).toHaveTextContent("7");
  });

  it("plays the celebration pulse only when a later fetch brings more completed deals", async () => {
    vi.useFakeTimers();
    const { of, rerender } = setup();
    await settle(() => of("fetchMyDeals")[0].resolve({ summary: { active_negotiations: 1, completed: 2 } }));
    expect(screen.queryByTestId("celebration")).toBeNull();
    rerender({ authed: false });
    rerender({ authed: true });
    await settle(() => of("fetchMyDeals")[1].resolve({ summary: { active_negotiations: 1, completed: 3 } }));
    expect(screen.getByTestId("celebration")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(2_599));
    expect(screen.getByTestId("celebration")).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.queryByTestId("celebration")).toBeNull();
  });
});

describe("alert radar", () => {
  const alert = (n: number) => ({
    level: "warning",
    title: `Alert ${n}`,
    detail: `Detail ${n}`,
    action: `Act ${n}`,
  });

  it.each([
    { alerts: [alert(1)], more: null },
    { alerts: [alert(1), alert(2), alert(3)], more: "+2" },
  ])("shows the first title and $more", async ({ alerts, more }) => {
    const { last } = setup();
    await settle(() => last("fetchMyAlerts").resolve({ alerts }));
    const bar = screen.getByRole("button", { expanded: false, name: /Alert 1/ });
    if (more) expect(bar).toHaveTextContent(more);
    else expect(bar.textContent).not.toContain("+");
    expect(bar).toHaveTextContent("▾");
    fireEvent.click(bar);
    for (const a of alerts) {
      expect(screen.getByText(a.detail)).toBeInTheDocument();
      expect(screen.getByText(`→ ${a.action}`)).toBeInTheDocument();
    }
    expect(bar).toHaveTextContent("▴");
  });

  it("stays away when the alerts cannot be fetched", async () => {
    const { last } = setup();
    await settle(() => last("fetchMyAlerts").reject(new Error("nope")));
    expect(screen.queryByText("▾")).toBeNull();
  });
});

describe("digest", () => {
  const digestBar = () => screen.getByRole("button", { name: new RegExp(translate("home_digest_lead")) });

  it.each([
    {
      real: 4,
      bar: translate("home_digest_real_sellers_onboarding"),
      detail: translate("home_digest_real_sellers_onboarding"),
    },
    {
      real: 5,
      bar: translate("home_digest_real_sellers", { n: 5 }),
      detail: translate("home_digest_detail_real", { n: 5 }),
    },
  ])("with $real real sellers reads '$bar'", async ({ real, bar, detail }) => {
    const { last, of } = setup();
    // Settled first: a refresh shares a request of the same kind that is still on its way.
    await settle(() => last("fetchMyAlerts").resolve({ alerts: [] }));
    await settle(() =>
      last("fetchMyDigest").resolve({
        has_changes: true,
        new_inquiries: 3,
        new_quotes: 0,
        new_deals: 1,
        real_sellers: real,
      }),
    );
    expect(digestBar()).toHaveTextContent(bar);
    expect(digestBar()).toHaveTextContent(`+3 ${translate("home_digest_inq")}`);
    expect(digestBar()).toHaveTextContent(`+1 ${translate("home_digest_deal")}`);
    expect(
      within(digestBar())
        .getAllByText(/^\+\d/)
        .map((chip) => chip.textContent),
    ).toEqual([`+3 ${translate("home_digest_inq")}`, `+1 ${translate("home_digest_deal")}`]);
    fireEvent.click(digestBar());
    expect(digestBar()).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByText(translate("home_digest_slot", { slot: "—" }))).toBeInTheDocument();
    expect(screen.getByText(translate("home_digest_cadence"))).toBeInTheDocument();
    expect(screen.getAllByText(detail).length).toBeGreaterThan(0);
    // Opening the detail fetches digest and alerts again; closing fetches nothing.
    expect(of("fetchMyDigest")).toHaveLength(2);
    expect(of("fetchMyAlerts")).toHaveLength(2);
    fireEvent.click(digestBar());
    expect(of("fetchMyDigest")).toHaveLength(2);
  });

  it("shows the quiet lead, the slot and the baseline note", async () => {
    const { last } = setup();
    await settle(() =>
      last("fetchMyDigest").resolve({ has_changes: false, slot: "08:00-10:00", baseline: true }),
    );
    const bar = screen.getByRole("button", { name: new RegExp(translate("home_digest_quiet")) });
    fireEvent.click(bar);
    expect(screen.getByText(translate("home_digest_slot", { slot: "08:00-10:00" }))).toBeInTheDocument();
    expect(screen.getByText(translate("home_digest_baseline"))).toBeInTheDocument();
  });
});
