// The seller's side in Chromium against the reference gateway, two people in two browser profiles:
// a seller builds a store by the guided start, adds products and publishes; a buyer's inquiry for
// them reaches the seller's workbench, where one quote is revised and one confirmed; the buyer's
// report then shows them as seller-confirmed; the seller's bell counts the news and the
// notifications view reads it all. Finding customers returns cards and keeps its history across a
// reload. The views read right in English, Chinese and German.
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway, type Profile } from "./harness";

const e2e = setUpInterfaceAndGateway();

function dictionary(lang: string): Record<string, string> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
}
const EN = dictionary("en");
const ZH = dictionary("zh");
const DE = dictionary("de");

async function api<T>(method: string, path: string, token: string, body?: unknown): Promise<T> {
  const answer = await fetch(`${e2e.gatewayUrl}/api/v1${path}`, {
    method,
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${await answer.text()}`);
  return (await answer.json()) as T;
}

function account(role: "seller" | "buyer", name: string) {
  return {
    email: `${role}.${name.toLowerCase().replace(/\W+/g, "")}@example.com`,
    password: "correct-horse-7",
    role,
    company_name: name,
    contact_name: "Mei Lin",
    contact_phone: "+86 755 1234 5678",
  };
}

async function openAs(token: string, role: string, lang = "en"): Promise<Profile> {
  const profile = await e2e.openProfile({
    viewport: { width: 1280, height: 800 },
    lang,
    token,
    role,
    reducedMotion: true,
    seedOnce: true,
  });
  await profile.page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  return profile;
}

async function go(page: Page, view: string, menu = EN.nav_menu_aria): Promise<Locator> {
  await page.getByRole("button", { name: menu, exact: true }).click();
  await page.locator(`[data-nav-view='${view}']`).click();
  const shown = page.locator(`[data-view='${view}']`);
  await shown.locator("[data-view-header]").first().waitFor({ timeout: 30_000 });
  return shown;
}

const bell = (page: Page) => page.getByTestId("notification-bell");

/** Visible text that is a translation key rather than a text: a key missing from the dictionary. */
async function rawKeys(view: Locator): Promise<string[]> {
  const text = await view.innerText();
  return text.match(/\b(?:wb|store|find_customers|notifications|time|supplier)_[a-z_]+\b/g) ?? [];
}

const PRODUCTS = [
  { title: "Sandalwood abacus", min: "6", max: "9", stock: "800" },
  { title: "Sandalwood abacus for schools", min: "8", max: "12", stock: "300" },
];

describe("the seller's side", () => {
  test("store, quotes, the buyer's confirmed badge, the bell and the notifications", async () => {
    const sellerAccount = account("seller", "Abacus Crafts");
    const sellerToken = await e2e.signUp(sellerAccount);
    const buyerToken = await e2e.signUp(account("buyer", "Bright School Supplies"));
    const seller = await openAs(sellerToken, "seller");
    const { page } = seller;

    // A new seller has no store: the choose screen, then the guided start by company name.
    const store = await go(page, "store");
    await store.locator("[data-mode='choose']").waitFor();
    await store.getByRole("button", { name: new RegExp(EN.store_ai_guide_title) }).click();
    const start = store.getByRole("button", { name: `🚀 ${EN.store_ai_start_btn}` });
    expect(await start.isDisabled()).toBe(true);
    await store.getByPlaceholder(EN.auth_company_name).fill(sellerAccount.company_name);
    await start.click();
    await store.locator("[data-mode='manual']").waitFor({ timeout: 30_000 });
    expect(await store.getByLabel(EN.store_ph_store_name).inputValue()).toBe(sellerAccount.company_name);
    await store.getByLabel(EN.store_ph_intro).fill("Hand-made abacuses since 1998.");

    for (const product of PRODUCTS) {
      await store.getByRole("button", { name: `+ ${EN.store_add_product_btn}` }).click();
      await store.getByLabel(EN.store_ph_product_name).fill(product.title);
      await store.getByLabel(EN.store_ph_min_price).fill(product.min);
      await store.getByLabel(EN.store_ph_max_price).fill(product.max);
      await store.getByLabel(EN.store_ph_stock).fill(product.stock);
      await store.getByRole("button", { name: `✓ ${EN.store_add_btn}` }).click();
      await store.getByText(`${product.title} — $`).waitFor({ timeout: 30_000 });
    }
    await store.getByRole("button", { name: `🚀 ${EN.store_publish_store_btn}` }).click();
    await store.getByText(EN.store_published).waitFor({ timeout: 30_000 });
    await store.getByTestId("store-view").evaluate((el) => el.scrollTo(0, 0));
    await page.screenshot({ path: artifactPath("store.png") });

    const saved = await api<{ published?: boolean; description: string }>("GET", "/stores/me", sellerToken);
    expect(saved.published).toBe(true);
    expect(JSON.parse(saved.description)).toMatchObject({
      name: sellerAccount.company_name,
      companyIntro: "Hand-made abacuses since 1998.",
    });
    const { products } = await api<{ products: { title: string }[] }>("GET", "/products", sellerToken);
    expect(products.map((p) => p.title).sort()).toEqual(PRODUCTS.map((p) => p.title).sort());

    // The buyer asks the market for exactly those products from the home screen's request box.
    const buyer = await openAs(buyerToken, "buyer");
    await buyer.page
      .locator("[data-view='home'] .home-request__input")
      .fill("I want to buy 500 sandalwood abacus");
    await buyer.page.locator("[data-view='home'] .home-request__speak").click();
    const purchase = buyer.page.locator("[data-view='purchase'] [data-testid='purchase-view']");
    await purchase.waitFor({ timeout: 30_000 });
    await purchase.getByRole("button", { name: "Publish · Request Market-wide Quotes" }).click();
    await purchase.getByText(/^Inquiry sent to [1-9]\d* suppliers$/).waitFor({ timeout: 30_000 });

    // The seller's agent has drafted both quotes; the seller revises one and confirms the other.
    const workbench = await go(page, "workbench");
    const pending = workbench.getByTestId("wb-pending").getByTestId("wb-quote");
    await expect.poll(() => pending.count(), { timeout: 30_000 }).toBe(2);
    const first = pending.first();
    await first.getByRole("button", { name: EN.wb_revise }).click();
    const revise = first.getByTestId("wb-revise");
    await revise.getByLabel(EN.wb_unit_price).fill("7.25");
    await revise.getByLabel(EN.wb_validity_hours, { exact: false }).fill("721");
    await revise.getByRole("button", { name: EN.wb_revise_save }).click();
    await revise.getByRole("alert").getByText(EN.wb_err).waitFor();
    await revise.getByLabel(EN.wb_validity_hours, { exact: false }).fill("720");
    await revise.getByRole("button", { name: EN.wb_revise_save }).click();
    await workbench.getByRole("status").getByText(EN.wb_revise_ok).waitFor({ timeout: 30_000 });
    await expect.poll(() => pending.count(), { timeout: 30_000 }).toBe(1);
    await pending.first().getByRole("button", { name: EN.wb_confirm }).click();
    await workbench.getByRole("status").getByText(EN.wb_confirm_ok).waitFor({ timeout: 30_000 });
    await expect.poll(() => pending.count(), { timeout: 30_000 }).toBe(0);
    const others = workbench.getByTestId("wb-others");
    await others.getByText(EN.wb_seller_revised).waitFor();
    await others.getByText(EN.wb_confirm_ok).waitFor();
    await others
      .getByText(`${EN.wb_revised_times.replace("{n}", "1")} · ${EN.wb_valid_short} 720h`)
      .waitFor();
    expect(await workbench.getByText(EN.wb_err).count()).toBe(0);
    await page.screenshot({ path: artifactPath("workbench.png") });

    // The buyer's report opens once the seller's quotes reach it, both marked seller-confirmed.
    await purchase.getByText("Market Intelligence Report").waitFor({ timeout: 120_000 });
    await purchase.getByText(/^Quotes \([1-9]\d*, ascending by price\)$/).waitFor({ timeout: 30_000 });
    await expect
      .poll(() => purchase.getByText(EN.quote_seller_confirmed_badge, { exact: true }).count(), {
        timeout: 10_000,
      })
      .toBeGreaterThan(0);
    await purchase.getByText("7.25", { exact: false }).first().waitFor();

    // Back on the seller's side: a fresh bell counts the unread news.
    await page.reload();
    await page.locator("[data-view='workbench'] [data-view-header]").waitFor({ timeout: 60_000 });
    const { unread } = await api<{ unread: number }>("GET", "/notifications/unread-count", sellerToken);
    expect(unread).toBeGreaterThan(0);
    await expect
      .poll(() => bell(page).getByTestId("notification-badge").textContent(), { timeout: 30_000 })
      .toBe(unread > 99 ? "99+" : String(unread));
    await page.screenshot({
      path: artifactPath("bell.png"),
      clip: { x: 1100, y: 20, width: 180, height: 120 },
    });

    await bell(page).click();
    const notifications = page.locator("[data-view='notifications']");
    await notifications.getByTestId("notification-item").first().waitFor({ timeout: 30_000 });
    expect(await bell(page).count()).toBe(0);
    expect(await notifications.locator(".nt-item.is-unread").count()).toBe(unread);
    await notifications
      .getByText(EN.notifications_total.replace("{n}", String(unread)), { exact: false })
      .waitFor();
    await page.screenshot({ path: artifactPath("notifications.png") });
    await notifications.getByRole("button", { name: EN.notifications_read_all }).click();
    await expect.poll(() => notifications.locator(".nt-item.is-unread").count(), { timeout: 30_000 }).toBe(0);
    expect(await notifications.getByRole("button", { name: EN.notifications_read_all }).count()).toBe(0);
    expect((await api<{ unread: number }>("GET", "/notifications/unread-count", sellerToken)).unread).toBe(0);

    // Leaving the list brings the bell back with a fresh count: nothing unread.
    await notifications.getByRole("button", { name: EN.back }).click();
    await bell(page).waitFor();
    await expect
      .poll(() => bell(page).getByTestId("notification-badge").count(), { timeout: 30_000 })
      .toBe(0);
    expect(seller.pageErrors).toEqual([]);
    expect(buyer.pageErrors).toEqual([]);
  }, 300_000);

  test("a store imported by web address shows what the gateway answers", async () => {
    const token = await e2e.signUp(account("seller", "Harbour Textiles"));
    const { page, pageErrors } = await openAs(token, "seller");
    const store = await go(page, "store");
    await store.locator("[data-mode='choose']").waitFor();
    await store.getByRole("button", { name: new RegExp(EN.store_import_website_title) }).click();
    const importButton = store.getByRole("button", { name: `🤖 ${EN.store_import_btn}` });
    expect(await importButton.isDisabled()).toBe(true);
    await store.getByLabel(EN.store_import_url_title).fill("https://harbour-textiles.example");
    await importButton.click();
    await store.locator("[data-mode='manual']").waitFor({ timeout: 30_000 });

    const saved = await api<{ name: string; description: string }>("GET", "/stores/me", token);
    expect(saved.name).toBe("Imported Store");
    const description = JSON.parse(saved.description) as Record<string, string>;
    expect(description.importUrl).toBe("https://harbour-textiles.example");
    // Whatever the gateway says about the address in the introduction is what the editor shows.
    expect(await store.getByLabel(EN.store_ph_intro).inputValue()).toBe(description.companyIntro ?? "");
    await page.screenshot({ path: artifactPath("store-import.png") });

    // Saving the editor keeps the recorded address beside the form.
    await store.getByLabel(EN.store_ph_faq).fill("Samples in 7 days.");
    await store.getByRole("button", { name: `💾 ${EN.store_save_btn}` }).click();
    await expect
      .poll(
        async () => JSON.parse((await api<{ description: string }>("GET", "/stores/me", token)).description),
        {
          timeout: 30_000,
        },
      )
      .toMatchObject({ faq: "Samples in 7 days.", importUrl: "https://harbour-textiles.example" });
    expect(pageErrors).toEqual([]);
  }, 120_000);

  test("find customers returns cards and keeps its history across a reload", async () => {
    const token = await e2e.signUp(account("seller", "Lumen Lighting"));
    const { page, pageErrors } = await openAs(token, "seller");
    const view = await go(page, "find-customers");
    await view.getByText(EN.find_customers_hot_label).waitFor();
    await view.getByRole("textbox").fill("x");
    await view.getByRole("textbox").press("Enter");
    await view.getByText(EN.find_customers_error_empty).waitFor();

    await view.getByRole("textbox").fill("LED lighting buyers in Germany");
    await view.getByRole("button", { name: EN.nav_find_customers, exact: true }).click();
    const cards = view.getByTestId("fc-card");
    await cards.first().waitFor({ timeout: 30_000 });
    expect(await cards.count()).toBeGreaterThan(0);
    await view.getByText(/^Found \d+ matching customers$/).waitFor();
    expect(await view.getByTestId("fc-guide").count()).toBe(0);
    await page.screenshot({ path: artifactPath("find-customers.png") });

    await page.reload();
    const again = page.locator("[data-view='find-customers']");
    await again.getByTestId("fc-history").waitFor({ timeout: 60_000 });
    expect(await again.getByTestId("fc-history").getByRole("button").allInnerTexts()).toEqual([
      EN.find_customers_history_clear,
      "LED lighting buyers in Germany",
    ]);
    expect(pageErrors).toEqual([]);
  }, 180_000);

  test.each([
    { lang: "zh", texts: ZH, menu: ZH.nav_menu_aria },
    { lang: "de", texts: DE, menu: DE.nav_menu_aria },
    { lang: "en", texts: EN, menu: EN.nav_menu_aria },
  ])(
    "the seller's views read right in $lang",
    async ({ lang, texts, menu }) => {
      const token = await e2e.signUp(account("seller", `Reader ${lang}`));
      const { page, pageErrors } = await openAs(token, "seller", lang);
      const checks: [string, string][] = [
        ["store", texts.store_empty_title],
        ["find-customers", texts.find_customers_guide_sub],
        ["workbench", texts.wb_pending_hint],
      ];
      for (const [id, text] of checks) {
        const view = await go(page, id, menu);
        await view.getByText(text, { exact: false }).first().waitFor({ timeout: 30_000 });
        expect(await rawKeys(view)).toEqual([]);
        if (lang !== "en") await page.screenshot({ path: artifactPath(`seller-${id}-${lang}.png`) });
      }
      await bell(page).click();
      const notifications = page.locator("[data-view='notifications']");
      await notifications.getByText(texts.notifications_title, { exact: true }).waitFor({ timeout: 30_000 });
      await notifications.locator(".nt-item, [data-testid='gold-bell']").first().waitFor({ timeout: 30_000 });
      expect(await rawKeys(notifications)).toEqual([]);
      if (lang !== "en") await page.screenshot({ path: artifactPath(`seller-notifications-${lang}.png`) });
      expect(pageErrors).toEqual([]);
    },
    180_000,
  );

  test("a guest's notifications view shows the gold bell and leads to sign-in", async () => {
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 800 },
      lang: "en",
    });
    await page.evaluate(() => {
      localStorage.setItem("tessam_last_view", "notifications");
      localStorage.setItem("tessam_last_view_ts", String(Date.now()));
    });
    await page.reload();
    const view = page.locator("[data-view='notifications']");
    await view.getByTestId("gold-bell").waitFor({ timeout: 60_000 });
    await view.getByText(EN.notifications_empty_desc_guest).waitFor();
    expect(await bell(page).count()).toBe(0);
    await page.screenshot({ path: artifactPath("notifications-guest.png") });
    await view.getByRole("button", { name: `${EN.notifications_guest_cta} →` }).click();
    await page.locator("[data-signin-overlay]").getByRole("dialog").waitFor();
    expect(pageErrors).toEqual([]);
  }, 120_000);
});
