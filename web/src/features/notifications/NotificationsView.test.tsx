import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { setLanguage, translate, type TranslationKey } from "../../shared/i18n";
import type { Role, ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import NotificationBell from "./NotificationBell";
import NotificationsView from "./NotificationsView";
import type { Notification } from "./queries";

const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

const NOW = new Date(2026, 11, 13, 18, 0, 0);
const minutesAgo = (m: number) => new Date(NOW.getTime() - m * 60_000).toISOString();

const list: Notification[] = [
  {
    id: 1,
    type: "negotiation",
    title: "New quote",
    content: "LED bulbs at 2.4",
    is_read: false,
    created_at: minutesAgo(5),
  },
  { id: 2, type: "mystery", title: "Odd one", is_read: false, created_at: minutesAgo(0.5) },
  { id: 3, type: "contract", title: "Contract ready", is_read: true, created_at: minutesAgo(61) },
];

type Routes = Record<string, FakeReply | ((r: SeenRequest) => FakeReply)>;

function gateway(routes: Routes = {}) {
  const table: Routes = {
    "GET /notifications": json({ notifications: list, total: 120 }),
    "POST /notifications/1/read": json({ ok: true }),
    "POST /notifications/read-all": json({ ok: true }),
    "GET /notifications/unread-count": json({ unread: 3 }),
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

function open(signedIn = true, role: Role = "seller") {
  const context = {
    view: "notifications",
    params: {},
    role,
    signedIn,
    back: vi.fn(),
    navigate: vi.fn(),
    requireSignIn: vi.fn(),
  };
  const view = render(<NotificationsView {...(context as unknown as ViewContext<"notifications">)} />, {
    wrapper: queryWrapper(),
  });
  return { context, view };
}

const tr = (key: TranslationKey, params?: Record<string, unknown>) => translate(key, params);
const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const items = () => screen.queryAllByTestId("notification-item");
const readAllButton = () => screen.queryByRole("button", { name: tr("notifications_read_all") });

beforeEach(async () => {
  await setLanguage("en");
  vi.useFakeTimers({ now: NOW });
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("notifications view", () => {
  it("lists the first 50 with icons, times, dots and the total", async () => {
    const gw = gateway();
    open();
    expect(screen.getByRole("status")).toHaveTextContent(tr("loading"));
    await flush();
    const [request] = gw.calls("GET /notifications");
    expect(new URL(request.url).search).toBe("?page=1&page_size=50");
    const [first, second, third] = items();
    expect(first).toHaveClass("is-unread", "is-negotiation");
    expect(first.querySelector("[data-icon='negotiation']")).not.toBeNull();
    expect(within(first).getByText("LED bulbs at 2.4")).toBeInTheDocument();
    expect(within(first).getByText(tr("time_m_ago", { n: 5 }))).toBeInTheDocument();
    expect(second.className).not.toMatch(/is-mystery|is-info/);
    expect(second.querySelector("svg")).toBeNull();
    expect(within(second).getByText(tr("time_now"))).toBeInTheDocument();
    expect(third).toHaveClass("is-read", "is-contract");
    expect(within(third).getByText(tr("time_h_ago", { n: 1 }))).toBeInTheDocument();
    expect(screen.getAllByTestId("unread-dot")).toHaveLength(2);
    expect(screen.getByText(tr("notifications_total", { n: 120 }))).toBeInTheDocument();
  });

  it("reads one item, ignores a read one, and marks all read until the button goes", async () => {
    const gw = gateway({ "POST /notifications/2/read": json({ detail: "gone" }, 500) });
    open();
    await flush();
    fireEvent.click(items()[0]);
    await flush();
    expect(gw.calls("POST /notifications/1/read")).toHaveLength(1);
    expect(items()[0]).toHaveClass("is-read");
    fireEvent.click(items()[2]);
    await flush();
    expect(gw.calls("POST /notifications/3/read")).toHaveLength(0);
    // A failed read mark is silent: the item stays unread.
    fireEvent.click(items()[1]);
    await flush();
    expect(items()[1]).toHaveClass("is-unread");
    expect(screen.queryByRole("alert")).toBeNull();

    fireEvent.click(readAllButton()!);
    await flush();
    expect(gw.calls("POST /notifications/read-all")).toHaveLength(1);
    expect(items().every((item) => item.classList.contains("is-read"))).toBe(true);
    expect(readAllButton()).toBeNull();
    expect(gw.calls("GET /notifications")).toHaveLength(1);
  });

  it("a failed read-all leaves every item as it was", async () => {
    gateway({ "POST /notifications/read-all": json({ detail: "busy" }, 503) });
    open();
    await flush();
    fireEvent.click(readAllButton()!);
    await flush();
    expect(items().filter((item) => item.classList.contains("is-unread"))).toHaveLength(2);
    expect(readAllButton()).not.toBeNull();
  });

  it("a failed load shows the panel without a total, and retry loads again", async () => {
    let fail = true;
    gateway({
      "GET /notifications": () =>
        fail ? json({ detail: "down" }, 502) : json({ notifications: list, total: 3 }),
    });
    open();
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent(tr("notifications_load_failed"));
    expect(screen.getByRole("alert")).toHaveTextContent(tr("notifications_load_failed_hint"));
    expect(screen.queryByText(/^\d+ notifications$/)).toBeNull();
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: tr("retry") }));
    await flush();
    expect(items()).toHaveLength(3);
    expect(screen.getByText(tr("notifications_total", { n: 3 }))).toBeInTheDocument();
  });

  it.each<[Role, string]>([
    ["seller", "find-customers"],
    ["buyer", "categories"],
  ])("an empty list for a %s leads to %s and to the matches", async (role, findView) => {
    gateway({ "GET /notifications": json({ notifications: [], total: 0 }) });
    const { context } = open(true, role);
    await flush();
    expect(screen.getByTestId("gold-bell")).toBeInTheDocument();
    expect(screen.getByText(tr("notifications_empty_desc"))).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: `${tr("notifications_action_find")} →` }));
    fireEvent.click(screen.getByRole("button", { name: tr("notifications_action_matches") }));
    expect(context.navigate.mock.calls).toEqual([[findView], ["categories"]]);
    expect(screen.queryByText(/^\d+ notifications$/)).toBeNull();
  });

  it("a guest sees the sign-in empty state and nothing is requested", async () => {
    const gw = gateway();
    const { context } = open(false);
    await flush();
    expect(gw.seen).toHaveLength(0);
    expect(screen.getByTestId("gold-bell")).toBeInTheDocument();
    expect(screen.getByText(tr("notifications_empty_desc_guest"))).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: `${tr("notifications_guest_cta")} →` }));
    expect(context.requireSignIn).toHaveBeenCalledTimes(1);
  });
});

describe("notification bell", () => {
  function mountBell(signedIn = true) {
    const onOpen = vi.fn();
    const view = render(<NotificationBell signedIn={signedIn} onOpen={onOpen} />, {
      wrapper: queryWrapper(),
    });
    return { onOpen, view };
  }
  const badge = () => screen.queryByTestId("notification-badge");

  it.each<[number, string | null]>([
    [0, null],
    [7, "7"],
    [100, "99+"],
  ])("an unread count of %d shows %j", async (unread, text) => {
    gateway({ "GET /notifications/unread-count": json({ unread }) });
    mountBell();
    await flush();
    expect(badge()?.textContent ?? null).toBe(text);
  });

  it("asks once on appearing and again on each press, which opens the list at once", async () => {
    let unread = 2;
    const gw = gateway({ "GET /notifications/unread-count": () => json({ unread }) });
    const { onOpen } = mountBell();
    await flush();
    expect(gw.calls("GET /notifications/unread-count")).toHaveLength(1);
    await act(() => vi.advanceTimersByTimeAsync(600_000));
    expect(gw.calls("GET /notifications/unread-count")).toHaveLength(1);
    unread = 0;
    fireEvent.click(screen.getByRole("button", { name: tr("notifications_title") }));
    expect(onOpen).toHaveBeenCalledTimes(1);
    await flush();
    expect(gw.calls("GET /notifications/unread-count")).toHaveLength(2);
    expect(badge()).toBeNull();
  });

  it("keeps its count when a later request fails", async () => {
    let fail = false;
    gateway({
      "GET /notifications/unread-count": () => (fail ? json({ detail: "x" }, 500) : json({ unread: 4 })),
    });
    mountBell();
    await flush();
    fail = true;
    fireEvent.click(screen.getByRole("button", { name: tr("notifications_title") }));
    await flush();
    expect(badge()).toHaveTextContent("4");
  });

  it("is not shown to a guest and asks for nothing; signing in asks", async () => {
    const gw = gateway();
    const { view, onOpen } = mountBell(false);
    await flush();
    expect(screen.queryByTestId("notification-bell")).toBeNull();
    expect(gw.seen).toHaveLength(0);
    view.rerender(<NotificationBell signedIn onOpen={onOpen} />);
    await flush();
    expect(gw.calls("GET /notifications/unread-count")).toHaveLength(1);
    expect(badge()).toHaveTextContent("3");
  });
});
