import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { FakeReply } from "../../shared/gateway/fakeFetch";
import { queryWrapper } from "../../test/queries";
import { button, fakeGateway, json, openAgent, storeReadyAgent, tr } from "./agentTestKit";
import { COMMENT_MAX, RATING_TEXTS, RatingPanel } from "./RatingPanel";

// A whole view renders per test; on a loaded machine the first one can pass the 5 s default.
vi.setConfig({ testTimeout: 30_000 });

const wire = (id: string, stage: string, extra: Record<string, unknown> = {}) => ({
  id,
  stage,
  round: 2,
  max_rounds: 5,
  match_score: 91.5,
  ...extra,
});

const counter = (field: string) => document.querySelector(`[data-counter=${field}]`) as HTMLElement;
const value = (field: string) => counter(field).querySelector(".ag-counter__value")!.textContent;
const node = (id: string) => document.querySelector(`[data-node="${id}"]`) as HTMLElement;

function deferred() {
  let release!: (reply: FakeReply) => void;
  const promise = new Promise<FakeReply>((resolve) => (release = resolve));
  return { promise, release };
}

async function openMonitor() {
  openAgent();
  await screen.findByTestId("ai-agent-strategy");
  fireEvent.click(screen.getByRole("tab", { name: new RegExp(tr("agent_entry_monitor")) }));
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
  storeReadyAgent();
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the monitor", () => {
  it("counts the nodes by stage in the counters' colours and lists each with its round and match", async () => {
    const nodes = [
      wire("N-1", "scanning", { round: 0 }),
      wire("N-2", "combat"),
      wire("N-3", "locked", { max_rounds: undefined }),
      wire("N-4", "terminated"),
      wire("N-5", "terminated", { round: undefined, match_score: undefined }),
    ];
    fakeGateway({ "GET /negotiations": json({ nodes }) });
    await openMonitor();
    await screen.findByText("N-5");
    expect([value("active"), value("revealed"), value("completed"), value("terminated")]).toEqual([
      "2",
      "1",
      "0",
      "2",
    ]);
    expect(counter("active")).toHaveStyle({ color: "#f24b27" });
    expect(counter("revealed")).toHaveStyle({ color: "#D4AF37" });
    expect(counter("completed")).toHaveStyle({ color: "#22c55e" });
    expect(counter("terminated")).toHaveStyle({ color: "#6b7280" });

    expect(node("N-1")).toHaveClass("ag-node--active");
    expect(node("N-3")).toHaveClass("ag-node--revealed");
    expect(node("N-4")).toHaveClass("ag-node--terminated");
    expect(within(node("N-1")).getByText(`${tr("agent_round")}: 0/5`)).toBeInTheDocument();
    expect(within(node("N-2")).getByText(`${tr("agent_match")}: 91.5%`)).toBeInTheDocument();
    expect(within(node("N-3")).getByText(`${tr("agent_round")}: 2/?`)).toBeInTheDocument();
    expect(within(node("N-2")).getByText("combat")).toBeInTheDocument();
    expect(node("N-5").querySelector(".ag-node__meta")).toBeNull();
    // Only ended negotiations are rated.
    expect(document.querySelectorAll("[data-rating-for]")).toHaveLength(2);
    expect(node("N-4").querySelector("[data-rating-for='4']")).not.toBeNull();
  });

  it("asks again on Refresh and each time the tab is shown, reading 'Loading...' meanwhile", async () => {
    const second = deferred();
    let asked = 0;
    const gateway = fakeGateway({
      "GET /negotiations": () => (++asked === 2 ? second.promise : json({ nodes: [wire("N-9", "combat")] })),
    });
    await openMonitor();
    await screen.findByText("N-9");
    fireEvent.click(button("agent_refresh"));
    await waitFor(() => expect(button("loading")).toBeDisabled());
    second.release(json({ nodes: [wire("N-9", "locked")] }));
    await waitFor(() => expect(value("revealed")).toBe("1"));

    fireEvent.click(screen.getByRole("tab", { name: new RegExp(tr("agent_entry_strategy")) }));
    fireEvent.click(screen.getByRole("tab", { name: new RegExp(tr("agent_entry_monitor")) }));
    await waitFor(() => expect(gateway.calls("GET /negotiations")).toHaveLength(3));
  });

  it.each([
    { name: "a failure", reply: json({ detail: "down" }, 503) },
    { name: "an answer without nodes", reply: json({}) },
  ])("shows an empty list after $name", async ({ reply }) => {
    fakeGateway({ "GET /negotiations": reply });
    await openMonitor();
    await screen.findByText(tr("agent_no_negotiations"));
    expect(value("active")).toBe("0");
  });

  it("shows no rating panel for an ended negotiation whose id ends without digits", async () => {
    fakeGateway({
      "GET /negotiations": json({ nodes: [wire("deal-x", "terminated"), wire("deal 7 ", "terminated")] }),
    });
    await openMonitor();
    await screen.findByText("deal-x");
    expect(node("deal-x").querySelector("[data-rating-for]")).toBeNull();
    expect(node("deal 7 ").querySelector("[data-rating-for='7']")).not.toBeNull();
  });
});

describe("the rating panel", () => {
  function mountPanel(id = 42) {
    const outside = vi.fn();
    render(
      <div onClick={outside}>
        <RatingPanel negotiationId={id} />
      </div>,
      { wrapper: queryWrapper() },
    );
    return { outside };
  }
  const star = (n: number) => screen.getByRole("button", { name: String(n) });
  const submit = () => screen.getByRole("button", { name: RATING_TEXTS.submit });
  const comment = () => screen.getByPlaceholderText(RATING_TEXTS.placeholder) as HTMLTextAreaElement;

  it("asks for stars first, sends the score with a trimmed comment, and says it is rated", async () => {
    const gateway = fakeGateway();
    const { outside } = mountPanel(42);
    fireEvent.click(submit());
    expect(screen.getByRole("alert")).toHaveTextContent(RATING_TEXTS.chooseStars);
    expect(gateway.seen).toEqual([]);
    fireEvent.click(star(4));
    expect(screen.queryByRole("alert")).toBeNull();
    expect([1, 2, 3, 4, 5].map((n) => star(n).textContent).join("")).toBe("★★★★☆");
    fireEvent.change(comment(), { target: { value: "  quick and fair  " } });
    fireEvent.click(submit());
    await screen.findByText(RATING_TEXTS.rated(4));
    expect(gateway.body(gateway.calls("POST /ratings/negotiation")[0])).toEqual({
      negotiation_id: 42,
      score: 4,
      comment: "quick and fair",
    });
    expect(outside).not.toHaveBeenCalled();
  });

  it("sends a comment of blanks as null and holds every control while sending", async () => {
    const answer = deferred();
    const gateway = fakeGateway({ "POST /ratings/negotiation": () => answer.promise });
    mountPanel(7);
    fireEvent.click(star(2));
    fireEvent.change(comment(), { target: { value: "   " } });
    fireEvent.click(submit());
    const sending = await screen.findByRole("button", { name: RATING_TEXTS.submitting });
    expect(sending).toBeDisabled();
    expect(star(1)).toBeDisabled();
    expect(comment()).toBeDisabled();
    answer.release(json({ ok: true }));
    await screen.findByText(RATING_TEXTS.rated(2));
    expect(gateway.body(gateway.calls("POST /ratings/negotiation")[0])).toEqual({
      negotiation_id: 7,
      score: 2,
      comment: null,
    });
  });

  it("caps the comment at 500 characters", () => {
    fakeGateway();
    mountPanel();
    expect(comment().maxLength).toBe(COMMENT_MAX);
    fireEvent.change(comment(), { target: { value: "好".repeat(COMMENT_MAX + 20) } });
    expect(comment().value).toHaveLength(COMMENT_MAX);
  });

  it.each([
    {
      name: "the gateway's text",
      reply: (): FakeReply => json({ detail: "This negotiation is already rated" }, 409),
      want: "Gateway 409: This negotiation is already rated",
    },
    {
      name: "the fallback for a failure without text",
      reply: (): FakeReply => {
        throw new Error("");
      },
      want: RATING_TEXTS.failed,
    },
  ])("shows $name and stays editable", async ({ reply, want }) => {
    fakeGateway({ "POST /ratings/negotiation": reply });
    mountPanel();
    fireEvent.click(star(5));
    fireEvent.click(submit());
    const alert = await screen.findByRole("alert");
    expect(alert.textContent?.trim()).toBe(want);
    expect(submit()).toBeEnabled();
    expect(star(3)).toBeEnabled();
  });
});
