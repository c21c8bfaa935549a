import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultStrategy, type StrategyConfig } from "../../shared/gateway";
import type { FakeReply } from "../../shared/gateway/fakeFetch";
import type { TranslationKey } from "../../shared/i18n";
import { button, fakeGateway, json, openAgent, storeReadyAgent, tr } from "./agentTestKit";

// A whole view renders per test; on a loaded machine the first one can pass the 5 s default.
vi.setConfig({ testTimeout: 30_000 });

const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const field = (key: TranslationKey) => screen.getByLabelText(tr(key)) as HTMLInputElement;
const toggle = (key: TranslationKey) => screen.getByRole("switch", { name: tr(key) });
const region = (code: string) => screen.getByRole("button", { name: code });
const message = () => screen.getByTestId("ai-agent-savebar").querySelector("[role=status]")!.textContent;

function deferred() {
  let release!: (reply: FakeReply) => void;
  const promise = new Promise<FakeReply>((resolve) => (release = resolve));
  return { promise, release };
}

async function openReady(routes: Parameters<typeof fakeGateway>[0] = {}) {
  const gateway = fakeGateway(routes);
  openAgent();
  await flush();
  return gateway;
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
  storeReadyAgent();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("loading", () => {
  it("shows the spinner and '...' until the strategy is in, then lays the answer over the defaults", async () => {
    const answer = deferred();
    fakeGateway({ "GET /strategy": () => answer.promise });
    openAgent();
    await flush();
    expect(screen.getByText(tr("agent_loading_strategy"))).toBeInTheDocument();
    expect(document.querySelector("[data-strategy-count]")).toHaveTextContent("...");

    answer.release(json({ config: { reply: { maxRounds: 8 }, selection: { regions: ["EU", "JP"] } } }));
    await flush();
    expect(document.querySelector("[data-strategy-count]")).toHaveTextContent("5/5");
    expect(field("settings_max_rounds")).toHaveValue(8);
    expect(field("settings_target_profit_margin")).toHaveValue(20);
    expect(region("EU")).toHaveAttribute("aria-pressed", "true");
    expect(region("CN")).toHaveAttribute("aria-pressed", "false");
  });

  it("keeps the defaults when the load fails, and says so only in the console", async () => {
    await openReady({ "GET /strategy": json({ detail: "boom" }, 500) });
    expect(document.querySelector("[data-strategy-count]")).toHaveTextContent("5/5");
    expect(field("settings_max_rounds")).toHaveValue(5);
    expect(console.warn).toHaveBeenCalled();
  });
});

describe("editing and saving", () => {
  it("sends every field as edited, and the answer does not change the form", async () => {
    const gateway = await openReady({ "PUT /strategy": json({ config: { reply: { maxRounds: 2 } } }) });
    fireEvent.change(field("settings_target_profit_margin"), { target: { value: "25" } });
    fireEvent.change(field("settings_floor_price"), { target: { value: "1.5" } });
    fireEvent.change(field("settings_target_profit"), { target: { value: "2.25" } });
    fireEvent.change(field("settings_currency"), { target: { value: "USD" } });
    fireEvent.change(field("settings_max_concession"), { target: { value: "" } });
    fireEvent.click(region("SEA"));
    fireEvent.click(region("SEA"));
    fireEvent.click(region("JP"));
    fireEvent.click(toggle("settings_prefer_large"));
    fireEvent.change(field("settings_max_suppliers"), { target: { value: "12" } });
    fireEvent.change(field("settings_min_capacity"), { target: { value: "5000" } });
    fireEvent.click(toggle("settings_accept_trading"));
    fireEvent.click(toggle("agent_fld_force_iso"));
    fireEvent.click(toggle("settings_factory_video"));
    fireEvent.click(toggle("agent_fld_sample_test"));
    const certs = field("agent_fld_cert_list");
    fireEvent.change(certs, { target: { value: "RoHS, CE,, UL" } });
    expect(certs).toHaveValue("RoHS, CE,, UL");
    fireEvent.blur(certs);
    expect(certs).toHaveValue("RoHS, CE, UL");
    fireEvent.change(field("agent_fld_abandon"), { target: { value: "7" } });
    fireEvent.change(field("settings_max_rounds"), { target: { value: "9" } });
    fireEvent.change(field("settings_concurrent"), { target: { value: "4" } });
    fireEvent.change(field("agent_fld_auto_accept"), { target: { value: "6" } });
    fireEvent.click(toggle("settings_auto_blacklist"));
    fireEvent.change(field("settings_report_mode"), { target: { value: "daily_digest" } });
    fireEvent.change(field("agent_fld_push_time"), { target: { value: "21:30" } });
    fireEvent.click(toggle("agent_fld_push_phone"));
    fireEvent.change(field("agent_fld_email_cc"), { target: { value: "a@b.co, ,c@d.co" } });

    fireEvent.click(button("agent_save_strategy"));
    await flush();
    const [put] = gateway.calls("PUT /strategy");
    const want: StrategyConfig = {
      quotation: {
        targetProfitMargin: 25,
        floorPrice: 1.5,
        targetPrice: 2.25,
        currency: "USD",
        maxConcessionPerRound: 0,
      },
      selection: {
        regions: ["CN", "JP"],
        preferLargeFactory: false,
        maxSupplierCount: 12,
        minProductionCapacity: 5000,
        acceptTradingCompany: true,
      },
      quality: {
        requireISO9001: true,
        requireSiteInspection: true,
        requiredCertifications: ["RoHS", "CE", "UL"],
        requireSample: false,
      },
      reply: {
        timeoutMinutes: 7,
        maxRounds: 9,
        concurrency: 4,
        autoAcceptThreshold: 6,
        autoBlacklistOnTimeout: true,
      },
      reporting: {
        mode: "daily_digest",
        digestTime: "21:30",
        pushToMobile: false,
        emailCC: ["a@b.co", "c@d.co"],
      },
    };
    expect(gateway.body(put)).toEqual(want);
    expect(message()).toBe(tr("settings_strategy_saved"));
    expect(field("settings_max_rounds")).toHaveValue(9);
  });

  it("shows the digest time only for the daily digest, and keeps its value while hidden", async () => {
    const gateway = await openReady();
    expect(screen.queryByLabelText(tr("agent_fld_push_time"))).toBeNull();
    fireEvent.change(field("settings_report_mode"), { target: { value: "daily_digest" } });
    fireEvent.change(field("agent_fld_push_time"), { target: { value: "08:15" } });
    fireEvent.change(field("settings_report_mode"), { target: { value: "per_deal" } });
    expect(screen.queryByLabelText(tr("agent_fld_push_time"))).toBeNull();
    fireEvent.click(button("agent_save_strategy"));
    await flush();
    expect(gateway.body(gateway.calls("PUT /strategy")[0])).toMatchObject({
      reporting: { mode: "per_deal", digestTime: "08:15" },
    });
  });

  it("reads 'Saving...' with both buttons off while the save runs, and each message goes after 3 s", async () => {
    const first = deferred();
    let puts = 0;
    await openReady({
      "PUT /strategy": () => (++puts === 1 ? first.promise : json({ detail: "nope" }, 500)),
    });
    fireEvent.click(button("agent_save_strategy"));
    await flush();
    expect(button("agent_saving")).toBeDisabled();
    expect(button("agent_restore_default")).toBeDisabled();

    first.release(json({ config: {} }));
    await flush();
    expect(message()).toBe(tr("settings_strategy_saved"));
    expect(button("agent_save_strategy")).toBeEnabled();
    await flush(2_999);
    expect(message()).toBe(tr("settings_strategy_saved"));
    await flush(1);
    expect(message()).toBe("");

    fireEvent.click(button("agent_save_strategy"));
    await flush();
    expect(message()).toBe(tr("agent_save_failed"));
    // A failed save keeps the form as it was.
    await flush(3_000);
    expect(message()).toBe("");
  });
});

describe("restoring the defaults", () => {
  it("asks first; cancel and a click beside the dialog keep the form, confirm restores without saving", async () => {
    const gateway = await openReady({ "GET /strategy": json({ config: { reply: { maxRounds: 8 } } }) });
    fireEvent.click(button("agent_restore_default"));
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText(tr("agent_confirm_reset"))).toBeInTheDocument();
    expect(within(dialog).getByText(tr("agent_confirm_reset_desc"))).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: tr("cancel") }));
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(button("agent_restore_default"));
    fireEvent.click(screen.getByRole("dialog"));
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.click(screen.getByTestId("ai-agent-reset-overlay"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(field("settings_max_rounds")).toHaveValue(8);

    fireEvent.click(button("agent_restore_default"));
    fireEvent.click(button("agent_confirm_reset_btn"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(field("settings_max_rounds")).toHaveValue(defaultStrategy().reply.maxRounds);
    expect(message()).toBe(tr("agent_default_restored"));
    expect(gateway.calls("PUT /strategy")).toHaveLength(0);
    await flush(3_000);
    expect(message()).toBe("");
  });
});
