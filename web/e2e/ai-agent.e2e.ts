// The AI agent view in Chromium against the reference gateway on its test clock: a buyer who has
// locked candidates connects a model key, sets up the agent, saves a strategy that survives a
// reload, watches the negotiations move as the clock does, rates one that ended and opens its
// conversation. Every request the page sends is recorded, and the model key is in none of them. The view is also read in
// English, Chinese and Arabic.
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import type { Locator, Page, Request } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway, callGateway } from "./harness";

const e2e = setUpInterfaceAndGateway({ gatewayArgs: ["--test-clock"] });

/** A key no answer or asset could contain by chance. */
const MODEL_KEY = `sk-ant-e2e-${Array.from({ length: 32 }, (_, i) => "q7Zx9Lm2"[i % 8]).join("")}Wk4T`;

const BUYER_TEXT = "I want to buy 1,000 LED bulbs";
const SECOND_TEXT = "I need 500 wireless bluetooth earphones";

interface Sent {
  url: string;
  method: string;
  headers: Record<string, string>;
  body: string | null;
}

/** Every request the page sends, headers as the network saw them. */
function recordRequests(page: Page): () => Promise<Sent[]> {
  const pending: Promise<Sent>[] = [];
  page.on("request", (request: Request) => {
    pending.push(
      request
        .allHeaders()
        .catch(() => request.headers())
        .then((headers) => ({
          url: request.url(),
          method: request.method(),
          headers,
          body: request.postData(),
        })),
    );
  });
  return () => Promise.all(pending);
}

/** Where a text turns up in the requests: address, header names and values, body. */
function requestsCarrying(sent: Sent[], text: string): string[] {
  const forms = [text, encodeURIComponent(text)];
  const has = (value: string | null) => value !== null && forms.some((form) => value.includes(form));
  return sent
    .filter((r) => has(r.url) || Object.entries(r.headers).some(([n, v]) => has(n) || has(v)) || has(r.body))
    .map((r) => `${r.method} ${r.url}`);
}

const gateway = <T>(method: string, path: string, token: string | null, body?: unknown) =>
  callGateway<T>(e2e.gatewayUrl, method, path, token, body);

const clock = (move: { now_ms: number } | { advance_ms: number }) =>
  gateway("POST", "/test/clock", null, move);

async function signUpBuyer(email: string): Promise<string> {
  return e2e.signUp({
    email,
    password: "correct-horse-7",
    role: "buyer",
    company_name: "Lumen Works",
    contact_name: "Asha Rao",
    contact_phone: "+91 22 1234 5679",
  });
}

/** A published inquiry whose quotes have all come in, then its candidates locked. */
async function publishAndLock(token: string, text: string): Promise<number> {
  await gateway("POST", "/api/v1/inquiry/broadcast", token, {
    text,
    quantity: 1000,
    currency: "CNY",
    top_k: 50,
    quote_ttl_seconds: 120,
  });
  await clock({ advance_ms: 125_000 });
  const board = await gateway<{ nodes: unknown[] }>("POST", "/api/v1/match/start", token, {
    procurement_text: text,
    quantity: 1000,
    currency: "CNY",
    top_k: 50,
  });
  return board.nodes.length;
}

const agent = (page: Page) => page.locator("[data-view='ai-agent'] [data-testid='ai-agent-view']");

async function openAgentFromMenu(page: Page, menu = "Menu") {
  await page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  await page.getByRole("button", { name: menu, exact: true }).click();
  await page.locator("[data-nav-view='ai-agent']").click();
  await agent(page).waitFor({ timeout: 30_000 });
}

async function counters(view: Locator) {
  const read = async (field: string) =>
    Number(await view.locator(`[data-counter=${field}] .ag-counter__value`).textContent());
  return {
    active: await read("active"),
    revealed: await read("revealed"),
    completed: await read("completed"),
    terminated: await read("terminated"),
  };
}

/** Refresh and wait until the list has answered again. */
async function refresh(page: Page, view: Locator) {
  const answered = page.waitForResponse(
    (r) => new URL(r.url()).pathname === "/api/v1/negotiations" && r.request().method() === "GET",
  );
  await view.getByRole("button", { name: "Refresh" }).click();
  await answered;
  await view.getByRole("button", { name: "Refresh" }).waitFor();
}

function dictionary(lang: string): Record<string, string> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
}

describe("AI agent", () => {
  test("a buyer connects a key, sets up the agent, saves a strategy, watches the negotiations and rates one; the key is sent nowhere", async () => {
    await clock({ now_ms: Date.now() });
    const token = await signUpBuyer("buyer.agent@lumenworks.example");
    const firstLocked = await publishAndLock(token, BUYER_TEXT);
    expect(firstLocked).toBeGreaterThan(0);

    let sentSoFar: () => Promise<Sent[]> = async () => [];
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 800 },
      lang: "en",
      token,
      role: "buyer",
      seedOnce: true,
      reducedMotion: true,
      beforeOpen: (p) => (sentSoFar = recordRequests(p)),
    });
    await openAgentFromMenu(page);
    const view = agent(page);

    // Connect a key.
    expect(await view.getAttribute("data-stage")).toBe("api-key");
    await view.getByRole("heading", { name: "AI Agent" }).waitFor();
    const chips = view.locator("[data-provider]");
    expect(await chips.count()).toBe(4);
    await view.getByRole("button", { name: "More" }).click();
    expect(await chips.count()).toBe(11);
    await view.locator("[data-provider='claude']").click();
    const keyField = view.getByPlaceholder("Claude · sk-ant-...");
    expect(await keyField.getAttribute("type")).toBe("password");
    expect(await view.getByRole("button", { name: "Connect AI" }).isDisabled()).toBe(true);
    await keyField.fill(`  ${MODEL_KEY}  `);
    await page.screenshot({ path: artifactPath("ai-agent-key.png") });
    await view.getByRole("button", { name: "Connect AI" }).click();

    // Onboarding, two steps.
    await view.getByTestId("ai-agent-onboarding").waitFor();
    const next = view.getByRole("button", { name: "Next" });
    await view.getByPlaceholder("e.g. Acme Manufacturing Co., Ltd.").fill("Lumen Works");
    expect(await next.isDisabled()).toBe(true);
    await view.getByPlaceholder("e.g. John Smith").fill("Asha Rao");
    await view.getByPlaceholder("e.g. electronic components, hardware, textiles").fill("LED lighting");
    await next.click();
    await view.getByRole("radio", { name: /Collaborative/ }).click();
    await page.screenshot({ path: artifactPath("ai-agent-onboarding.png") });
    await view.getByRole("button", { name: "Finish Setup" }).click();
    const stored = await page.evaluate(() => ({
      key: localStorage.getItem("tessam_api_key"),
      provider: localStorage.getItem("tessam_llm_provider"),
      profile: JSON.parse(localStorage.getItem("tessam_onboarded") ?? "null") as unknown,
    }));
    expect(stored).toEqual({
      key: MODEL_KEY,
      provider: "claude",
      profile: {
        companyName: "Lumen Works",
        contactName: "Asha Rao",
        productCategory: "LED lighting",
        negotiationStyle: "collaborative",
      },
    });

    // The working screen and the strategy.
    await view.getByTestId("ai-agent-strategy").waitFor({ timeout: 30_000 });
    expect(await view.getByTestId("ai-agent-key-badge").textContent()).toContain(
      `${MODEL_KEY.slice(0, 6)}...${MODEL_KEY.slice(-4)}`,
    );
    expect(await view.locator("[data-strategy-count]").textContent()).toBe("5/5");
    await view.getByLabel("Target price", { exact: true }).fill("1");
    await view.getByLabel("Max negotiation rounds").fill("2");
    await view.getByRole("button", { name: "JP", exact: true }).click();
    await view.getByRole("switch", { name: "Require ISO 9001 certification" }).click();
    const certs = view.getByLabel("Required certifications (comma-separated)");
    await certs.fill("RoHS, CE,, UL");
    await certs.blur();
    expect(await certs.inputValue()).toBe("RoHS, CE, UL");
    await view.getByLabel("Report mode").selectOption("daily_digest");
    await view.getByLabel("Digest push time").fill("21:30");
    await view.getByLabel("Email CC (comma-separated)").fill("buyer@lumenworks.example");
    await view.getByRole("button", { name: "Save Strategy" }).click();
    await view.getByText("Strategy saved").waitFor();
    await view.evaluate((el) => el.scrollTo(0, 0));
    await page.screenshot({ path: artifactPath("ai-agent-strategy.png") });

    const saved = await gateway<{ config: Record<string, Record<string, unknown>> }>(
      "GET",
      "/api/v1/strategy",
      token,
    );
    expect(saved.config.quotation).toMatchObject({ targetPrice: 1, targetProfitMargin: 20, currency: "CNY" });
    expect(saved.config.selection).toMatchObject({ regions: ["CN", "JP"] });
    expect(saved.config.quality).toMatchObject({
      requireISO9001: true,
      requiredCertifications: ["RoHS", "CE", "UL"],
    });
    expect(saved.config.reply).toMatchObject({ maxRounds: 2 });
    expect(saved.config.reporting).toMatchObject({
      mode: "daily_digest",
      digestTime: "21:30",
      emailCC: ["buyer@lumenworks.example"],
    });

    // A reload comes back to the working screen with the saved strategy.
    await page.reload();
    await agent(page).getByTestId("ai-agent-strategy").waitFor({ timeout: 60_000 });
    const again = agent(page);
    expect(await again.getAttribute("data-stage")).toBe("ready");
    expect(await again.getByLabel("Max negotiation rounds").inputValue()).toBe("2");
    expect(await again.getByLabel("Target price", { exact: true }).inputValue()).toBe("1");
    expect(await again.getByRole("button", { name: "JP", exact: true }).getAttribute("aria-pressed")).toBe(
      "true",
    );
    expect(await again.getByLabel("Required certifications (comma-separated)").inputValue()).toBe(
      "RoHS, CE, UL",
    );
    expect(await again.getByLabel("Digest push time").inputValue()).toBe("21:30");
    expect(
      await again
        .getByRole("switch", { name: "Require ISO 9001 certification" })
        .getAttribute("aria-checked"),
    ).toBe("true");

    // More candidates, locked under the saved strategy: two rounds toward a price no seller meets.
    const secondLocked = await publishAndLock(token, SECOND_TEXT);
    expect(secondLocked).toBeGreaterThan(0);
    const total = firstLocked + secondLocked;

    await again.getByRole("tab", { name: /Negotiation Monitor/ }).click();
    const monitor = again.getByTestId("ai-agent-monitor");
    await monitor
      .locator("[data-node]")
      .nth(total - 1)
      .waitFor({ timeout: 30_000 });
    expect(await monitor.locator("[data-node]").count()).toBe(total);
    const first = await counters(monitor);
    expect(first.active).toBeGreaterThan(0);
    expect(first.active + first.revealed + first.terminated).toBe(total);

    // The second lock's negotiations are still scanning; round by round on the gateway's clock
    // they all move on, and at least one ends, to be rated.
    const stages = () => monitor.locator(".ag-node__stage").allTextContents();
    expect((await stages()).filter((stage) => stage === "scanning").length).toBeGreaterThanOrEqual(
      secondLocked,
    );
    const seen = [first];
    for (let step = 0; step < 12 && (step < 3 || seen[seen.length - 1].terminated === 0); step += 1) {
      await clock({ advance_ms: 20_000 });
      await refresh(page, monitor);
      seen.push(await counters(monitor));
    }
    const last = seen[seen.length - 1];
    expect(await stages()).not.toContain("scanning");
    expect(last.terminated).toBeGreaterThan(0);
    expect(last.completed).toBe(0);
    expect(last.active + last.revealed + last.terminated).toBe(total);
    expect(await monitor.locator(".ag-node--terminated").count()).toBe(last.terminated);
    expect(await monitor.locator("[data-node]").first().textContent()).toMatch(/Round: \d+\/\d+/);
    await page.screenshot({ path: artifactPath("ai-agent-monitor.png") });

    // Rate the first negotiation that ended.
    const ended = monitor.locator(".ag-node--terminated").first();
    const nodeId = (await ended.getAttribute("data-node")) ?? "";
    expect(nodeId).toMatch(/^N-\d+$/);
    const panel = ended.locator("[data-rating-for]");
    await panel.getByRole("button", { name: "提交 AI 评分" }).click();
    await panel.getByText("请先选择 1-5 星").waitFor();
    await panel.getByRole("button", { name: "4", exact: true }).click();
    await panel
      .getByPlaceholder("想说的话（可选，将用于训练更好的谈判模型）")
      .fill("Clear and quick, but no deal.");
    await panel.getByRole("button", { name: "提交 AI 评分" }).click();
    await ended.getByText("✓ 已评分（4 星）").waitFor();
    // The gateway holds the rating: a second one for the same negotiation is refused.
    const twice = await fetch(`${e2e.gatewayUrl}/api/v1/ratings/negotiation`, {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
      body: JSON.stringify({ negotiation_id: Number(nodeId.slice(2)), score: 5, comment: null }),
    });
    expect(twice.status).toBe(409);

    // That negotiation's conversation, reached through the customer categories.
    const listed = await gateway<{ nodes: { id: string; customer_type: string }[] }>(
      "GET",
      "/api/v1/negotiations",
      token,
    );
    const rated = listed.nodes.find((n) => n.id === nodeId);
    expect(rated).toBeDefined();
    await page.getByRole("button", { name: "Menu", exact: true }).click();
    await page.locator("[data-nav-view='categories']").click();
    const categories = page.locator("[data-view='categories'] [data-testid='categories-view']");
    await categories.locator(`.cat-card[data-type='${rated!.customer_type}']`).click();
    await categories.locator(`[data-customer='${nodeId}']`).click();
    const conversation = page.locator("[data-view='chat'] [data-testid='chat-view']");
    await conversation.locator(".chat-bubble__text").first().waitFor({ timeout: 30_000 });

    // Nothing the page sent, from the first asset to the conversation, carried the key or its
    // secret part.
    const sent = await sentSoFar();
    expect(sent.filter((r) => r.url.includes("/api/v1/strategy")).length).toBeGreaterThanOrEqual(3);
    expect(sent.some((r) => r.url.includes("/api/v1/ratings/negotiation"))).toBe(true);
    expect(sent.some((r) => r.url.endsWith(`/api/v1/negotiations/${nodeId}`))).toBe(true);
    expect(requestsCarrying(sent, MODEL_KEY)).toEqual([]);
    expect(requestsCarrying(sent, MODEL_KEY.slice(6, -4))).toEqual([]);
    expect(requestsCarrying(sent, "Lumen Works")).toEqual([]);
    expect(pageErrors).toEqual([]);
  }, 300_000);

  test.each([
    { lang: "en", title: "AI Agent", texts: "en" },
    { lang: "zh", title: "AI智能体", texts: "zh" },
    // Arabic reads in its own words inside a layout that stays left to right.
    { lang: "ar", title: dictionary("ar").agent_ai_agent_title, texts: "ar" },
  ])(
    "the view reads in $lang and fits the window",
    async ({ lang, title, texts }) => {
      const words = dictionary(texts);
      const english = dictionary("en");
      const token = await signUpBuyer(`buyer.agent.${lang}@lumenworks.example`);
      const { page, pageErrors } = await e2e.openProfile({
        viewport: { width: 1280, height: 800 },
        lang,
        token,
        role: "buyer",
        reducedMotion: true,
      });
      await openAgentFromMenu(page, dictionary(lang).nav_menu_aria ?? english.nav_menu_aria);
      const view = agent(page);
      await view.getByRole("heading", { name: title }).waitFor();
      // Chinese has no text of its own for "More": the English one stands in.
      await view
        .getByRole("button", { name: words.agent_providers_more ?? english.agent_providers_more })
        .click();
      await view.getByText(words.agent_key_local_hint).waitFor();
      await page.screenshot({ path: artifactPath(`ai-agent-key-${lang}.png`) });

      await page.evaluate(() => {
        localStorage.setItem("tessam_api_key", "sk-layout-check-000000000000");
        localStorage.setItem(
          "tessam_onboarded",
          JSON.stringify({
            companyName: "Lumen",
            contactName: "Asha",
            productCategory: "",
            negotiationStyle: "balanced",
          }),
        );
      });
      await page.reload();
      await agent(page).getByTestId("ai-agent-strategy").waitFor({ timeout: 60_000 });
      const ready = agent(page);
      for (const key of [
        "agent_ai_agent_title",
        "agent_strategy_quotation",
        "agent_strategy_reporting",
        "agent_save_strategy",
      ])
        await ready.getByText(words[key], { exact: true }).first().waitFor();
      const text = (await ready.textContent()) ?? "";
      expect(text).not.toMatch(/\b(agent|settings|ai_agent)_[a-z_]+\b/);
      const fits = await ready.evaluate((el) => el.scrollWidth <= el.clientWidth + 1);
      expect(fits).toBe(true);
      const header = await ready.locator("header.ag-header").boundingBox();
      expect(header?.width).toBeGreaterThan(1000);
      await page.screenshot({ path: artifactPath(`ai-agent-strategy-${lang}.png`), fullPage: true });

      await ready.getByRole("tab", { name: new RegExp(words.agent_entry_monitor) }).click();
      await ready.getByText(words.agent_no_negotiations).waitFor({ timeout: 30_000 });
      expect(pageErrors).toEqual([]);
    },
    180_000,
  );
});
