import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { setLanguage, translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import { forgetIdempotencyKey } from "./productPayload";
import SupplierStore from "./SupplierStore";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

const stored = {
  id: 5,
  name: "Lumen Works",
  description: JSON.stringify({ name: "Lumen Works", companyIntro: "LED maker since 2009" }),
};

type Routes = Record<string, FakeReply | ((r: SeenRequest) => FakeReply)>;

function gateway(routes: Routes = {}) {
  const table: Routes = {
    "GET /stores/me": json(stored),
    "GET /products": json({
      products: [{ id: 1, title: "LED bulb", price_min: 2, price_max: 3, stock: 500 }],
    }),
    "PUT /stores/5": (r) => json({ ...stored, ...JSON.parse(r.body ?? "{}") }),
    "POST /stores/5/publish": json({ ...stored, published: true }),
    "POST /products": (r) =>
      json({ id: 9, ...JSON.parse(r.body ?? "{}"), price_min: 0, price_max: 0, stock: 0 }),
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
  const body = (r: SeenRequest) => JSON.parse(r.body ?? "null");
  return { seen, calls, body };
}

const noStore = { "GET /stores/me": json({ detail: "Store not found" }, 404) };

function open(signedIn = true) {
  const context = {
    view: "store",
    params: {},
    role: "seller",
    signedIn,
    back: vi.fn(),
    requireSignIn: vi.fn(),
  };
  render(<SupplierStore {...(context as unknown as ViewContext<"store">)} />, { wrapper: queryWrapper() });
  return context;
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const flush = (ms = 0) => act(() => vi.advanceTimersByTimeAsync(ms));
const mode = () => screen.getByTestId("store-view").dataset.mode;
const press = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const typeInto = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });

beforeEach(async () => {
  await setLanguage("en");
  vi.useFakeTimers();
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
  forgetIdempotencyKey();
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("supplier store: entry", () => {
  it("opens the editor with the stored profile and products", async () => {
    gateway();
    open();
    expect(screen.getByRole("status")).toHaveTextContent(tr("loading"));
    await flush();
    expect(mode()).toBe("manual");
    expect(screen.getByLabelText(tr("store_ph_store_name"))).toHaveValue("Lumen Works");
    expect(screen.getByLabelText(tr("store_ph_intro"))).toHaveValue("LED maker since 2009");
    expect(screen.getByTestId("store-product")).toHaveTextContent("LED bulb — $2-$3 (500 in stock)");
  });

  it("a 404 leads to the choose screen without an error", async () => {
    gateway(noStore);
    open();
    await flush();
    expect(mode()).toBe("choose");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText(tr("store_empty_title"))).toBeInTheDocument();
    expect(screen.getByText(tr("store_mod_reviews"))).toBeInTheDocument();
  });

  it("another failure shows the panel, and retry loads again", async () => {
    let fail = true;
    gateway({ "GET /stores/me": () => (fail ? json({ detail: "db locked" }, 500) : json(stored)) });
    open();
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent(tr("store_load_failed"));
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 500: db locked");
    fail = false;
    press(tr("retry"));
    await flush();
    expect(mode()).toBe("manual");
  });

  it("a store whose products fail opens the editor with the error, not the no-store screen", async () => {
    let fail = true;
    gateway({
      "GET /products": () => (fail ? json({ detail: "products offline" }, 503) : json({ products: [] })),
    });
    open();
    await flush();
    expect(mode()).toBe("manual");
    expect(screen.getByLabelText(tr("store_ph_store_name"))).toHaveValue("Lumen Works");
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 503: products offline");
    fail = false;
    press(tr("retry"));
    await flush();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText(tr("store_no_products"))).toBeInTheDocument();
  });

  it("signed out shows only the sign-in prompt and asks for nothing", async () => {
    const gw = gateway();
    const context = open(false);
    await flush();
    expect(gw.seen).toHaveLength(0);
    expect(screen.getByText(tr("store_login_required"))).toBeInTheDocument();
    press(new RegExp(tr("auth_login")));
    expect(context.requireSignIn).toHaveBeenCalledTimes(1);
  });
});

describe("supplier store: creating", () => {
  it("the guided start needs a name and creates the store with it", async () => {
    const gw = gateway({
      ...noStore,
      "POST /stores": (r) =>
        json({ id: 5, name: "Lumen Works", description: JSON.parse(r.body ?? "{}").description }),
    });
    open();
    await flush();
    press(new RegExp(tr("store_ai_guide_title")));
    const start = screen.getByRole("button", { name: new RegExp(tr("store_ai_start_btn")) });
    expect(start).toBeDisabled();
    fireEvent.change(screen.getByPlaceholderText(tr("auth_company_name")), {
      target: { value: "Lumen Works" },
    });
    expect(start).not.toBeDisabled();
    fireEvent.click(start);
    await flush();
    const [created] = gw.calls("POST /stores");
    expect(gw.body(created).name).toBe("Lumen Works");
    expect(JSON.parse(gw.body(created).description)).toMatchObject({ name: "Lumen Works", faq: "" });
    expect(mode()).toBe("manual");
  });

  it("import sends only the address and shows what the service answers", async () => {
    const gw = gateway({
      ...noStore,
      "POST /stores": json({
        id: 5,
        name: "Imported Store",
        description: JSON.stringify({
          companyIntro: "Recorded https://lumen.example; not fetched",
          importUrl: "https://lumen.example",
          importNote: "address recorded",
        }),
      }),
    });
    open();
    await flush();
    press(new RegExp(tr("store_import_website_title")));
    const go = screen.getByRole("button", { name: new RegExp(tr("store_import_btn")) });
    expect(go).toBeDisabled();
    typeInto(tr("store_import_url_title"), "https://lumen.example");
    fireEvent.click(go);
    await flush();
    const sent = gw.body(gw.calls("POST /stores")[0]);
    expect(sent.name).toBe("Imported Store");
    expect(JSON.parse(sent.description).importUrl).toBe("https://lumen.example");
    expect(mode()).toBe("manual");
    expect(screen.getByLabelText(tr("store_ph_intro"))).toHaveValue(
      "Recorded https://lumen.example; not fetched",
    );

    // A later save keeps what the service recorded beside the form.
    press(new RegExp(tr("store_save_btn")));
    await flush();
    const saved = JSON.parse(gw.body(gw.calls("PUT /stores/5")[0]).description);
    expect(saved).toMatchObject({ importUrl: "https://lumen.example", importNote: "address recorded" });
  });

  it("a failed import keeps the screen with its error", async () => {
    gateway({ ...noStore, "POST /stores": json({ detail: "address refused" }, 422) });
    open();
    await flush();
    press(new RegExp(tr("store_import_website_title")));
    typeInto(tr("store_import_url_title"), "https://x.example");
    press(new RegExp(tr("store_import_btn")));
    await flush();
    expect(mode()).toBe("import");
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 422: address refused");
  });

  it("the editor without a store does nothing on save, publish and add", async () => {
    const gw = gateway(noStore);
    open();
    await flush();
    press(new RegExp(tr("store_manual_title")));
    expect(mode()).toBe("manual");
    press(new RegExp(tr("store_save_btn")));
    press(new RegExp(tr("store_publish_store_btn")));
    press(new RegExp(tr("store_add_product_btn")));
    press(`✓ ${tr("store_add_btn")}`);
    await flush();
    expect(gw.seen.map((r) => r.method)).toEqual(["GET"]);
  });
});

describe("supplier store: editing", () => {
  it("saves the form as the description", async () => {
    const gw = gateway();
    open();
    await flush();
    typeInto(tr("store_ph_faq"), "MOQ is 500");
    press(new RegExp(tr("store_save_btn")));
    await flush();
    const sent = gw.body(gw.calls("PUT /stores/5")[0]);
    expect(sent.name).toBe("Lumen Works");
    expect(JSON.parse(sent.description)).toMatchObject({
      faq: "MOQ is 500",
      companyIntro: "LED maker since 2009",
    });
  });

  it("publishes even when the save fails, and the success text goes after 3 s", async () => {
    const gw = gateway({ "PUT /stores/5": json({ detail: "too long" }, 422) });
    open();
    await flush();
    press(new RegExp(tr("store_publish_store_btn")));
    await flush();
    expect(gw.calls("PUT /stores/5")).toHaveLength(1);
    expect(gw.calls("POST /stores/5/publish")).toHaveLength(1);
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 422: too long");
    expect(screen.getByRole("status")).toHaveTextContent(tr("store_published"));
    await flush(2_999);
    expect(screen.queryByText(tr("store_published"))).not.toBeNull();
    await flush(1);
    expect(screen.queryByText(tr("store_published"))).toBeNull();
  });

  it("keeps the buttons disabled until the publish itself has answered", async () => {
    let answer: () => void = () => {};
    const held = new Promise<void>((ok) => (answer = ok));
    const gw = gateway({
      "POST /stores/5/publish": () => json({ ...stored, published: true }),
    });
    const plain = globalThis.fetch;
    vi.stubGlobal(
      "fetch",
      vi.fn(async (input: string, init?: RequestInit) => {
        if (String(input).endsWith("/publish")) await held;
        return plain(input, init);
      }),
    );
    open();
    await flush();
    const publish = screen.getByRole("button", { name: `🚀 ${tr("store_publish_store_btn")}` });
    fireEvent.click(publish);
    await flush();
    expect(gw.calls("PUT /stores/5")).toHaveLength(1);
    const buttons = screen.getAllByRole("button", { name: tr("loading") });
    expect(buttons.length).toBeGreaterThanOrEqual(2);
    expect(buttons.every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    answer();
    await flush();
    expect(gw.calls("POST /stores/5/publish")).toHaveLength(1);
    expect(screen.getByRole("button", { name: `🚀 ${tr("store_publish_store_btn")}` })).not.toBeDisabled();
  });

  it("a failed guided start shows its error where the seller is", async () => {
    gateway({ ...noStore, "POST /stores": json({ detail: "name taken" }, 409) });
    open();
    await flush();
    press(new RegExp(tr("store_ai_guide_title")));
    fireEvent.change(screen.getByPlaceholderText(tr("auth_company_name")), {
      target: { value: "Lumen Works" },
    });
    press(`🚀 ${tr("store_ai_start_btn")}`);
    await flush();
    expect(mode()).toBe("ai");
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 409: name taken");
  });

  it("a failed publish shows its text", async () => {
    gateway({ "POST /stores/5/publish": json({ detail: "store incomplete" }, 409) });
    open();
    await flush();
    press(`🚀 ${tr("store_publish_btn")}`);
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 409: store incomplete");
    expect(screen.queryByText(tr("store_published"))).toBeNull();
  });

  it("adds a product at the front, resets the form, and repeats keep their key for 5 minutes", async () => {
    let refuse = true;
    const gw = gateway({
      "POST /products": (r) =>
        refuse
          ? json({ detail: "try again" }, 503)
          : json({ id: 9, title: JSON.parse(r.body ?? "{}").title, price_min: 2.4, price_max: 3, stock: 80 }),
    });
    open();
    await flush();
    press(new RegExp(tr("store_add_product_btn")));
    typeInto(tr("store_ph_product_name"), "LED tube");
    typeInto(tr("store_ph_min_price"), "2.4");
    typeInto(tr("store_ph_max_price"), "3");
    expect(screen.getByLabelText(tr("store_ph_stock"))).toHaveValue("");
    press(`✓ ${tr("store_add_btn")}`);
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Gateway 503: try again");
    expect(screen.getByLabelText(tr("store_ph_product_name"))).toHaveValue("LED tube");

    press(`✓ ${tr("store_add_btn")}`);
    await flush();
    const keys = () => gw.calls("POST /products").map((r) => r.headers.get("Idempotency-Key"));
    expect(keys()[1]).toBe(keys()[0]);
    await flush(300_000);
    refuse = false;
    press(`✓ ${tr("store_add_btn")}`);
    await flush();
    expect(keys()).toHaveLength(3);
    expect(keys()[2]).not.toBe(keys()[0]);
    expect(gw.body(gw.calls("POST /products")[2])).toEqual({
      title: "LED tube",
      price_range: "USD 2.4-3/pc",
      moq: 1,
      specs: { stock: "0", production_capacity: "10000" },
    });
    const chips = screen.getAllByTestId("store-product");
    expect(chips[0]).toHaveTextContent("LED tube — $2.4-$3 (80 in stock)");
    expect(chips[1]).toHaveTextContent("LED bulb");
    expect(screen.queryByLabelText(tr("store_ph_product_name"))).toBeNull();
    press(new RegExp(tr("store_add_product_btn")));
    expect(screen.getByLabelText(tr("store_ph_product_name"))).toHaveValue("");
  });

  it("the + button returns to the choose screen", async () => {
    gateway();
    open();
    await flush();
    press(tr("store_add_supplier"));
    expect(mode()).toBe("choose");
    expect(
      within(screen.getByTestId("store-view")).getByText(tr("store_ai_build_title"), { exact: false }),
    ).toBeInTheDocument();
  });
});
