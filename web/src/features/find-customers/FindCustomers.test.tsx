import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { setLanguage, translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import FindCustomers from "./FindCustomers";
import { HISTORY_KEY } from "./findCustomersRules";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

const found = {
  total: 2,
  matched_labels: ["LED lighting"],
  items: [
    {
      id: 41,
      industry_label_en: "LED lighting",
      industry_label_zh: "LED 照明",
      country: "Germany",
      city: "Hamburg",
      customer_type: "KEY",
      company_size: "enterprise",
      activity_level: "active",
      is_synth: true,
    },
    {
      id: 42,
      industry_label_en: "Lamps",
      country: "France",
      customer_type: "reseller",
      activity_level: "inactive",
    },
  ],
};

function gateway(answer: (body: { query: string }) => FakeReply = () => json(found)) {
  const seen = installFakeFetch((request) => answer(JSON.parse(request.body ?? "{}")));
  return { seen, queries: () => seen.map((r: SeenRequest) => JSON.parse(r.body ?? "{}").query as string) };
}

function open() {
  const context = { view: "find-customers", params: {}, role: "seller", signedIn: true, back: vi.fn() };
  render(<FindCustomers {...(context as unknown as ViewContext<"find-customers">)} />, {
    wrapper: queryWrapper(),
  });
  return context;
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const field = () => screen.getByRole("textbox");
const searchFor = async (text: string) => {
  fireEvent.change(field(), { target: { value: text } });
  fireEvent.submit(screen.getByRole("search"));
  await flush();
};
const stored = () => JSON.parse(localStorage.getItem(HISTORY_KEY) ?? "null") as string[] | null;

beforeEach(async () => {
  await setLanguage("en");
  vi.useFakeTimers();
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("find customers", () => {
  it("searches the trimmed text, shows the cards and records the query", async () => {
    const gw = gateway();
    open();
    await searchFor("  LED buyers in Europe ");
    expect(gw.seen).toHaveLength(1);
    expect(JSON.parse(gw.seen[0].body ?? "")).toEqual({ query: "LED buyers in Europe", k: 20, page: 1 });
    expect(screen.getByText(tr("find_customers_result_count", { n: 2 }))).toBeInTheDocument();
    const cards = screen.getAllByTestId("fc-card");
    expect(cards).toHaveLength(2);
    const first = within(cards[0]);
    expect(first.getByText("Germany · Hamburg")).toBeInTheDocument();
    expect(first.getByText(tr("find_customers_synth_tag"))).toBeInTheDocument();
    expect(first.getByText("Key")).toBeInTheDocument();
    expect(first.getByText("Enterprise")).toBeInTheDocument();
    expect(first.getByText("#41")).toBeInTheDocument();
    const second = within(cards[1]);
    expect(second.getByText("France")).toBeInTheDocument();
    expect(second.getByText("reseller")).toBeInTheDocument();
    expect(second.getByText(tr("find_customers_inactive"))).toBeInTheDocument();
    expect(second.getByText(new RegExp(tr("find_customers_inactive_guide")))).toBeInTheDocument();
    expect(second.queryByText(tr("find_customers_synth_tag"))).toBeNull();
    expect(stored()).toEqual(["LED buyers in Europe"]);
    // The guide does not come back after a search.
    expect(screen.queryByTestId("fc-guide")).toBeNull();
  });

  it.each(["x", "   ", " y "])("refuses %j without asking the gateway", async (text) => {
    const gw = gateway();
    open();
    await searchFor(text);
    expect(gw.seen).toHaveLength(0);
    expect(screen.getByRole("alert")).toHaveTextContent(tr("find_customers_error_empty"));
    expect(screen.queryByTestId("fc-guide")).toBeNull();
  });

  it.each<[string, FakeReply, string]>([
    ["no match", json({ total: 0, items: [] }), "find_customers_empty"],
    ["no match without items", json({ total: 0 }), "find_customers_empty"],
    ["a gateway failure", json({ detail: "pool offline" }, 503), "Gateway 503: pool offline"],
  ])("after %s shows the message and leaves the history alone", async (_case, reply, message) => {
    localStorage.setItem(HISTORY_KEY, JSON.stringify(["older"]));
    gateway(() => reply);
    open();
    await searchFor("steel pipes");
    expect(screen.getByRole("alert")).toHaveTextContent(
      message.startsWith("Gateway") ? message : tr(message as TranslationKey),
    );
    expect(screen.queryAllByTestId("fc-card")).toHaveLength(0);
    expect(stored()).toEqual(["older"]);
  });

  it("shows the placeholder cards and holds the form while matching", async () => {
    let answer: (reply: Response) => void = () => {};
    vi.stubGlobal(
      "fetch",
      vi.fn(() => new Promise<Response>((ok) => (answer = ok))),
    );
    open();
    await searchFor("textile buyers");
    const status = screen.getByRole("status");
    expect(status).toHaveAttribute("aria-busy", "true");
    expect(within(status).getByText(tr("find_customers_searching"))).toBeInTheDocument();
    expect(status.querySelectorAll("[data-skeleton]")).toHaveLength(3 * 8);
    expect(field()).toBeDisabled();
    expect(screen.getByRole("button", { name: tr("find_customers_searching") })).toBeDisabled();
    answer(new Response(JSON.stringify(found), { headers: { "content-type": "application/json" } }));
    await flush();
    expect(screen.getAllByTestId("fc-card")).toHaveLength(2);
  });

  it("example chips fill the field; hot categories and history chips search at once", async () => {
    localStorage.setItem(HISTORY_KEY, JSON.stringify(["older query"]));
    const gw = gateway();
    open();
    fireEvent.click(screen.getByRole("button", { name: tr("find_customers_example_auto") }));
    await flush();
    expect(field()).toHaveValue(tr("find_customers_example_auto"));
    expect(gw.seen).toHaveLength(0);

    fireEvent.click(screen.getByRole("button", { name: tr("find_customers_hot_textile") }));
    await flush();
    expect(gw.queries()).toEqual([tr("find_customers_hot_textile")]);
    expect(stored()).toEqual([tr("find_customers_hot_textile"), "older query"]);
  });

  it("a history chip searches with its query; clear empties the history and its key", async () => {
    localStorage.setItem(HISTORY_KEY, JSON.stringify(["a1", "b2"]));
    const gw = gateway();
    open();
    const history = within(screen.getByTestId("fc-history"));
    fireEvent.click(history.getByRole("button", { name: tr("find_customers_history_clear") }));
    expect(screen.queryByTestId("fc-history")).toBeNull();
    expect(localStorage.getItem(HISTORY_KEY)).toBeNull();
    expect(gw.seen).toHaveLength(0);
    cleanup();

    localStorage.setItem(HISTORY_KEY, JSON.stringify(["a1", "b2"]));
    open();
    fireEvent.click(within(screen.getByTestId("fc-history")).getByRole("button", { name: "b2" }));
    await flush();
    expect(gw.queries()).toEqual(["b2"]);
    expect(stored()).toEqual(["b2", "a1"]);
  });

  it("hot categories search in the interface language and cards read Chinese labels", async () => {
    await setLanguage("zh");
    try {
      const gw = gateway();
      open();
      fireEvent.click(screen.getByRole("button", { name: "纺织品" }));
      await flush();
      expect(gw.queries()).toEqual(["纺织品"]);
      const first = within(screen.getAllByTestId("fc-card")[0]);
      expect(first.getAllByText("LED 照明").length).toBeGreaterThan(0);
      expect(first.getByText("重点客户")).toBeInTheDocument();
      expect(first.getByText("大型企业")).toBeInTheDocument();
    } finally {
      vi.useRealTimers();
      await setLanguage("en");
    }
  });
});
