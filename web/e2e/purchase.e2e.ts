// The buyer's path from the home screen's request box to a market report, in Chromium against the
// reference gateway: a signed-in buyer publishes, reads the quotes and locks; a guest's sentence is
// broadcast at once and its report offers sign-in; a request with no supply offers nearby
// categories.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway, type Profile } from "./harness";

const e2e = setUpInterfaceAndGateway();

const SENTENCE = "I want to buy 1,000 LED bulbs";

interface Watched extends Profile {
  /** "METHOD path status" of every gateway call, in the order answered. */
  calls: string[];
  funnelEvents: string[];
}

async function openHome(seed: { token?: string; role?: string } = {}): Promise<Watched> {
  const calls: string[] = [];
  const funnelEvents: string[] = [];
  const opened = await e2e.openProfile({
    viewport: { width: 1280, height: 800 },
    lang: "en",
    reducedMotion: true,
    ...seed,
    beforeOpen: (page) =>
      page.on("response", (response) => {
        const request = response.request();
        const url = new URL(request.url());
        if (!url.pathname.startsWith("/api/v1/")) return;
        calls.push(`${request.method()} ${url.pathname.slice(7)} ${response.status()}`);
        if (url.pathname === "/api/v1/funnel/event")
          funnelEvents.push((request.postDataJSON() as { event_type: string }).event_type);
      }),
  });
  await opened.page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  return { ...opened, calls, funnelEvents };
}

async function speak(page: Page, sentence: string) {
  await page.locator("[data-view='home'] .home-request__input").fill(sentence);
  await page.locator("[data-view='home'] .home-request__speak").click();
  await page.locator("[data-view='purchase'] [data-testid='purchase-view']").waitFor({ timeout: 30_000 });
}

const view = (page: Page) => page.locator("[data-view='purchase']");

describe("purchase requests and quotes", () => {
  test("a signed-in buyer publishes from the request box, reads the quotes and locks the best", async () => {
    const token = await e2e.signUp({
      email: "buyer.purchase@lumenworks.example",
      password: "correct-horse-7",
      role: "buyer",
      company_name: "Lumen Works",
      contact_name: "Ravi Menon",
      contact_phone: "+91 22 1234 5678",
    });
    const { page, pageErrors, calls } = await openHome({ token, role: "buyer" });
    await speak(page, SENTENCE);
    const purchase = view(page);
    // The sentence names no count with a unit, so only the product name is filled.
    expect(await purchase.getByLabel("Product name *").inputValue()).toBe(SENTENCE);
    expect(await purchase.getByLabel("Quantity *").inputValue()).toBe("");

    await purchase.getByRole("button", { name: "Publish · Request Market-wide Quotes" }).click();
    await purchase.getByText(/^Inquiry sent to [1-9]\d* suppliers$/).waitFor({ timeout: 30_000 });
    expect(await purchase.getByLabel("Product name *").isDisabled()).toBe(true);

    await purchase.getByText("Market Intelligence Report").waitFor({ timeout: 60_000 });
    await purchase.getByText(/^Quotes \([1-9]\d*, ascending by price\)$/).waitFor();
    const broadcast = calls.find((c) => c.startsWith("POST /inquiry/broadcast "));
    expect(broadcast).toBe("POST /inquiry/broadcast 200");
    expect(calls).toContainEqual(expect.stringMatching(/^GET \/inquiry\/\d+ 200$/));
    await purchase.getByText("Market Intelligence Report").scrollIntoViewIfNeeded();
    await page.screenshot({ path: artifactPath("purchase-report-signed-in.png") });

    await purchase
      .getByRole("button", { name: "Lock & Launch AI Deep Negotiation (Top-5 in parallel)" })
      .click();
    const locked = purchase.getByText(
      /^Locked and started negotiation: [1-9]\d* AI agents are negotiating in parallel/,
    );
    await locked.waitFor({ timeout: 60_000 });
    expect(calls).toContain("POST /match/start 200");
    expect(pageErrors).toEqual([]);
  }, 180_000);

  test("a guest's sentence is broadcast at once; the report offers sign-in instead of locking", async () => {
    const { page, pageErrors, calls, funnelEvents } = await openHome();
    await speak(page, SENTENCE);
    const purchase = view(page);
    expect(await purchase.getByLabel("Product name *").count()).toBe(0);
    await purchase.getByText("Market Intelligence Report").waitFor({ timeout: 60_000 });
    await purchase.getByRole("button", { name: "Sign in to lock & negotiate" }).waitFor();
    expect(await purchase.getByText(/^Quotes \(/).count()).toBe(0);
    expect(await purchase.getByRole("button", { name: /Lock & Launch/ }).count()).toBe(0);
    expect(calls).toContain("POST /inquiry/broadcast-anonymous 200");
    expect(calls.filter((c) => /^GET \/inquiry\/\d+ /.test(c))).toEqual([]);
    await expect.poll(() => funnelEvents.filter((e) => e === "input_requirement")).toHaveLength(1);
    await purchase.getByText("Market Intelligence Report").scrollIntoViewIfNeeded();
    await page.screenshot({ path: artifactPath("purchase-report-guest.png") });

    await purchase.getByRole("button", { name: "Sign in to lock & negotiate" }).click();
    await page.locator("[data-signin-overlay]").getByRole("dialog").waitFor();
    expect(pageErrors).toEqual([]);
  }, 180_000);

  test("a request without supply shows nearby categories, and a chip asks the market for one", async () => {
    const { page, pageErrors, calls } = await openHome();
    await speak(page, "gold-plated unicorn saddles");
    const purchase = view(page);
    const failure = purchase.locator("[data-phase='error']");
    await failure.getByText("Inquiry Failed").waitFor({ timeout: 30_000 });
    await failure.getByText("Your request: gold-plated unicorn saddles").waitFor();
    const chips = failure.locator(".pr-chip");
    expect(await chips.count()).toBeGreaterThan(0);
    await page.screenshot({ path: artifactPath("purchase-no-supply.png") });

    await chips.first().click();
    await purchase.getByText("Market Intelligence Report").waitFor({ timeout: 60_000 });
    expect(calls.filter((c) => c.startsWith("POST /inquiry/broadcast-anonymous"))).toHaveLength(2);
    expect(pageErrors).toEqual([]);
  }, 180_000);
});
