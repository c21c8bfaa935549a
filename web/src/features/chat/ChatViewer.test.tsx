import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CustomerRecord } from "../../shared/customers";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import ChatViewer from "./ChatViewer";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

type Route = FakeReply | ((request: SeenRequest) => FakeReply | Promise<FakeReply>);

/** The gateway as the viewer meets it; each route can be replaced, or held until the test answers. */
function fakeGateway(routes: Record<string, Route> = {}) {
  const table: Record<string, Route> = {
    "GET /negotiations/assist-buttons": json({ buttons: [] }),
    "GET /auth/me": json({ id: 7, email: "buyer@example.com" }),
    "GET /negotiations/N-1": json(detail([message(1, "seller", "We quote 9.50 per unit.")])),
    "POST /contacts/N-1/reveal": json({ contact_phone: "+86 755 8888 0000", company: "Delta Lighting" }),
    "POST /negotiations/N-1/messages": (request) =>
      json({
        id: 99,
        sender_role: "buyer",
        content: JSON.parse(request.body ?? "{}").content,
        created_at: "2026-12-13T10:00:00",
      }),
    "POST /contracts": json({ id: 1 }),
    "POST /negotiations/N-1/human-confirm/request": json({
      id: 5,
      initiator_id: 7,
      status: "pending",
      summary: "1,000 pcs at 9.50",
    }),
    "POST /negotiations/N-1/human-confirm/respond": (request) =>
      json({
        id: 5,
        initiator_id: 9,
        status: JSON.parse(request.body ?? "{}").action === "confirm" ? "confirmed" : "declined",
      }),
    ...routes,
  };
  const seen = installFakeFetch((request) => {
    const url = new URL(request.url);
    const route = `${request.method} ${decodeURIComponent(url.pathname.replace(/^\/api\/v1/, ""))}`;
    const answer = table[route];
    if (!answer) return json({ detail: `no route ${route}` }, 404);
    return typeof answer === "function" ? answer(request) : answer;
  });
  const calls = (route: string) =>
    seen.filter(
      (r) => `${r.method} ${decodeURIComponent(new URL(r.url).pathname.replace(/^\/api\/v1/, ""))}` === route,
    );
  return { seen, calls, body: (r: SeenRequest) => JSON.parse(r.body ?? "null") as unknown };
}

function message(id: number, senderRole: string, content: string, ai = true) {
  return {
    id,
    sender_role: senderRole,
    content,
    ai_model_used: ai ? "tessam-sim-1" : null,
    created_at: "2026-12-13T09:30:00",
  };
}

function detail(messages: unknown[], humanConfirmation: unknown = null) {
  return { id: "N-1", status: "negotiating", messages, human_confirmation: humanConfirmation };
}

function deferred() {
  let resolve!: (reply: FakeReply) => void;
  const promise = new Promise<FakeReply>((ok) => (resolve = ok));
  return { promise, resolve };
}

const customer = (id = "N-1", overrides: Partial<CustomerRecord> = {}): CustomerRecord => ({
  id,
  anonymousName: `****${id.slice(-4)}`,
  country: "Shenzhen",
  city: "Shenzhen",
  customerType: "key",
  lastMessage: "",
  lastMessageTime: "negotiating",
  ...overrides,
});

function open(record: CustomerRecord | undefined) {
  const context: ViewContext<"chat"> = {
    view: "chat",
    params: record ? { customer: record } : {},
    role: "buyer",
    signedIn: true,
    navigate: vi.fn(),
    back: vi.fn(),
    setParams: vi.fn(),
    requireSignIn: vi.fn(),
    setIdle: vi.fn(),
    openCity: vi.fn(),
  };
  const view = render(<ChatViewer {...context} />, { wrapper: queryWrapper() });
  const show = (next: CustomerRecord) =>
    view.rerender(<ChatViewer {...context} params={{ customer: next }} />);
  return { context, view, show };
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const assist = (id: string) => document.querySelector(`[data-assist='${id}']`) as HTMLButtonElement;
const bubbles = () => [...document.querySelectorAll(".chat-bubble__text")].map((b) => b.textContent);

async function reveal() {
  fireEvent.click(screen.getByRole("button", { name: tr("chat_reveal_btn") }));
  fireEvent.click(screen.getByRole("button", { name: tr("chat_confirm_ok") }));
  await screen.findByTestId("chat-contact");
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("without a customer", () => {
  it("shows the empty panel, whose action closes the view", () => {
    const gateway = fakeGateway();
    const { context } = open(undefined);
    expect(screen.getByText(tr("chat_empty_title"))).toBeInTheDocument();
    expect(screen.getByText(tr("chat_empty_desc"))).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: new RegExp(tr("chat_empty_cta")) }));
    expect(context.setParams).toHaveBeenCalledWith({});
    expect(context.navigate).toHaveBeenCalledWith("categories");
    expect(gateway.calls("GET /negotiations/N-1")).toHaveLength(0);
  });

  it("takes a stored record without an id as no customer", () => {
    fakeGateway();
    const { view } = open(undefined);
    view.rerender(
      <ChatViewer {...({ params: { customer: { id: "" } } } as unknown as ViewContext<"chat">)} />,
    );
    expect(screen.getByText(tr("chat_empty_desc"))).toBeInTheDocument();
  });
});

describe("a conversation", () => {
  it("loads the messages and keeps every assist button shut until the contact is revealed", async () => {
    const gateway = fakeGateway();
    open(customer());
    expect(screen.getByText(tr("chat_loading"))).toBeInTheDocument();
    await screen.findByText("We quote 9.50 per unit.");
    expect(screen.getByTestId("chat-name")).toHaveTextContent("****N-1");
    expect(screen.getByText(tr("key"))).toBeInTheDocument();
    expect(document.querySelector(".chat-msg")).toHaveAttribute("data-from", "seller");
    expect(document.querySelector(".chat-bubble")).toHaveClass("chat-bubble--ai");
    const buttons = [...document.querySelectorAll<HTMLButtonElement>(".chat-assist__btn")];
    expect(buttons).toHaveLength(10);
    expect(buttons.every((b) => b.disabled)).toBe(true);
    fireEvent.click(assist("urge"));
    expect(gateway.calls("POST /negotiations/N-1/messages")).toHaveLength(0);
    expect(screen.queryByText(tr("chat_human_confirm_request_btn"))).toBeNull();
  });

  it("reveals through the dialog, shows the card's rows and then sends assist messages", async () => {
    const gateway = fakeGateway({
      "GET /negotiations/assist-buttons": json({
        buttons: [
          { id: "delivery", label: "", icon: "🚚" },
          { id: "visit", label: "Factory visit", icon: "" },
        ],
      }),
    });
    open(customer());
    await screen.findByText("We quote 9.50 per unit.");
    // A click outside the dialog closes it without asking.
    fireEvent.click(screen.getByRole("button", { name: tr("chat_reveal_btn") }));
    fireEvent.click(document.querySelector(".chat-dialog-backdrop")!);
    expect(screen.queryByRole("dialog", { name: tr("chat_confirm_title") })).toBeNull();
    expect(gateway.calls("POST /contacts/N-1/reveal")).toHaveLength(0);

    await reveal();
    expect(gateway.body(gateway.calls("POST /contacts/N-1/reveal")[0])).toEqual({});
    const rows = [...document.querySelectorAll(".chat-contact__row")].map((r) =>
      r.getAttribute("data-field"),
    );
    expect(rows).toEqual(["phone", "company"]);
    expect(screen.getByText("+86 755 8888 0000")).toBeInTheDocument();
    expect(screen.queryByText(tr("chat_locked"))).toBeNull();

    expect(assist("delivery")).toHaveAccessibleName(tr("chat_btn_delivery"));
    expect(assist("delivery")).toHaveTextContent("🚚");
    expect(assist("visit")).toHaveTextContent("FFactory visit");
    fireEvent.click(assist("delivery"));
    await waitFor(() => expect(bubbles()).toContain(tr("chat_msg_delivery")));
    fireEvent.click(assist("visit"));
    await waitFor(() => expect(bubbles()).toContain("Factory visit"));
    expect(gateway.calls("POST /negotiations/N-1/messages").map(gateway.body)).toEqual([
      { content: tr("chat_msg_delivery") },
      { content: "Factory visit" },
    ]);
    expect(bubbles()).toEqual(["We quote 9.50 per unit.", tr("chat_msg_delivery"), "Factory visit"]);
  });

  it("shows a failed reveal in the banner and keeps the buttons shut", async () => {
    fakeGateway({ "POST /contacts/N-1/reveal": json({ detail: "Negotiation not found" }, 404) });
    open(customer());
    await screen.findByText("We quote 9.50 per unit.");
    fireEvent.click(screen.getByRole("button", { name: tr("chat_reveal_btn") }));
    fireEvent.click(screen.getByRole("button", { name: tr("chat_confirm_ok") }));
    await screen.findByText("Gateway 404: Negotiation not found");
    expect(screen.getByText(tr("chat_reveal_failed"))).toBeInTheDocument();
    expect(assist("urge")).toBeDisabled();
    expect(screen.getByText("We quote 9.50 per unit.")).toBeInTheDocument();
  });

  it("starts a contract with the customer's name and loads the conversation again", async () => {
    const gateway = fakeGateway();
    open(customer("N-1", { realName: "Delta Lighting", anonymousName: "Delta Lighting" }));
    await screen.findByText("We quote 9.50 per unit.");
    await reveal();
    fireEvent.click(screen.getByRole("button", { name: tr("chat_initiate_deposit") }));
    await waitFor(() => expect(gateway.calls("GET /negotiations/N-1")).toHaveLength(2));
    expect(gateway.body(gateway.calls("POST /contracts")[0])).toEqual({
      negotiation_id: "N-1",
      product_title: "Delta Lighting",
      quantity: 1,
      unit_price: 0,
      currency: "CNY",
      payment_terms: tr("chat_payment_terms_deposit"),
    });
    await screen.findByText("We quote 9.50 per unit.");
  });

  it.each<[string, Record<string, Route>, () => void, TranslationKey | string]>([
    [
      "a failed load empties the messages",
      { "GET /negotiations/N-1": json({ detail: "Negotiation not found" }, 404) },
      () => {},
      "Gateway 404: Negotiation not found",
    ],
    [
      "a failed send keeps them",
      { "POST /negotiations/N-1/messages": json({ detail: "agent busy" }, 503) },
      () => fireEvent.click(assist("moq")),
      "Gateway 503: agent busy",
    ],
    [
      "a failed contract keeps them",
      { "POST /contracts": json({ detail: { code: "contract_exists" } }, 409) },
      () => fireEvent.click(screen.getByRole("button", { name: tr("chat_initiate_contract") })),
      "Gateway 409: contract_exists",
    ],
  ])("%s and shows why", async (name, routes, act, text) => {
    fakeGateway(routes);
    open(customer());
    if (!name.startsWith("a failed load")) {
      await screen.findByText("We quote 9.50 per unit.");
      await reveal();
      act();
    }
    const panel = await screen.findByRole("alert");
    expect(panel).toHaveTextContent(tr("chat_load_failed"));
    expect(panel).toHaveTextContent(text);
    if (name.startsWith("a failed load"))
      expect(screen.getByText(tr("chat_no_messages"))).toBeInTheDocument();
    else expect(screen.getByText("We quote 9.50 per unit.")).toBeInTheDocument();
  });
});

describe("the newest load wins", () => {
  it("shows only the second customer's conversation when the first answer comes later", async () => {
    const first = deferred();
    fakeGateway({
      "GET /negotiations/N-1": () => first.promise,
      "GET /negotiations/N-2": json(detail([message(2, "seller", "Second supplier here.")])),
      "POST /contacts/N-1/reveal": json({ contact_name: "First contact" }),
    });
    const { show } = open(customer("N-1"));
    show(customer("N-2"));
    await screen.findByText("Second supplier here.");
    await act(async () => {
      first.resolve(json(detail([message(1, "seller", "First supplier here.")])));
      await first.promise;
    });
    expect(bubbles()).toEqual(["Second supplier here."]);
    expect(screen.getByTestId("chat-name")).toHaveTextContent("****N-2");
  });

  it("starts the next customer unrevealed and without the last one's confirmation", async () => {
    fakeGateway({
      "GET /negotiations/N-1": json(detail([], { id: 5, initiator_id: 7, status: "pending" })),
      "GET /negotiations/N-2": json(detail([])),
    });
    const { show } = open(customer("N-1"));
    await reveal();
    expect(await screen.findByTestId("human-badge")).toHaveTextContent(tr("chat_human_confirm_pending_you"));
    show(customer("N-2"));
    await screen.findByText(tr("chat_no_messages"));
    expect(screen.getByRole("button", { name: tr("chat_reveal_btn") })).toBeInTheDocument();
    expect(screen.queryByTestId("human-badge")).toBeNull();
    expect(assist("urge")).toBeDisabled();
  });
});

describe("human confirmation", () => {
  it.each<[string, Route, unknown, TranslationKey, boolean]>([
    ["asked by the user", json({ id: 7 }), 7, "chat_human_confirm_pending_you", false],
    ["asked by the counterpart", json({ id: 7 }), 9, "chat_human_confirm_pending_me", true],
    ["with the user unknown", json({ detail: "down" }, 500), 9, "chat_human_confirm_pending", false],
  ])("a pending one %s", async (_name, me, initiator, badge, buttons) => {
    fakeGateway({
      "GET /auth/me": me,
      "GET /negotiations/N-1": json(
        detail([], { id: 5, initiator_id: initiator, status: "pending", summary: "1,000 pcs" }),
      ),
    });
    open(customer());
    await waitFor(() => expect(screen.getByTestId("human-badge")).toHaveTextContent(tr(badge)));
    expect(screen.getByText("1,000 pcs")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: tr("chat_human_confirm_confirm_btn") }) !== null).toBe(
      buttons,
    );
    expect(screen.queryByRole("button", { name: tr("chat_human_confirm_decline_btn") }) !== null).toBe(
      buttons,
    );
  });

  it("lets the counterpart confirm and shows the answered record", async () => {
    const gateway = fakeGateway({
      "GET /negotiations/N-1": json(detail([], { id: 5, initiator_id: 9, status: "pending" })),
    });
    open(customer());
    fireEvent.click(await screen.findByRole("button", { name: tr("chat_human_confirm_confirm_btn") }));
    await waitFor(() =>
      expect(screen.getByTestId("human-badge")).toHaveTextContent(tr("chat_human_confirm_confirmed")),
    );
    expect(gateway.calls("POST /negotiations/N-1/human-confirm/respond").map(gateway.body)).toEqual([
      { action: "confirm" },
    ]);
  });

  it("is asked for once after the reveal, and not again while the request runs", async () => {
    const held = deferred();
    const gateway = fakeGateway({ "POST /negotiations/N-1/human-confirm/request": () => held.promise });
    open(customer());
    await screen.findByText("We quote 9.50 per unit.");
    expect(screen.queryByRole("button", { name: tr("chat_human_confirm_request_btn") })).toBeNull();
    await reveal();
    fireEvent.click(screen.getByRole("button", { name: tr("chat_human_confirm_request_btn") }));
    const busy = await screen.findByRole("button", { name: tr("chat_human_confirm_requesting") });
    fireEvent.click(busy);
    expect(gateway.calls("POST /negotiations/N-1/human-confirm/request")).toHaveLength(1);
    expect(gateway.body(gateway.calls("POST /negotiations/N-1/human-confirm/request")[0])).toEqual({});
    await act(async () => {
      held.resolve(json({ id: 5, initiator_id: 7, status: "pending", summary: "AI summary" }));
      await held.promise;
    });
    await waitFor(() =>
      expect(screen.getByTestId("human-badge")).toHaveTextContent(tr("chat_human_confirm_pending_you")),
    );
  });
});

describe("the message area and the assist toggle", () => {
  it("scrolls to the bottom whenever the shown messages change", async () => {
    const height = vi.spyOn(HTMLElement.prototype, "scrollHeight", "get").mockReturnValue(640);
    fakeGateway();
    open(customer());
    await screen.findByText("We quote 9.50 per unit.");
    const area = screen.getByTestId("chat-messages");
    expect(area.scrollTop).toBe(640);
    area.scrollTop = 0;
    height.mockReturnValue(900);
    await reveal();
    fireEvent.click(assist("urge"));
    await waitFor(() => expect(bubbles()).toContain(tr("chat_msg_urge")));
    expect(area.scrollTop).toBe(900);
    height.mockRestore();
  });

  it.each([
    ["a click", (el: HTMLElement) => fireEvent.click(el)],
    ["Enter", (el: HTMLElement) => fireEvent.keyDown(el, { key: "Enter" })],
    ["Space", (el: HTMLElement) => fireEvent.keyDown(el, { key: " " })],
  ])("%s folds and unfolds the assist buttons, reporting its state", async (_name, press) => {
    fakeGateway();
    open(customer());
    const toggle = screen.getByRole("button", { name: new RegExp(tr("chat_ai_assist")) });
    expect(toggle).toHaveAttribute("aria-expanded", "true");
    expect(toggle).toHaveAttribute("aria-pressed", "true");
    expect(within(toggle).getByText(tr("chat_locked"))).toBeInTheDocument();
    press(toggle);
    expect(toggle).toHaveAttribute("aria-expanded", "false");
    expect(toggle).toHaveAttribute("aria-pressed", "false");
    expect(document.querySelectorAll(".chat-assist__btn")).toHaveLength(0);
    press(toggle);
    expect(document.querySelectorAll(".chat-assist__btn")).toHaveLength(10);
  });
});

describe("the panel", () => {
  it("is named after the customer shown, or the empty title without one", async () => {
    fakeGateway();
    const { view } = open(undefined);
    expect(screen.getByRole("dialog")).toHaveAccessibleName(tr("chat_empty_title"));
    view.unmount();
    open(customer("N-1", { anonymousName: "Delta Lighting" }));
    expect(screen.getByRole("dialog")).toHaveAccessibleName("Delta Lighting");
  });
});

describe("a fresh hand-over", () => {
  it("of the same customer starts unrevealed and loads again", async () => {
    const gateway = fakeGateway();
    const { show } = open(customer());
    await reveal();
    show(customer());
    await screen.findByRole("button", { name: tr("chat_reveal_btn") });
    await waitFor(() => expect(gateway.calls("GET /negotiations/N-1")).toHaveLength(2));
    expect(screen.queryByTestId("chat-contact")).toBeNull();
  });
});
