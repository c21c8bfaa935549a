import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MyDeals, NegotiationBoard, NegotiationNode } from "../../../shared/gateway";
import { translate, type TranslationKey } from "../../../shared/i18n";
import type { ViewContext } from "../../../shared/views";
import { queryWrapper } from "../../../test/queries";
import type { CustomerTypeCount } from "../queries";
import { CategoryGrid } from "./CategoryGrid";
import { aggregateCategories } from "./categoryRules";
import CustomerCategories from "./CustomerCategories";
import type { CategoriesServices } from "./useCategoriesData";

interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: Error): void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

/** The three requests, each answered when the test says so. */
function fakeServices() {
  const types: Deferred<CustomerTypeCount[]>[] = [];
  const boards: Deferred<NegotiationBoard>[] = [];
  const deals: Deferred<MyDeals>[] = [];
  const services: CategoriesServices = {
    fetchCustomerTypes: () => {
      types.push(deferred());
      return types[types.length - 1].promise;
    },
    fetchNegotiationBoard: () => {
      boards.push(deferred());
      return boards[boards.length - 1].promise;
    },
    fetchMyDeals: () => {
      deals.push(deferred());
      return deals[deals.length - 1].promise;
    },
  };
  return { services, types, boards, deals };
}

const board = (nodes: NegotiationNode[]): NegotiationBoard => ({
  nodes,
  cascadeState: {},
  activeConnections: [],
});

function open(services: CategoriesServices, overrides: Partial<ViewContext<"categories">> = {}) {
  const context: ViewContext<"categories"> = {
    view: "categories",
    params: {},
    role: "buyer",
    signedIn: true,
    navigate: vi.fn(),
    back: vi.fn(),
    setParams: vi.fn(),
    requireSignIn: vi.fn(),
    setIdle: vi.fn(),
    openCity: vi.fn(),
    ...overrides,
  };
  const view = render(<CustomerCategories {...context} services={services} />, { wrapper: queryWrapper() });
  return { context, view };
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const settle = (step: () => void) =>
  act(async () => {
    step();
    await Promise.resolve();
  });

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});
beforeEach(() => {
  localStorage.clear();
});

describe("loading", () => {
  it("asks a guest to sign in and asks the service nothing", () => {
    const fake = fakeServices();
    const { context } = open(fake.services, { signedIn: false });
    expect(screen.getByText(tr("cat_login_required"))).toBeInTheDocument();
    expect(screen.getByText(tr("cat_login_required_desc"))).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: new RegExp(tr("auth_login")) }));
    expect(context.requireSignIn).toHaveBeenCalledTimes(1);
    expect([fake.types, fake.boards, fake.deals].map((l) => l.length)).toEqual([0, 0, 0]);
  });

  it("starts the three requests together and waits for all of them", async () => {
    const fake = fakeServices();
    open(fake.services);
    expect(screen.getByRole("status")).toHaveTextContent(tr("cat_loading_customers"));
    expect([fake.types, fake.boards, fake.deals].map((l) => l.length)).toEqual([1, 1, 1]);
    await settle(() => fake.types[0].resolve([{ type: "strategic", count: 3 }]));
    await settle(() => fake.boards[0].resolve(board([])));
    expect(screen.getByRole("status")).toBeInTheDocument();
    await settle(() => fake.deals[0].resolve({}));
    expect(screen.getByTestId("cat-grand-total")).toHaveTextContent("3");
  });

  it.each([
    ["the counts", "types"],
    ["the negotiations", "boards"],
  ] as const)("shows the failure panel when %s fail; retry reloads the page", async (_name, which) => {
    const reload = vi.fn();
    vi.stubGlobal("location", { ...window.location, reload });
    const fake = fakeServices();
    open(fake.services);
    await settle(() => fake[which][0].reject(new Error("Gateway 500: store down")));
    expect(screen.getByText(tr("cat_load_failed"))).toBeInTheDocument();
    expect(screen.getByText("Gateway 500: store down")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: new RegExp(tr("retry")) }));
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("stands without the deals strip when the deals fail", async () => {
    const fake = fakeServices();
    open(fake.services);
    await settle(() => fake.deals[0].reject(new Error("Gateway 500: no deals")));
    await settle(() => fake.types[0].resolve([]));
    await settle(() => fake.boards[0].resolve(board([{ id: "N-1", customerType: "key" }])));
    expect(screen.queryByText(tr("my_deals"))).toBeNull();
    expect(screen.queryByText(tr("cat_load_failed"))).toBeNull();
    expect(screen.getByTestId("cat-grand-total")).toHaveTextContent("1");
  });

  it("starts loading once the user signs in", async () => {
    const fake = fakeServices();
    const { context, view } = open(fake.services, { signedIn: false });
    expect(fake.types).toHaveLength(0);
    view.rerender(<CustomerCategories {...context} signedIn services={fake.services} />);
    expect([fake.types, fake.boards, fake.deals].map((l) => l.length)).toEqual([1, 1, 1]);
    expect(screen.getByRole("status")).toBeInTheDocument();
  });
});

async function ready(
  nodes: NegotiationNode[],
  counts: CustomerTypeCount[] = [],
  deals: MyDeals = {},
  role: "buyer" | "seller" = "buyer",
) {
  const fake = fakeServices();
  const opened = open(fake.services, { role });
  await settle(() => {
    fake.types[0].resolve(counts);
    fake.boards[0].resolve(board(nodes));
    fake.deals[0].resolve(deals);
  });
  return opened;
}

const card = (type: string) => document.querySelector(`.cat-card[data-type='${type}']`) as HTMLElement;

describe("overview", () => {
  it("shows the grand total, the empty banner by role, and seven cards at 0%", async () => {
    await ready([], [], {}, "seller");
    expect(screen.getByTestId("cat-grand-total")).toHaveTextContent("0");
    expect(screen.getByText(tr("cat_empty_title_seller"))).toBeInTheDocument();
    expect(screen.getByText(tr("customer_assets_7cat"))).toBeInTheDocument();
    const cards = document.querySelectorAll(".cat-card");
    expect(cards).toHaveLength(7);
    for (const c of cards) expect(c.querySelector(".cat-card__share")).toHaveTextContent(/^0%$/);
    expect(card("strategic")).toHaveAccessibleName(tr("strategic"));
  });

  it("labels the cards for a buyer as suppliers, with counts and shares", async () => {
    await ready(
      [],
      [
        { type: "strategic", count: 3 },
        { type: "key", count: 1 },
      ],
    );
    expect(screen.getByText(tr("supplier_assets_7cat"))).toBeInTheDocument();
    expect(screen.queryByText(tr("cat_empty_title_buyer"))).toBeNull();
    expect(card("strategic")).toHaveAccessibleName(tr("strategic_supplier"));
    expect(within(card("strategic")).getByText("75.0%")).toBeInTheDocument();
    expect(within(card("key")).getByText("25.0%")).toBeInTheDocument();
    expect(within(card("strategic")).getByText(tr("count_customers", { n: "3" }))).toBeInTheDocument();
  });

  it("shows the deals strip with its pills, cards and chips", async () => {
    const longName = "Industrial LED panel light 600x600";
    await ready([], [], {
      summary: { pending_action: 2, active_negotiations: 5, completed: 1 },
      deals: [
        {
          purchase_request_id: 1,
          product_name: longName,
          quantity: 12000,
          total_negotiations: 5,
          negotiating: 3,
          stalled_total: 2,
          stalled_worst: "no_key",
          pending_action: 2,
        },
        { purchase_request_id: 2, product_name: "Pens", quantity: 10, total_negotiations: 1, completed: 1 },
      ],
    });
    expect(screen.getByText(tr("pending_your_confirm")).closest(".cat-pill")).toHaveTextContent("2");
    const [first, second] = screen.getAllByTestId("deal-card");
    expect(first).toHaveClass("cat-deal--hot");
    expect(second).not.toHaveClass("cat-deal--hot");
    const name = within(first).getByTitle(longName);
    expect(name).toHaveTextContent(`${longName.slice(0, 24)}…`);
    expect(first).toHaveTextContent("12,000");
    const stall = first.querySelector("[data-chip='stalled']")!;
    expect(stall).toHaveTextContent(`2${tr("cp_stall_no_key")}`);
    expect(stall).toHaveAttribute("title", tr("cp_stall_hint"));
    expect(within(second).getByText(tr("deal_total_negotiations", { n: 1 }))).toBeInTheDocument();
    expect(second.querySelector("[data-chip='stalled']")).toBeNull();
  });

  it("leaves out the pending pill when nothing waits for the user", async () => {
    await ready([], [], { summary: { active_negotiations: 1 }, deals: [{ purchase_request_id: 1 }] });
    expect(screen.queryByText(tr("pending_your_confirm"))).toBeNull();
    expect(screen.getByText(tr("deal_closed")).closest(".cat-pill")).toHaveTextContent("0");
  });
});

describe("choosing with the keyboard and the pointer", () => {
  it.each([
    ["a click", (el: HTMLElement) => fireEvent.click(el)],
    ["Enter", (el: HTMLElement) => fireEvent.keyDown(el, { key: "Enter" })],
    ["Space", (el: HTMLElement) => fireEvent.keyDown(el, { key: " " })],
  ])(
    "%s on a card opens its list, and a row hands its customer to the conversation",
    async (_name, press) => {
      const nodes: NegotiationNode[] = [
        { id: "N-5501", stage: "locked", customerType: "key", city: "Shenzhen" },
        {
          id: "N-5502",
          stage: "terminated",
          customerType: "key",
          terminatedReason: "price_gap",
          unlocked: true,
          realName: "Acme",
        },
      ];
      const { context } = await ready(nodes);
      expect(card("key")).toHaveAttribute("tabindex", "0");
      press(card("key"));
      expect(screen.getByText(tr("count_unit_people", { n: 2 }))).toBeInTheDocument();
      const rows = screen.getAllByTestId("customer-row");
      expect(rows.map((r) => r.getAttribute("aria-label"))).toEqual(["****5501 Shenzhen", "Acme "]);
      expect(within(rows[0]).getByText(tr("status_locked"))).toBeInTheDocument();
      expect(within(rows[1]).getByText(tr("status_terminated"))).toBeInTheDocument();
      expect(within(rows[1]).getByText(tr("unknown_location"))).toBeInTheDocument();
      expect(within(rows[1]).getByText("price_gap")).toBeInTheDocument();
      expect(within(rows[0]).getByText("—")).toBeInTheDocument();
      expect(within(rows[0]).getByText(tr("heat_high"))).toHaveStyle({ color: "#D4AF37" });

      press(rows[1]);
      expect(context.navigate).toHaveBeenCalledWith("chat", {
        customer: {
          id: "N-5502",
          anonymousName: "Acme",
          realName: "Acme",
          country: "",
          city: "",
          customerType: "key",
          lastMessage: "price_gap",
          lastMessageTime: "terminated",
        },
      });

      fireEvent.click(screen.getByRole("button", { name: `← ${tr("back_to_categories")}` }));
      expect(document.querySelectorAll(".cat-card")).toHaveLength(7);
    },
  );

  it("shows an empty list for a type with a count but no negotiations", async () => {
    await ready([], [{ type: "strategic", count: 3 }]);
    fireEvent.keyDown(card("strategic"), { key: "Enter" });
    expect(
      screen.getByText(tr("cat_empty_customers", { cat: tr("strategic_supplier") })),
    ).toBeInTheDocument();
    expect(screen.queryAllByTestId("customer-row")).toEqual([]);
  });

  it("ignores other keys", async () => {
    await ready([]);
    fireEvent.keyDown(card("key"), { key: "a" });
    expect(document.querySelectorAll(".cat-card")).toHaveLength(7);
  });

  it("reports the chosen card as pressed and the others as not", () => {
    const categories = aggregateCategories([{ type: "key", count: 2 }], []);
    render(<CategoryGrid categories={categories} role="buyer" chosen="key" onChoose={() => {}} lang="en" />);
    const pressed = [...document.querySelectorAll(".cat-card")].map((c) => [
      c.getAttribute("data-type"),
      c.getAttribute("aria-pressed"),
    ]);
    expect(pressed.filter(([, p]) => p === "true")).toEqual([["key", "true"]]);
    expect(pressed.filter(([, p]) => p === "false")).toHaveLength(6);
  });
});
