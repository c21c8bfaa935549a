import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultStrategy, type StrategyConfig } from "../../shared/gateway";
import { installFakeFetch, type FakeReply } from "../../shared/gateway/fakeFetch";
import {
  currentLanguage,
  listLanguages,
  setLanguage,
  translate,
  type TranslationKey,
} from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import Settings from "./Settings";
import { API_KEY_KEY, API_PROVIDER_KEY } from "./settingsRules";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

/** The strategy endpoint as the view meets it: PUT stores the body and answers it as stored. */
function fakeStrategy(first: FakeReply | null = null) {
  let stored: unknown = {
    ...defaultStrategy(),
    selection: { ...defaultStrategy().selection, maxSupplierCount: 30 },
  };
  const replies: (FakeReply | null)[] = [first];
  const seen = installFakeFetch((request) => {
    const route = `${request.method} ${new URL(request.url).pathname.replace(/^\/api\/v1/, "")}`;
    const scripted = replies.shift();
    if (scripted) return scripted;
    if (route === "GET /strategy") return json({ config: stored });
    if (route === "PUT /strategy") {
      stored = JSON.parse(request.body ?? "{}");
      return json({ config: stored });
    }
    return json({ detail: `no route ${route}` }, 404);
  });
  return {
    seen,
    routes: () => seen.map((r) => `${r.method} ${new URL(r.url).pathname.replace(/^\/api\/v1/, "")}`),
    lastPut: () =>
      JSON.parse(seen.filter((r) => r.method === "PUT").at(-1)?.body ?? "null") as StrategyConfig,
    answerNext: (reply: FakeReply) => replies.push(reply),
  };
}

function open(signedIn: boolean) {
  const context: ViewContext<"settings"> = {
    view: "settings",
    params: {},
    role: "seller",
    signedIn,
    navigate: vi.fn(),
    back: vi.fn(),
    setParams: vi.fn(),
    requireSignIn: vi.fn(),
    setIdle: vi.fn(),
    openCity: vi.fn(),
    signOut: vi.fn(),
  };
  const view = render(<Settings {...context} />, { wrapper: queryWrapper() });
  return { context, view };
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const button = (key: TranslationKey) => screen.getByRole("button", { name: tr(key) });
const section = (id: string) => document.querySelector(`[data-section='${id}']`) as HTMLElement | null;
const input = (label: TranslationKey) => screen.getByLabelText(tr(label)) as HTMLInputElement;

beforeEach(async () => {
  localStorage.clear();
  await setLanguage("en");
});
afterEach(async () => {
  cleanup();
  vi.useRealTimers();
  await setLanguage("en");
});

describe("signed out", () => {
  it("shows the header, the sign-in card, language, updates and save, and asks the gateway nothing", () => {
    const gateway = fakeStrategy();
    const { context } = open(false);
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent(tr("settings_settings"));
    expect(screen.getByRole("img", { name: "Tessam" })).toBeInTheDocument();
    expect(screen.getByText(tr("settings_login_required"))).toBeInTheDocument();
    expect(
      [...document.querySelectorAll("[data-section]")].map((s) => s.getAttribute("data-section")),
    ).toEqual(["language", "update"]);
    expect(button("settings_save")).toBeInTheDocument();
    fireEvent.click(button("auth_login_btn"));
    expect(context.requireSignIn).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: `← ${tr("back")}` }));
    expect(context.back).toHaveBeenCalledTimes(1);
    expect(gateway.seen).toHaveLength(0);
  });
});

describe("signed in", () => {
  beforeEach(() => {
    localStorage.setItem("tessam_access_token", "t.o.k");
    localStorage.setItem("tessam_login_email", "mei@lumen.example");
  });

  it("shows the account with its role, and signs out through the frame", async () => {
    fakeStrategy();
    const { context } = open(true);
    const account = within(section("account")!);
    expect(account.getByText("mei@lumen.example")).toBeInTheDocument();
    expect(account.getByText("M")).toBeInTheDocument();
    expect(account.getAllByText(tr("settings_role_seller"))).toHaveLength(2);
    fireEvent.click(account.getByRole("button", { name: tr("settings_sign_out") }));
    expect(context.signOut).toHaveBeenCalledTimes(1);
    await screen.findByTestId("strategy-form");
  });

  it("loads the strategy, reads cleared fields by their rules, saves it whole and shows the answer", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const gateway = fakeStrategy();
    open(true);
    await screen.findByTestId("strategy-form");
    expect(input("settings_max_suppliers").value).toBe("30");

    fireEvent.change(input("settings_max_suppliers"), { target: { value: "" } });
    fireEvent.blur(input("settings_max_suppliers"));
    expect(input("settings_max_suppliers").value).toBe("1");
    fireEvent.change(input("settings_floor_price"), { target: { value: "" } });
    fireEvent.change(input("settings_max_rounds"), { target: { value: "7.9" } });
    fireEvent.click(screen.getByLabelText(tr("settings_iso9001")));
    fireEvent.change(input("agent_fld_push_time"), { target: { value: "08:30" } });
    fireEvent.change(screen.getByLabelText(tr("settings_report_mode")), {
      target: { value: "daily_digest" },
    });

    fireEvent.click(button("settings_save_strategy"));
    await screen.findByRole("button", { name: `✓ ${tr("settings_strategy_saved")}` });
    const put = gateway.lastPut();
    expect(put.selection).toMatchObject({ maxSupplierCount: 1, regions: ["CN"] });
    expect(put.quotation.floorPrice).toBe(0);
    expect(put.reply.maxRounds).toBe(7);
    expect(put.quality.requireISO9001).toBe(true);
    expect(put.reporting).toMatchObject({ mode: "daily_digest", digestTime: "08:30", emailCC: [] });

    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    expect(button("settings_save_strategy")).toBeEnabled();
  });

  it("takes the saved answer into the form", async () => {
    const gateway = fakeStrategy();
    open(true);
    await screen.findByTestId("strategy-form");
    gateway.answerNext(json({ config: { selection: { maxSupplierCount: 99 } } }));
    fireEvent.change(input("settings_max_suppliers"), { target: { value: "12" } });
    fireEvent.click(button("settings_save_strategy"));
    await waitFor(() => expect(input("settings_max_suppliers").value).toBe("99"));
  });

  it("shows a failed load with the error and loads again on retry", async () => {
    const gateway = fakeStrategy(json({ detail: "database busy" }, 503));
    open(true);
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent(tr("settings_load_strategy_failed"));
    expect(alert).toHaveTextContent("Gateway 503: database busy");
    expect(screen.queryByTestId("strategy-form")).toBeNull();
    fireEvent.click(within(alert).getByRole("button", { name: tr("retry") }));
    await screen.findByTestId("strategy-form");
    expect(gateway.routes()).toEqual(["GET /strategy", "GET /strategy"]);
  });

  it("keeps the edits after a failed save and says why under the button", async () => {
    const gateway = fakeStrategy();
    open(true);
    await screen.findByTestId("strategy-form");
    gateway.answerNext(json({ detail: "field 'reply.maxRounds' must be an integer from 1 to 20" }, 422));
    fireEvent.change(input("settings_max_rounds"), { target: { value: "25" } });
    fireEvent.click(button("settings_save_strategy"));
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent(tr("settings_save_strategy_failed"));
    expect(alert).toHaveTextContent("must be an integer from 1 to 20");
    expect(input("settings_max_rounds").value).toBe("25");
    expect(button("settings_save_strategy")).toBeEnabled();
  });

  it("stores the provider and the key as typed, and shows the key as configured before saving", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    fakeStrategy();
    open(true);
    const status = screen.getByTestId("settings-connection");
    expect(status).toHaveTextContent(tr("settings_unconfigured"));
    fireEvent.change(screen.getByLabelText(tr("settings_model_provider")), { target: { value: "deepseek" } });
    fireEvent.change(input("settings_api_key"), { target: { value: "  sk-deep" } });
    expect(status).toHaveTextContent(tr("settings_configured"));
    expect(localStorage.getItem(API_KEY_KEY)).toBeNull();

    fireEvent.click(button("settings_save"));
    expect(localStorage.getItem(API_KEY_KEY)).toBe("  sk-deep");
    expect(localStorage.getItem(API_PROVIDER_KEY)).toBe("deepseek");
    expect(screen.getByRole("button", { name: `✓ ${tr("settings_saved")}` })).toBeInTheDocument();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    expect(button("settings_save")).toBeInTheDocument();
    await screen.findByTestId("strategy-form");
  });
});

describe("the language", () => {
  it("switches at once, and follows a switch made elsewhere", async () => {
    open(false);
    const select = screen.getByLabelText(new RegExp(tr("settings_ui_lang"))) as HTMLSelectElement;
    expect(select.labels?.[0]).toHaveTextContent(
      `${tr("settings_ui_lang")} (${tr("settings_lang_count", { n: listLanguages().length })})`,
    );
    expect(select.options).toHaveLength(listLanguages().length);
    expect(select.value).toBe("en");

    fireEvent.change(select, { target: { value: "zh" } });
    await waitFor(() => expect(currentLanguage()).toBe("zh"));
    await waitFor(() => expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("设置"));

    await act(async () => setLanguage("en"));
    await waitFor(() => expect(select.value).toBe("en"));
    expect(screen.getByRole("heading", { level: 1 })).toHaveTextContent("Settings");
  });
});
