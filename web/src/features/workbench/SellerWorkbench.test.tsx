import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { setLanguage, translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import type { DealResult, SellerQuote } from "./queries";
import SellerWorkbench from "./SellerWorkbench";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

const quotes: SellerQuote[] = [
  {
    quote_id: 11,
    status: "quoted",
    currency: "USD",
    unit_price: 2.4,
    product_title: "LED bulb E27",
    inquiry_text: "1000 LED bulbs",
    moq: 500,
    lead_time_days: 12,
    validity_hours: 72,
  },
  { quote_id: 12, status: "quoted", currency: "USD", unit_price: 3, product_title: "LED tube" },
  {
    quote_id: 13,
    status: "seller_confirmed",
    currency: "USD",
    unit_price: 5,
    product_title: "Panel",
    validity_hours: 48,
  },
  {
    quote_id: 14,
    status: "seller_revised",
    currency: "USD",
    unit_price: 6,
    product_title: "Strip",
    revision_count: 2,
    validity_hours: 24,
    ai_model_used: "agent-7",
  },
];
const HASH = "0123456789abcdef".repeat(4);
const results: DealResult[] = [
  {
    id: 21,
    status: "pending_confirm",
    deal_amount_range: "10k_100k",
    negotiation_id: 301,
    performance_rating: "good",
    lead_time_days: 9,
    evidence_hash: HASH,
    counterparty_id: 5,
    registrar_id: 9,
  },
  { id: 22, status: "pending_confirm", deal_amount_range: "odd", counterparty_id: 5, registrar_id: 5 },
];

type Routes = Record<string, FakeReply | ((r: SeenRequest) => FakeReply)>;

function gateway(routes: Routes = {}) {
  const table: Routes = {
    "GET /inquiry/quotes/mine": json({ quotes }),
    "GET /negotiations/deal-results/mine": json({ results }),
    ...routes,
  };
  const seen = installFakeFetch((request) => {
    const route = `${request.method} ${new URL(request.url).pathname.replace(/^\/api\/v1/, "")}`;
    const answer = table[route];
    if (!answer) return json({ detail: `no route ${route}` }, 404);
    return typeof answer === "function" ? answer(request) : answer;
  });
  const calls = (route: string) =>
    seen.filter((r) => `${r.method} ${new URL(r.url).pathname.replace(/^\/api\/v1/, "")}` === route);
  return { seen, calls };
}

function open() {
  const context = { view: "workbench", params: {}, role: "seller", signedIn: true, back: vi.fn() };
  render(<SellerWorkbench {...(context as unknown as ViewContext<"workbench">)} />, {
    wrapper: queryWrapper(),
  });
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const quoteCard = (id: number) => document.querySelector(`[data-quote-id="${id}"]`) as HTMLElement;
const dealCard = (id: number) => document.querySelector(`[data-deal-id="${id}"]`) as HTMLElement;
const banner = () => screen.queryByText(tr("wb_err"));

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

describe("seller workbench", () => {
  it("loads both lists and lays out the three sections", async () => {
    gateway();
    open();
    await flush();
    const pending = within(screen.getByTestId("wb-pending"));
    expect(pending.getAllByTestId("wb-quote").map((c) => c.dataset.quoteId)).toEqual(["11", "12"]);
    expect(within(quoteCard(11)).getByText("MOQ 500 · Lead 12d · Valid 72h")).toBeInTheDocument();
    expect(within(quoteCard(12)).getByText("MOQ — · Lead —d · Valid —h")).toBeInTheDocument();
    const others = within(screen.getByTestId("wb-others"));
    expect(others.getAllByTestId("wb-quote").map((c) => c.dataset.quoteId)).toEqual(["13", "14"]);
    expect(within(quoteCard(13)).getByText(tr("wb_confirm_ok"))).toBeInTheDocument();
    expect(within(quoteCard(14)).getByText(tr("wb_seller_revised"))).toBeInTheDocument();
    expect(
      within(quoteCard(14)).getByText(`${tr("wb_revised_times", { n: 2 })} · Valid 24h · agent-7`),
    ).toBeInTheDocument();

    const deal = within(dealCard(21));
    expect(deal.getByText("10K–100K")).toBeInTheDocument();
    expect(deal.getByText("SHA256 0123456789…")).toHaveAttribute("title", HASH);
    expect(deal.getByText(/#301 · Rating 4 · Lead 9d/)).toBeInTheDocument();
    expect(deal.getByRole("button", { name: tr("wb_deal_confirm") })).toBeInTheDocument();
    expect(within(dealCard(22)).queryByRole("button")).toBeNull();
    expect(within(screen.getByTestId("wb-deals")).getByRole("heading")).toHaveTextContent(
      `${tr("wb_deal_results")}2`,
    );
  });

  it("shows the empty texts only once the first load has ended", async () => {
    let answer: () => void = () => {};
    const held = new Promise<void>((ok) => (answer = ok));
    installFakeFetch(async () => {
      await held;
      return json({ quotes: [], results: [] });
    });
    open();
    await flush();
    expect(screen.queryByText(tr("wb_no_quotes"))).toBeNull();
    expect(screen.queryByText(tr("wb_empty"))).toBeNull();
    answer();
    await flush();
    expect(screen.getAllByText(tr("wb_no_quotes"))).toHaveLength(2);
    expect(screen.getByText(tr("wb_empty"))).toBeInTheDocument();
  });

  it("a failed refresh shows only the one text and keeps the lists", async () => {
    let fail = false;
    gateway({
      "GET /negotiations/deal-results/mine": () =>
        fail ? json({ detail: "db locked" }, 500) : json({ results }),
    });
    open();
    await flush();
    fail = true;
    fireEvent.click(screen.getByRole("button", { name: tr("wb_refresh") }));
    await flush();
    expect(banner()).toBeInTheDocument();
    expect(screen.queryByText(/db locked/)).toBeNull();
    expect(screen.getAllByTestId("wb-quote")).toHaveLength(4);
    expect(screen.getAllByTestId("wb-deal")).toHaveLength(2);
  });

  it("confirms a quote, then reloads both lists", async () => {
    const gw = gateway({ "POST /inquiry/quotes/11/confirm": json({ ok: true }) });
    open();
    await flush();
    fireEvent.click(within(quoteCard(11)).getByRole("button", { name: tr("wb_confirm") }));
    await flush();
    expect(gw.calls("POST /inquiry/quotes/11/confirm")).toHaveLength(1);
    expect(screen.getByRole("status")).toHaveTextContent(tr("wb_confirm_ok"));
    expect(gw.calls("GET /inquiry/quotes/mine")).toHaveLength(2);
    expect(gw.calls("GET /negotiations/deal-results/mine")).toHaveLength(2);
    fireEvent.click(screen.getByRole("status"));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("marks only the running item and shows the one text when an action fails", async () => {
    let refuse: (reply: Response) => void = () => {};
    const lists = (url: string) =>
      new Response(JSON.stringify(url.includes("quotes") ? { quotes } : { results }), {
        headers: { "content-type": "application/json" },
      });
    // The deal confirmation waits until the test lets it fail; the lists answer at once.
    vi.stubGlobal(
      "fetch",
      vi.fn((input: string) =>
        String(input).endsWith("/negotiations/deal-results/21/confirm")
          ? new Promise<Response>((ok) => (refuse = ok))
          : Promise.resolve(lists(String(input))),
      ),
    );
    open();
    await flush();
    const confirm = within(dealCard(21)).getByRole("button", { name: tr("wb_deal_confirm") });
    fireEvent.click(confirm);
    await flush();
    expect(confirm).toBeDisabled();
    expect(confirm.querySelector(".wb-spin")).not.toBeNull();
    expect(
      within(quoteCard(11))
        .getByRole("button", { name: tr("wb_confirm") })
        .querySelector(".wb-spin"),
    ).toBeNull();
    refuse(
      new Response(JSON.stringify({ detail: "not yours" }), {
        status: 403,
        headers: { "content-type": "application/json" },
      }),
    );
    await flush();
    expect(banner()).toBeInTheDocument();
    expect(screen.queryByText(/not yours/)).toBeNull();
    expect(confirm).not.toBeDisabled();
    expect(confirm.querySelector(".wb-spin")).toBeNull();
  });

  it("revises: refuses bad input inside the form, sends a valid revision with blanks as null", async () => {
    const gw = gateway({ "POST /inquiry/quotes/11/revise": json({ ok: true }) });
    open();
    await flush();
    const card = within(quoteCard(11));
    fireEvent.click(card.getByRole("button", { name: tr("wb_revise") }));
    const form = within(screen.getByTestId("wb-revise"));
    const input = (label: string) => form.getByLabelText(label, { exact: false });
    expect(input(tr("wb_unit_price"))).toHaveValue(2.4);
    expect(input(`${tr("wb_validity_hours")} ≤ 720`)).toHaveValue(72);

    fireEvent.change(input(tr("wb_validity_hours")), { target: { value: "721" } });
    fireEvent.click(form.getByRole("button", { name: tr("wb_revise_save") }));
    await flush();
    expect(form.getByRole("alert")).toHaveTextContent(tr("wb_err"));
    expect(gw.calls("POST /inquiry/quotes/11/revise")).toHaveLength(0);

    fireEvent.change(input(tr("wb_validity_hours")), { target: { value: "720" } });
    fireEvent.change(input(tr("wb_moq")), { target: { value: "" } });
    fireEvent.change(input(tr("wb_unit_price")), { target: { value: "2.1" } });
    fireEvent.click(form.getByRole("button", { name: tr("wb_revise_save") }));
    await flush();
    const [sent] = gw.calls("POST /inquiry/quotes/11/revise");
    expect(JSON.parse(sent.body ?? "")).toEqual({
      unit_price: 2.1,
      moq: null,
      lead_time_days: 12,
      validity_hours: 720,
    });
    expect(screen.queryByTestId("wb-revise")).toBeNull();
    expect(screen.getByRole("status")).toHaveTextContent(tr("wb_revise_ok"));
    expect(gw.calls("GET /inquiry/quotes/mine")).toHaveLength(2);
  });

  it("keeps at most one revise form open", async () => {
    gateway();
    open();
    await flush();
    fireEvent.click(within(quoteCard(11)).getByRole("button", { name: tr("wb_revise") }));
    fireEvent.click(within(quoteCard(12)).getByRole("button", { name: tr("wb_revise") }));
    expect(screen.getAllByTestId("wb-revise")).toHaveLength(1);
    expect(within(quoteCard(12)).getByTestId("wb-revise")).toBeInTheDocument();
    fireEvent.click(within(quoteCard(12)).getByRole("button", { name: tr("wb_revise") }));
    expect(screen.queryByTestId("wb-revise")).toBeNull();
  });
});
