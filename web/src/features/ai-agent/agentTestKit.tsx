// The gateway and the frame as the agent view meets them in component tests.
import { render, screen } from "@testing-library/react";
import { vi } from "vitest";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { translate, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { queryWrapper } from "../../test/queries";
import AIAgent from "./AIAgent";

export const json = (body: unknown, status = 200): FakeReply => ({
  status,
  body: JSON.stringify(body),
  contentType: "application/json",
});

type Route = FakeReply | ((request: SeenRequest) => FakeReply | Promise<FakeReply>);

const routeOf = (r: SeenRequest) => `${r.method} ${new URL(r.url).pathname.replace(/^\/api\/v1/, "")}`;

/** Answers each "METHOD /path" from the table; anything else is a 404 the test can see. */
export function fakeGateway(routes: Record<string, Route> = {}) {
  const table: Record<string, Route> = {
    "GET /strategy": json({ config: {} }),
    "PUT /strategy": (r) => json({ config: JSON.parse(r.body ?? "{}") }),
    "GET /negotiations": json({ nodes: [] }),
    "POST /ratings/negotiation": json({ ok: true }),
    ...routes,
  };
  const seen = installFakeFetch((request) => {
    const answer = table[routeOf(request)];
    if (!answer) return json({ detail: `no route ${routeOf(request)}` }, 404);
    return typeof answer === "function" ? answer(request) : answer;
  });
  return {
    seen,
    calls: (route: string) => seen.filter((r) => routeOf(r) === route),
    body: (r: SeenRequest) => JSON.parse(r.body ?? "null") as unknown,
  };
}

export function openAgent() {
  const context: ViewContext<"ai-agent"> = {
    view: "ai-agent",
    params: {},
    role: "buyer",
    signedIn: true,
    navigate: vi.fn(),
    back: vi.fn(),
    setParams: vi.fn(),
    requireSignIn: vi.fn(),
    setIdle: vi.fn(),
    openCity: vi.fn(),
  };
  const view = render(<AIAgent {...context} />, { wrapper: queryWrapper() });
  return { context, view };
}

export const tr = (key: TranslationKey) => translate(key);
export const button = (key: TranslationKey) => screen.getByRole("button", { name: tr(key) });

/** A stored key and profile: the view opens on the working screen. */
export function storeReadyAgent(key = "sk-test-0123456789abcd") {
  localStorage.setItem("tessam_api_key", key);
  localStorage.setItem(
    "tessam_onboarded",
    JSON.stringify({
      companyName: "Acme",
      contactName: "Li",
      productCategory: "",
      negotiationStyle: "balanced",
    }),
  );
}
