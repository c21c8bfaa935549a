// The customer categories and the conversation viewer in Chromium against the reference gateway on
// its test clock. A buyer whose locked negotiations have run a few rounds opens the categories,
// picks a supplier, reveals the contact, sends two assist messages, starts a contract, asks for a
// human confirmation and finds it confirmed by the counterpart once the clock has moved. A quick
// switch between two suppliers shows only the second conversation. The views are also read in
// Chinese and German.
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway, callGateway } from "./harness";

const e2e = setUpInterfaceAndGateway({ gatewayArgs: ["--test-clock"] });

const BUYER_TEXT = "I want to buy 1,000 LED bulbs";

const gateway = <T>(method: string, path: string, token: string | null, body?: unknown) =>
  callGateway<T>(e2e.gatewayUrl, method, path, token, body);

const clock = (move: { now_ms: number } | { advance_ms: number }) =>
  gateway("POST", "/test/clock", null, move);

interface Node {
  id: string;
  customer_type: string;
  stage: string;
  unlocked: boolean;
  real_name: string | null;
  city: string | null;
}

const SEVEN = ["strategic", "key", "intent", "potential", "new", "dormant", "churned"];

interface Detail {
  messages: { sender_role: string; content: string }[];
  human_confirmation: { status: string } | null;
}

const detailOf = (token: string, id: string) =>
  gateway<Detail>("GET", `/api/v1/negotiations/${encodeURIComponent(id)}`, token);

/** A buyer whose inquiry got its quotes, with the candidates locked and a few rounds played. */
async function buyerWithNegotiations(email: string): Promise<{ token: string; nodes: Node[] }> {
  await clock({ now_ms: Date.now() });
  const token = await e2e.signUp({
    email,
    password: "correct-horse-7",
    role: "buyer",
    company_name: "Lumen Works",
    contact_name: "Asha Rao",
    contact_phone: "+91 22 1234 5679",
  });
  await gateway("POST", "/api/v1/inquiry/broadcast", token, {
    text: BUYER_TEXT,
    quantity: 1000,
    currency: "CNY",
    top_k: 50,
    quote_ttl_seconds: 120,
  });
  await clock({ advance_ms: 125_000 });
  await gateway("POST", "/api/v1/match/start", token, {
    procurement_text: BUYER_TEXT,
    quantity: 1000,
    currency: "CNY",
    top_k: 50,
  });
  // Past the scan and into the rounds, so both agents have spoken.
  await clock({ advance_ms: 70_000 });
  const { nodes } = await gateway<{ nodes: Node[] }>("GET", "/api/v1/negotiations", token);
  if (nodes.length < 2) throw new Error(`expected at least two negotiations, got ${nodes.length}`);
  return { token, nodes };
}

function dictionary(lang: string): Record<string, string> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
}
const EN = dictionary("en");
const ZH = dictionary("zh");
const DE = dictionary("de");

const categories = (page: Page) => page.locator("[data-view='categories'] [data-testid='categories-view']");
const chat = (page: Page) => page.locator("[data-view='chat'] [data-testid='chat-view']");
const bubbles = (view: Locator) => view.locator(".chat-bubble__text");

async function openCategoriesFromMenu(page: Page, menu: string) {
  await page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  await page.getByRole("button", { name: menu, exact: true }).click();
  await page.locator("[data-nav-view='categories']").click();
  await categories(page).locator(".cat-card").first().waitFor({ timeout: 30_000 });
}

/** From the overview, the card of a type, then the row of one negotiation; the chat shows it. */
async function openConversation(page: Page, node: Node) {
  const view = categories(page);
  await view.locator(`.cat-card[data-type='${node.customer_type}']`).click();
  await view.locator(`[data-customer='${node.id}']`).click();
  await chat(page).waitFor({ timeout: 30_000 });
}

/** A text that shows an untranslated key instead of words. */
const RAW_KEY = /\b(cat|chat|heat|deal|cp_stall|status|col|count)_[a-z_]+\b/;

describe("customer categories and the conversation viewer", () => {
  test("a buyer picks a supplier, reveals it, sends two assist messages, starts a contract and gets a human confirmation", async () => {
    const { token, nodes } = await buyerWithNegotiations("buyer.categories@lumenworks.example");
    const { page, pageErrors } = await e2e.openProfile({
      token,
      role: "buyer",
      lang: "en",
      viewport: { width: 1280, height: 800 },
      reducedMotion: true,
    });
    await openCategoriesFromMenu(page, EN.nav_menu_aria);
    const view = categories(page);

    // The overview: the buyer's suppliers in the seven cards, the deals strip over them.
    await view.getByText(EN.supplier_assets_7cat).waitFor();
    expect(await view.locator(".cat-card").count()).toBe(7);
    // The service's counts, and for a type it counts as none, the negotiations of that type.
    const answered = await gateway<
      { type: string; count: number }[] | { types: { type: string; count: number }[] }
    >("GET", "/api/v1/customer-types", token);
    const counts = Array.isArray(answered) ? answered : answered.types;
    const expected = SEVEN.reduce((sum, type) => {
      const counted = counts.find((c) => c.type === type)?.count ?? 0;
      return sum + (counted > 0 ? counted : nodes.filter((n) => (n.customer_type || "new") === type).length);
    }, 0);
    expect(expected).toBeGreaterThan(0);
    expect(await view.getByTestId("cat-grand-total").textContent()).toBe(expected.toLocaleString("en"));
    const { deals } = await gateway<{ deals: { product_name: string; total_negotiations: number }[] }>(
      "GET",
      "/api/v1/negotiations/my-deals",
      token,
    );
    expect(deals.length).toBeGreaterThan(0);
    const dealCard = view.getByTestId("deal-card").first();
    expect(await dealCard.textContent()).toContain(
      EN.deal_total_negotiations.replace("{n}", String(deals[0].total_negotiations)),
    );
    await page.screenshot({ path: artifactPath("categories.png") });

    const node = nodes[0];
    await view.locator(`.cat-card[data-type='${node.customer_type}']`).click();
    const row = view.locator(`[data-customer='${node.id}']`);
    await row.waitFor();
    const shownName = (node.unlocked && node.real_name) || `****${node.id.slice(-4)}`;
    expect(await row.getAttribute("aria-label")).toBe(`${shownName} ${node.city ?? ""}`);
    expect(await row.locator(".cat-row__name").textContent()).toBe(shownName);
    await page.screenshot({ path: artifactPath("categories-list.png") });
    await row.click();

    // The conversation the agents held so far.
    const conversation = chat(page);
    await conversation.waitFor({ timeout: 30_000 });
    const held = await detailOf(token, node.id);
    expect(held.messages.length).toBeGreaterThan(0);
    await expect.poll(() => bubbles(conversation).count(), { timeout: 20_000 }).toBe(held.messages.length);
    expect(await bubbles(conversation).allTextContents()).toEqual(held.messages.map((m) => m.content));
    for (const button of await conversation.locator(".chat-assist__btn").all())
      expect(await button.isDisabled()).toBe(true);

    // Reveal through the dialog.
    await conversation.getByRole("button", { name: EN.chat_reveal_btn }).click();
    await conversation.getByRole("dialog", { name: EN.chat_confirm_title }).waitFor();
    const revealed = page.waitForResponse(
      (r) => r.url().endsWith("/reveal") && r.request().method() === "POST",
    );
    await conversation.getByRole("button", { name: EN.chat_confirm_ok }).click();
    const card = (await (await revealed).json()) as Record<string, string>;
    await conversation.getByTestId("chat-contact").waitFor();
    const phone = card.contact_phone || card.phone;
    expect(phone).toBeTruthy();
    expect(
      await conversation.locator(".chat-contact__row[data-field='phone'] .chat-contact__value").textContent(),
    ).toBe(phone);
    const contactName = card.contact_name || card.name;
    if (contactName) expect(await conversation.getByTestId("chat-name").textContent()).toBe(contactName);

    // Two assist messages, in the interface's words.
    for (const [id, key] of [
      ["urge", "chat_msg_urge"],
      ["bargain", "chat_msg_bargain"],
    ] as const) {
      await conversation.locator(`.chat-assist__btn[data-assist='${id}']`).click();
      await conversation.locator(".chat-bubble__text", { hasText: EN[key] }).waitFor();
    }
    const after = await detailOf(token, node.id);
    const mine = after.messages.filter((m) => m.sender_role === "buyer").map((m) => m.content);
    expect(mine).toEqual(expect.arrayContaining([EN.chat_msg_urge, EN.chat_msg_bargain]));

    // A contract, after which the conversation is read again.
    const contract = page.waitForResponse(
      (r) => r.url().endsWith("/api/v1/contracts") && r.request().method() === "POST",
    );
    const reread = page.waitForResponse(
      (r) =>
        r.url().endsWith(`/negotiations/${encodeURIComponent(node.id)}`) && r.request().method() === "GET",
    );
    await conversation.getByRole("button", { name: EN.chat_initiate_contract }).click();
    expect((await contract).status()).toBe(200);
    expect((await contract).request().postDataJSON()).toMatchObject({
      negotiation_id: node.id,
      quantity: 1,
      unit_price: 0,
      currency: "CNY",
      payment_terms: EN.chat_payment_terms_full,
    });
    await reread;

    // Human confirmation: the buyer asks, the simulated counterpart answers in its own time.
    await conversation.getByRole("button", { name: EN.chat_human_confirm_request_btn }).click();
    await conversation
      .getByTestId("human-badge")
      .filter({ hasText: EN.chat_human_confirm_pending_you })
      .waitFor();
    expect(await conversation.getByRole("button", { name: EN.chat_human_confirm_confirm_btn }).count()).toBe(
      0,
    );
    await clock({ advance_ms: 125_000 });
    expect((await detailOf(token, node.id)).human_confirmation?.status).toBe("confirmed");

    // Nothing is polled: the counterpart's answer shows when the conversation is opened again.
    await conversation.getByRole("button", { name: "✕" }).click();
    await categories(page).locator(".cat-card").first().waitFor();
    // The negotiation moved on with the clock, and its type with it.
    const { nodes: later } = await gateway<{ nodes: Node[] }>("GET", "/api/v1/negotiations", token);
    await openConversation(page, later.find((n) => n.id === node.id) ?? node);
    await chat(page)
      .getByTestId("human-badge")
      .filter({ hasText: EN.chat_human_confirm_confirmed })
      .waitFor({ timeout: 20_000 });
    // The reveal belongs to one showing of the view.
    expect(await chat(page).getByRole("button", { name: EN.chat_reveal_btn }).count()).toBe(1);
    await page.screenshot({ path: artifactPath("chat.png") });
    expect(await page.locator("body").innerText()).not.toMatch(RAW_KEY);
    expect(pageErrors).toEqual([]);
  });

  test("a quick switch between two suppliers shows only the second conversation", async () => {
    const { token, nodes } = await buyerWithNegotiations("buyer.switch@lumenworks.example");
    const [first, second] = nodes;
    const marks = [`First supplier note ${first.id}`, `Second supplier note ${second.id}`];
    await gateway("POST", `/api/v1/negotiations/${encodeURIComponent(first.id)}/messages`, token, {
      content: marks[0],
    });
    await gateway("POST", `/api/v1/negotiations/${encodeURIComponent(second.id)}/messages`, token, {
      content: marks[1],
    });

    const { page, pageErrors } = await e2e.openProfile({
      token,
      role: "buyer",
      lang: "en",
      reducedMotion: true,
    });
    // The first conversation's answer is held back until the second one is on screen.
    let release!: () => void;
    const gate = new Promise<void>((ok) => (release = ok));
    const firstPath = `/api/v1/negotiations/${encodeURIComponent(first.id)}`;
    await page.route(
      (url) => url.pathname === firstPath,
      async (route) => {
        if (route.request().method() === "GET") await gate;
        await route.continue();
      },
    );
    await openCategoriesFromMenu(page, EN.nav_menu_aria);
    await openConversation(page, first);
    await chat(page).getByText(EN.chat_loading).waitFor();
    await chat(page).getByRole("button", { name: "✕" }).click();
    await categories(page).locator(".cat-card").first().waitFor();
    await openConversation(page, second);
    const conversation = chat(page);
    await conversation.locator(".chat-bubble__text", { hasText: marks[1] }).waitFor({ timeout: 20_000 });

    const late = page.waitForResponse((r) => new URL(r.url()).pathname === firstPath);
    release();
    expect((await late).status()).toBe(200);
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    const shown = await bubbles(conversation).allTextContents();
    expect(shown).toContain(marks[1]);
    expect(shown).not.toContain(marks[0]);
    expect(await page.locator("body").innerText()).not.toContain(marks[0]);
    expect(pageErrors).toEqual([]);
  });

  test.each([
    { lang: "zh", menu: ZH.nav_menu_aria },
    { lang: "de", menu: DE.nav_menu_aria },
  ])("reads right in $lang", async ({ lang, menu }) => {
    const { token, nodes } = await buyerWithNegotiations(`buyer.${lang}@lumenworks.example`);
    const { page, pageErrors } = await e2e.openProfile({
      token,
      role: "buyer",
      lang,
      viewport: { width: 1280, height: 800 },
      reducedMotion: true,
    });
    const words = lang === "zh" ? ZH : DE;
    await openCategoriesFromMenu(page, menu);
    const view = categories(page);
    await view.getByText(words.supplier_assets_7cat).waitFor();
    expect(await view.locator(".cat-title").textContent()).toBe(words.supplier);
    expect(await view.locator(".cat-card[data-type='key']").getAttribute("aria-label")).toBe(
      words.key_supplier,
    );
    const quantity = await view.locator(".cat-deal__qty").first().textContent();
    expect(quantity).toBe(`${lang === "de" ? "1.000" : "1,000"} ${words.unit_pcs}`);
    expect(await page.locator("body").innerText()).not.toMatch(RAW_KEY);
    await page.screenshot({ path: artifactPath(`categories-${lang}.png`) });

    await openConversation(page, nodes[0]);
    const conversation = chat(page);
    await conversation.getByRole("button", { name: words.chat_reveal_btn }).waitFor();
    await expect.poll(() => bubbles(conversation).count(), { timeout: 20_000 }).toBeGreaterThan(0);
    expect(await conversation.locator(".chat-assist__btn[data-assist='urge']").textContent()).toContain(
      words.chat_btn_urge,
    );
    // The header names the supplier's type with the plain (customer) label.
    expect(await conversation.locator(".chat-header__type").textContent()).toBe(
      words[nodes[0].customer_type === "new" ? "new_customer" : nodes[0].customer_type],
    );
    expect(await page.locator("body").innerText()).not.toMatch(RAW_KEY);
    await page.screenshot({ path: artifactPath(`chat-${lang}.png`) });
    expect(pageErrors).toEqual([]);
  });
});
