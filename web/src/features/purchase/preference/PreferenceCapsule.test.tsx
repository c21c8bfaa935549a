import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../../shared/gateway/fakeFetch";
import { jsonReply } from "../../../shared/gateway/endpointCases";
import { ACCESS_TOKEN_KEY } from "../../../shared/gateway/keys";
import { translate } from "../../../shared/i18n";
import { queryWrapper } from "../../../test/queries";
import type { Preferences } from "../queries";
import { PreferenceCapsule } from "./PreferenceCapsule";

const base64Url = (value: unknown) =>
  btoa(JSON.stringify(value)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const tokenExpiringAt = (seconds: number) =>
  `${base64Url({ alg: "HS256" })}.${base64Url({ exp: seconds })}.sig`;
const nowSeconds = () => Math.floor(Date.now() / 1000);

const loaded: Preferences = {
  weights: { price: 0.4, trust: 0.25, speed: 0.15, capacity: 0.1, scale: 0.1 },
  pool_percent: 25,
  pool_hint: "Keeps the top quarter",
  source: "mixed",
  behavior_samples: 7,
};

const isPreferences = (r: SeenRequest) => r.url.includes("/profile/preferences");
const posts = (seen: SeenRequest[]) =>
  seen.filter((r) => isPreferences(r) && r.method === "POST").map((r) => JSON.parse(r.body ?? "null"));

function deferred() {
  let release!: (reply: FakeReply) => void;
  const promise = new Promise<FakeReply>((resolve) => (release = resolve));
  return { promise, release };
}

function mount(signedIn: boolean) {
  return render(<PreferenceCapsule signedIn={signedIn} />, { wrapper: queryWrapper() });
}

const pill = () => screen.getByTitle(translate("pref_tooltip"));
const pillText = (stanceKey: Parameters<typeof translate>[0], pool: number) =>
  `${translate(stanceKey)} · ${translate("pref_pool")} ${pool}%`;
const slider = (which: "stance" | "pool") =>
  document.querySelector(`[data-slider=${which}]`) as HTMLInputElement;
const footer = () => document.querySelector("[data-footer]") as HTMLElement;
const hint = () => document.querySelector("[data-hint]") as HTMLElement;

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("loading", () => {
  it.each([
    ["the frame says signed out", false, () => tokenExpiringAt(nowSeconds() + 3600)],
    ["the token has expired", true, () => tokenExpiringAt(nowSeconds() - 5)],
    ["no token is held", true, () => null],
  ])("asks nothing when %s", async (_, signedIn, token) => {
    const stored = token();
    if (stored) localStorage.setItem(ACCESS_TOKEN_KEY, stored);
    const seen = installFakeFetch(jsonReply(loaded));
    mount(signedIn);
    await act(async () => {});
    expect(seen.filter(isPreferences)).toHaveLength(0);
    expect(pill()).toHaveTextContent(pillText("pref_title", 10));
  });

  it("loads for an unexpired sign-in and places the sliders from the record", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, tokenExpiringAt(nowSeconds() + 3600));
    const seen = installFakeFetch(jsonReply(loaded));
    mount(true);
    await waitFor(() => expect(pill()).toHaveTextContent(pillText("pref_price_first", 25)));
    expect(seen.filter(isPreferences).map((r) => r.method)).toEqual(["GET"]);
    expect(pill()).toHaveTextContent("▾");
    fireEvent.click(pill());
    expect(pill()).toHaveTextContent("▴");
    expect(slider("stance").value).toBe("38");
    expect(slider("pool").value).toBe("25");
    expect(screen.getByText("Keeps the top quarter")).not.toHaveClass("pref-pool-hint--warn");
    const weights = [...document.querySelectorAll("[data-weights] > *")].map((el) => el.textContent);
    expect(weights).toEqual([
      `${translate("pref_weight_price")} 40%`,
      `${translate("pref_weight_trust")} 25%`,
      `${translate("pref_weight_speed")} 15%`,
      `${translate("pref_weight_capacity")} 10%`,
      `${translate("pref_weight_scale")} 10%`,
    ]);
    expect(footer()).toHaveTextContent(translate("pref_calibrated", { n: 7 }));
  });

  it("keeps the defaults when the load fails", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, tokenExpiringAt(nowSeconds() + 3600));
    const seen = installFakeFetch({ status: 500, body: "{}", contentType: "application/json" });
    mount(true);
    await waitFor(() => expect(seen.filter(isPreferences)).toHaveLength(1));
    await act(async () => {});
    expect(pill()).toHaveTextContent(pillText("pref_title", 10));
    fireEvent.click(pill());
    expect(slider("stance").value).toBe("50");
    expect(slider("pool").value).toBe("10");
    expect(footer()).toHaveTextContent(translate("pref_auto_calibrate"));
  });
});

describe("the panel", () => {
  it("follows the stance slider with its hint and the pool with its warning", () => {
    installFakeFetch(jsonReply({}));
    mount(false);
    fireEvent.click(pill());
    const hints: string[] = [];
    for (const position of ["45", "46", "71"]) {
      fireEvent.change(slider("stance"), { target: { value: position } });
      hints.push(hint().textContent ?? "");
    }
    expect(hints).toEqual([
      translate("pref_hint_price"),
      translate("pref_hint_balanced"),
      translate("pref_hint_quality_abs"),
    ]);
  });

  it("warns about a pool above 30 only", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, tokenExpiringAt(nowSeconds() + 3600));
    installFakeFetch(jsonReply(loaded));
    mount(true);
    await waitFor(() => expect(pill()).toHaveTextContent(pillText("pref_price_first", 25)));
    fireEvent.click(pill());
    const poolHint = () => document.querySelector("[data-pool-hint]") as HTMLElement;
    fireEvent.change(slider("pool"), { target: { value: "30" } });
    expect(poolHint()).not.toHaveClass("pref-pool-hint--warn");
    fireEvent.change(slider("pool"), { target: { value: "31" } });
    expect(poolHint()).toHaveClass("pref-pool-hint--warn");
    expect(screen.getByText("31%")).toBeInTheDocument();
  });

  it("closes on a press outside the capsule, not inside it", () => {
    installFakeFetch(jsonReply({}));
    mount(false);
    fireEvent.click(pill());
    fireEvent.mouseDown(slider("stance"));
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("saving", () => {
  it("sends nothing while dragging and saves once on release, then shows the answer", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, tokenExpiringAt(nowSeconds() + 3600));
    const answer = deferred();
    const seen = installFakeFetch((request) =>
      request.method === "POST" ? answer.promise : jsonReply(loaded),
    );
    mount(true);
    await waitFor(() => expect(pill()).toHaveTextContent(pillText("pref_price_first", 25)));
    fireEvent.click(pill());
    for (const position of ["60", "75", "90"])
      fireEvent.change(slider("stance"), { target: { value: position } });
    expect(posts(seen)).toEqual([]);

    fireEvent.mouseUp(slider("stance"));
    await waitFor(() => expect(posts(seen)).toEqual([{ slider: 90 }]));
    expect(footer()).toHaveTextContent(translate("pref_saving"));

    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    answer.release(
      jsonReply({
        weights: { price: 0.15, trust: 0.45, speed: 0.2, capacity: 0.1, scale: 0.1 },
        pool_percent: 40,
        pool_hint: "A wide pool",
      }),
    );
    await vi.waitFor(() => expect(footer()).toHaveTextContent(`✓ ${translate("pref_applied")}`), {
      interval: 1,
    });
    expect(pill()).toHaveTextContent(pillText("pref_quality_first", 40));
    expect(screen.getByText("A wide pool")).toBeInTheDocument();
    // the slider stays where it was let go
    expect(slider("stance").value).toBe("90");
    act(() => vi.advanceTimersByTime(1100));
    expect(footer()).toHaveTextContent(`✓ ${translate("pref_applied")}`);
    act(() => vi.advanceTimersByTime(100));
    expect(footer()).toHaveTextContent(translate("pref_calibrated", { n: 7 }));
  });

  it("saves the pool on touch end", async () => {
    const seen = installFakeFetch(jsonReply({ pool_percent: 5 }));
    mount(false);
    fireEvent.click(pill());
    fireEvent.change(slider("pool"), { target: { value: "5" } });
    expect(posts(seen)).toEqual([]);
    fireEvent.touchEnd(slider("pool"));
    await waitFor(() => expect(posts(seen)).toEqual([{ pool_percent: 5 }]));
  });

  it("changes only the footer when the answer comes with nothing loaded", async () => {
    installFakeFetch(jsonReply(loaded));
    mount(false);
    fireEvent.click(pill());
    fireEvent.change(slider("stance"), { target: { value: "20" } });
    fireEvent.mouseUp(slider("stance"));
    await waitFor(() => expect(footer()).toHaveTextContent(`✓ ${translate("pref_applied")}`));
    expect(pill()).toHaveTextContent(pillText("pref_title", 10));
    expect(document.querySelector("[data-weights]")).toBeNull();
    expect(document.querySelector("[data-pool-hint]")).toBeNull();
  });

  it("keeps what it showed when a save fails", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, tokenExpiringAt(nowSeconds() + 3600));
    const seen = installFakeFetch((request) =>
      request.method === "POST"
        ? { status: 500, body: "{}", contentType: "application/json" }
        : jsonReply(loaded),
    );
    mount(true);
    await waitFor(() => expect(pill()).toHaveTextContent(pillText("pref_price_first", 25)));
    fireEvent.click(pill());
    fireEvent.change(slider("pool"), { target: { value: "80" } });
    fireEvent.mouseUp(slider("pool"));
    await waitFor(() => expect(posts(seen)).toHaveLength(1));
    await waitFor(() => expect(footer()).toHaveTextContent(translate("pref_calibrated", { n: 7 })));
    expect(pill()).toHaveTextContent(pillText("pref_price_first", 25));
  });
});
