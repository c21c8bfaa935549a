import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import PurchaseRequest from "./PurchaseRequest";
import type { InquiryReport } from "./queries";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

const waiting: InquiryReport = {
  status: "quoting",
  coverage: { fanout: 12, pending: 12, quoted: 0 },
  price: { min: null },
};
const priced: InquiryReport = {
  status: "quoting",
  coverage: { fanout: 12, pending: 9, quoted: 3, response_rate: 0.25 },
  price: { min: 9.5, max: 14, mean: 11, median: 11, distribution: [] },
};

/** The gateway as the view meets it; each route's answer can be replaced by a test. */
function fakeGateway(routes: Record<string, FakeReply | (() => FakeReply)> = {}) {
  const table: Record<string, FakeReply | (() => FakeReply)> = {
    "POST /inquiry/broadcast": json({ inquiry_id: 7, fanout: 12, quote_ttl_seconds: 120 }),
    "POST /inquiry/broadcast-anonymous": json({ inquiry_id: 8, access_token: "tok-8", fanout: 12 }),
    "GET /inquiry/7/report": json(priced),
    "GET /inquiry/public/tok-8/report": json(priced),
    "GET /inquiry/7": json({
      quotes: [
        { quote_id: 1, unit_price: 9.5, product_title: "LED E27", seller_name: "Lumen Co", match_score: 0.9 },
      ],
    }),
    "POST /match/start": json({ nodes: [{ id: "n1" }, { id: "n2" }] }),
    "POST /funnel/event": json({ ok: true }),
    "GET /profile/preferences": json({}),
    ...routes,
  };
  const seen = installFakeFetch((request) => {
    const url = new URL(request.url);
    const route = `${request.method} ${url.pathname.replace(/^\/api\/v1/, "")}`;
    const answer = table[route];
    if (!answer) return json({ detail: `no route ${route}` }, 404);
    return typeof answer === "function" ? answer() : answer;
  });
  const calls = (route: string) =>
    seen.filter((r) => `${r.method} ${new URL(r.url).pathname.replace(/^\/api\/v1/, "")}` === route);
  return { seen, calls, body: (r: SeenRequest) => JSON.parse(r.body ?? "null") };
}

function open(params: ViewContext<"purchase">["params"] = {}, signedIn = true) {
  const context: ViewContext<"purchase"> = {
    view: "purchase",
    params,
    role: "buyer",
    signedIn,
    navigate: vi.fn(),
    back: vi.fn(),
    setParams: vi.fn(),
    requireSignIn: vi.fn(),
    setIdle: vi.fn(),
    openCity: vi.fn(),
  };
  const view = render(<PurchaseRequest {...context} />, { wrapper: queryWrapper() });
  return { context, view };
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const button = (key: TranslationKey) => screen.getByRole("button", { name: new RegExp(escape(tr(key))) });
const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const type = (key: TranslationKey, value: string) =>
  fireEvent.change(screen.getByLabelText(new RegExp(`^${escape(tr(key))}`)), { target: { value } });

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("signed-in publish", () => {
  it("fills the form from the sentence, publishes the request line, polls from 3 s and shows the report", async () => {
    const gateway = fakeGateway();
    const { context } = open({ prefill: "LED 灯泡 1,000 个" });
    await flush();
    expect(context.setParams).toHaveBeenCalledWith({});
    expect(screen.getByLabelText(new RegExp(`^${escape(tr("pr_fld_product_name"))}`))).toHaveValue(
      "LED 灯泡 1,000 个",
    );
    expect(screen.getByLabelText(new RegExp(`^${escape(tr("pr_fld_quantity"))}`))).toHaveValue(1000);
    expect(gateway.calls("POST /inquiry/broadcast")).toHaveLength(0);

    fireEvent.click(button("pr_submit_btn"));
    await flush();
    const [broadcast] = gateway.calls("POST /inquiry/broadcast");
    const sent = gateway.body(broadcast);
    expect(sent).toMatchObject({ quantity: 1000, currency: "CNY", top_k: 50, quote_ttl_seconds: 120 });
    expect(sent.text).toMatch(new RegExp(`^${escape(tr("pr_fld_product_name"))}: LED 灯泡 1,000 个; `));
    expect(screen.getByText(tr("pr_sent_to", { n: 12 }))).toBeInTheDocument();
    // Nothing may change while quotes come in.
    expect(screen.getByLabelText(new RegExp(`^${escape(tr("pr_fld_product_name"))}`))).toBeDisabled();
    expect(gateway.calls("GET /inquiry/7/report")).toHaveLength(0);

    await flush(3_000);
    expect(gateway.calls("GET /inquiry/7/report")).toHaveLength(1);
    expect(gateway.calls("GET /inquiry/7")).toHaveLength(1);
    expect(screen.getByText(tr("pr_report_title"))).toBeInTheDocument();
    expect(screen.getByText("LED E27", { exact: false })).toBeInTheDocument();
    await flush(9_000);
    expect(gateway.calls("GET /inquiry/7/report")).toHaveLength(1);
  });

  it.each<[string, Record<string, string>, TranslationKey]>([
    ["without a product name", {}, "pr_err_name"],
    ["with a quantity of 0", { name: "cups", quantity: "0" }, "pr_err_quantity"],
  ])("refuses %s without asking the gateway", async (_case, typed, problem) => {
    const gateway = fakeGateway();
    open();
    if (typed.name) type("pr_fld_product_name", typed.name);
    if (typed.quantity) type("pr_fld_quantity", typed.quantity);
    fireEvent.click(button("pr_submit_btn"));
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent(tr(problem));
    expect(gateway.calls("POST /inquiry/broadcast")).toHaveLength(0);
  });

  it("shows the transport's failure and publishes again on retry", async () => {
    let refuse = true;
    const gateway = fakeGateway({
      "POST /inquiry/broadcast": () =>
        refuse ? json({ detail: "market closed" }, 503) : json({ inquiry_id: 7, fanout: 12 }),
    });
    open();
    type("pr_fld_product_name", "cups");
    fireEvent.click(button("pr_submit_btn"));
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 503: market closed");
    expect(screen.getByRole("alert")).toHaveTextContent(`${tr("pr_fld_product_name")}: cups`);
    refuse = false;
    fireEvent.click(button("retry"));
    await flush();
    expect(gateway.calls("POST /inquiry/broadcast")).toHaveLength(2);
    expect(gateway.calls("POST /inquiry/broadcast-anonymous")).toHaveLength(0);
    expect(screen.getByText(tr("pr_sent_to", { n: 12 }))).toBeInTheDocument();
  });

  it("locks the best candidates and reports how many agents started, or why not", async () => {
    let fail = false;
    const gateway = fakeGateway({
      "POST /match/start": () =>
        fail ? json({ detail: "no credit" }, 402) : json({ nodes: [{ id: "a" }, { id: "b" }] }),
    });
    open();
    type("pr_fld_product_name", "cups");
    fireEvent.click(button("pr_submit_btn"));
    await flush(3_000);
    fireEvent.click(button("pr_lock_btn"));
    await flush();
    const [start] = gateway.calls("POST /match/start");
    expect(gateway.body(start)).toMatchObject({ quantity: null, currency: "CNY", top_k: 50 });
    expect(gateway.body(start).procurement_text).toMatch(/cups/);
    expect(screen.getByText(tr("pr_lock_ok", { n: 2 }))).toBeInTheDocument();

    fail = true;
    fireEvent.click(button("pr_lock_btn"));
    await flush();
    expect(screen.getByText(tr("pr_lock_failed_msg", { msg: "Gateway 402: no credit" }))).toBeInTheDocument();
    // The report stays.
    expect(screen.getByText(tr("pr_report_title"))).toBeInTheDocument();
  });

  it("ends in the no-quote message on the first poll after the deadline", async () => {
    fakeGateway({
      "POST /inquiry/broadcast": json({ inquiry_id: 7, fanout: 12, quote_ttl_seconds: 30 }),
      "GET /inquiry/7/report": json(waiting),
    });
    open();
    type("pr_fld_product_name", "cups");
    fireEvent.click(button("pr_submit_btn"));
    await flush(75_000);
    expect(screen.queryByRole("alert")).toBeNull();
    await flush(3_000);
    expect(screen.getByRole("alert")).toHaveTextContent(tr("pr_err_no_quotes_timeout"));
  });

  it("stops polling when the view is left", async () => {
    const gateway = fakeGateway({ "GET /inquiry/7/report": json(waiting) });
    const { view } = open();
    type("pr_fld_product_name", "cups");
    fireEvent.click(button("pr_submit_btn"));
    await flush(6_000);
    expect(gateway.calls("GET /inquiry/7/report")).toHaveLength(2);
    view.unmount();
    await flush(30_000);
    expect(gateway.calls("GET /inquiry/7/report")).toHaveLength(2);
  });
});

describe("guest request", () => {
  it("broadcasts the sentence at once, hides the form, reports progress once and offers sign-in", async () => {
    localStorage.clear();
    const gateway = fakeGateway();
    const { context } = open({ quickRequest: "  LED bulbs 1000 pcs  " }, false);
    await flush();
    expect(context.setParams).toHaveBeenCalledWith({});
    expect(gateway.body(gateway.calls("POST /inquiry/broadcast-anonymous")[0])).toEqual({
      text: "LED bulbs 1000 pcs",
    });
    expect(screen.queryByRole("button", { name: tr("pr_submit_btn") })).toBeNull();
    expect(screen.queryByLabelText(new RegExp(`^${escape(tr("pr_fld_product_name"))}`))).toBeNull();

    await flush(3_000);
    expect(gateway.calls("GET /inquiry/public/tok-8/report")).toHaveLength(1);
    expect(gateway.calls("GET /inquiry/8")).toHaveLength(0);
    const funnel = gateway.calls("POST /funnel/event").map((r) => gateway.body(r));
    expect(funnel).toMatchObject([
      { event_type: "input_requirement", event_data: { query: "LED bulbs 1000 pcs" } },
    ]);
    fireEvent.click(button("pr_sign_in_to_lock"));
    expect(context.requireSignIn).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("button", { name: tr("pr_lock_btn") })).toBeNull();
  });

  it("shows the refusal with chips; a chip broadcasts its category, and no second progress event is sent", async () => {
    localStorage.clear();
    let refuse = true;
    const gateway = fakeGateway({
      "POST /inquiry/broadcast-anonymous": () =>
        refuse
          ? json({
              message_code: "no_match_low_score",
              message: "few sellers",
              suggestions: [{ category: "水杯", category_en: "Cups", products: 12500 }],
            })
          : json({ inquiry_id: 8, access_token: "tok-8", fanout: 12 }),
    });
    open({ quickRequest: "gold-plated unicorn saddles" }, false);
    await flush();
    const alert = screen.getByRole("alert");
    expect(alert).toHaveTextContent(tr("pr_no_match_low_score"));
    expect(alert).not.toHaveTextContent("few sellers");
    expect(alert).toHaveTextContent(tr("pr_query_echo", { query: "gold-plated unicorn saddles" }));

    refuse = false;
    fireEvent.click(screen.getByRole("button", { name: /12,500/ }));
    await flush();
    const texts = gateway.calls("POST /inquiry/broadcast-anonymous").map((r) => gateway.body(r).text);
    expect(texts).toEqual(["gold-plated unicorn saddles", "水杯"]);
    await flush(3_000);
    expect(screen.getByText(tr("pr_report_title"))).toBeInTheDocument();
    expect(gateway.calls("POST /funnel/event")).toHaveLength(1);
  });

  it("sends the progress event once per view: a retried guest inquiry sends none", async () => {
    localStorage.clear();
    let report: InquiryReport = waiting;
    const gateway = fakeGateway({
      "POST /inquiry/broadcast-anonymous": json({
        inquiry_id: 8,
        access_token: "tok-8",
        quote_ttl_seconds: 0,
      }),
      "GET /inquiry/public/tok-8/report": () => json(report),
    });
    open({ quickRequest: "steel pipes" }, false);
    await flush(45_000);
    // The service closes the inquiry just as the deadline passes, without a quote.
    report = { ...waiting, status: "closed" };
    await flush(3_000);
    expect(screen.getByRole("alert")).toHaveTextContent(tr("pr_err_no_quotes_timeout"));
    expect(gateway.calls("POST /funnel/event")).toHaveLength(1);

    report = priced;
    fireEvent.click(button("retry"));
    await flush(3_000);
    expect(gateway.calls("POST /inquiry/broadcast-anonymous")).toHaveLength(2);
    expect(screen.getByText(tr("pr_report_title"))).toBeInTheDocument();
    expect(gateway.calls("POST /funnel/event")).toHaveLength(1);
  });
});
