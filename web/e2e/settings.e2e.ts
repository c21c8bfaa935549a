// The settings view in Chromium against the reference gateway: what a signed-out visitor sees, a
// sign-in from the view's own card, the strategy loaded, saved and read back after a reload, the
// language applied before saving, sign-out, and the update panel's browser path against a small
// local update site.
import { createServer, type IncomingHttpHeaders, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway } from "./harness";

const e2e = setUpInterfaceAndGateway();

const PASSWORD = "correct-horse-8";

function dictionary(lang: string): Record<string, string> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
}
const EN = dictionary("en");
const ZH = dictionary("zh");

const view = (page: Page) => page.locator("[data-view='settings'] [data-testid='settings-view']");
const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

async function openSettings(page: Page) {
  await page.locator("[data-view='home'] .home-view").waitFor({ timeout: 60_000 });
  await page.getByRole("button", { name: EN.nav_menu_aria }).click();
  await page.locator("[data-nav-view='settings']").click();
  await view(page).waitFor({ timeout: 30_000 });
}

async function register(email: string, role = "buyer") {
  return e2e.signUp({
    email,
    password: PASSWORD,
    role,
    company_name: "Lumen Works",
    contact_name: "Mei Chen",
    contact_phone: "+86 21 5555 0101",
  });
}

async function gatewayStrategy(token: string) {
  const response = await fetch(`${e2e.gatewayUrl}/api/v1/strategy`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  return ((await response.json()) as { config: Record<string, Record<string, unknown>> }).config;
}

/** Records the gateway paths a page asks for. */
function watchGateway(page: Page): string[] {
  const calls: string[] = [];
  page.on("request", (request) => {
    const url = new URL(request.url());
    if (url.pathname.startsWith("/api/v1/")) calls.push(`${request.method()} ${url.pathname.slice(7)}`);
  });
  return calls;
}

describe("the settings view", () => {
  test("signed out: header, sign-in card, language, updates and save only, and no request of its own", async () => {
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 800 },
      lang: "en",
      reducedMotion: true,
    });
    const calls = watchGateway(page);
    await openSettings(page);
    const settings = view(page);
    await expect.poll(() => settings.locator("h1").textContent()).toBe(EN.settings_settings);
    expect(await settings.getByRole("img", { name: "Tessam" }).count()).toBe(1);
    expect(await settings.getByText(EN.settings_login_required).isVisible()).toBe(true);
    const sections = await settings
      .locator("[data-section]")
      .evaluateAll((els) => els.map((e) => e.getAttribute("data-section")));
    expect(sections).toEqual(["language", "update"]);
    expect(await settings.getByRole("button", { name: EN.settings_save }).isVisible()).toBe(true);
    expect(await settings.locator("#st-api-key").count()).toBe(0);
    await page.screenshot({ path: artifactPath("settings-signed-out.png") });
    expect(calls.filter((c) => c.includes("/strategy"))).toEqual([]);
    expect(pageErrors).toEqual([]);
  });

  test("signs in from its card, loads the strategy, saves it, and a reload shows what was saved", async () => {
    const email = "mei.settings@lumenworks.example";
    const token = await register(email);
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 900 },
      lang: "en",
      reducedMotion: true,
      seedOnce: true,
    });
    await openSettings(page);
    await view(page).getByRole("button", { name: EN.auth_login_btn }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("tab", { name: "Login" }).click();
    await dialog.getByLabel("Email").fill(email);
    await dialog.getByLabel("Password").fill(PASSWORD);
    await dialog.locator("button[type=submit]").click();
    await dialog.waitFor({ state: "detached" });

    const settings = view(page);
    await settings.getByTestId("strategy-form").waitFor({ timeout: 30_000 });
    expect(await settings.locator("[data-field='email']").textContent()).toBe(email);
    expect(await settings.locator(".st-avatar").textContent()).toBe("M");
    expect(await settings.locator("[data-section='account'] [data-role='buyer']").count()).toBe(2);
    expect(await settings.locator("#st-selection-maxSupplierCount").inputValue()).toBe("50");

    // An emptied count reads 1 and an emptied price 0; whole-number fields drop the fraction.
    await settings.locator("#st-selection-maxSupplierCount").fill("");
    await settings.locator("#st-quotation-floorPrice").fill("");
    await settings.locator("#st-reply-maxRounds").fill("8.6");
    await settings.locator("#st-quotation-currency").selectOption("USD");
    await settings.locator("#st-quality-requireISO9001").check();
    await settings.locator("#st-reporting-mode").selectOption("daily_digest");
    await settings.locator("#st-reporting-digestTime").fill("07:45");
    await settings.getByRole("button", { name: EN.settings_save_strategy }).click();
    await settings.getByRole("button", { name: `✓ ${EN.settings_strategy_saved}` }).waitFor();
    expect(await settings.locator("#st-selection-maxSupplierCount").inputValue()).toBe("1");

    const saved = await gatewayStrategy(token);
    expect(saved.selection).toMatchObject({ maxSupplierCount: 1, regions: ["CN"] });
    expect(saved.quotation).toMatchObject({ floorPrice: 0, currency: "USD" });
    expect(saved.reply.maxRounds).toBe(8);
    expect(saved.quality.requireISO9001).toBe(true);
    expect(saved.reporting).toMatchObject({ mode: "daily_digest", digestTime: "07:45" });

    // The model key is kept as typed; the status follows the field before anything is saved.
    const status = settings.getByTestId("settings-connection");
    expect(await status.textContent()).toContain(EN.settings_unconfigured);
    await settings.locator("#st-provider").selectOption("anthropic");
    await settings.locator("#st-api-key").fill("  sk-ant-e2e");
    expect(await status.textContent()).toContain(EN.settings_configured);
    await page.screenshot({ path: artifactPath("settings.png"), fullPage: true });
    await settings.getByRole("button", { name: EN.settings_save }).click();
    await settings.getByRole("button", { name: `✓ ${EN.settings_saved}` }).waitFor();
    expect(await stored(page, "tessam_api_key")).toBe("  sk-ant-e2e");
    expect(await stored(page, "tessam_api_provider")).toBe("anthropic");

    await page.reload();
    await view(page).getByTestId("strategy-form").waitFor({ timeout: 30_000 });
    const after = view(page);
    expect(await after.locator("#st-selection-maxSupplierCount").inputValue()).toBe("1");
    expect(await after.locator("#st-reply-maxRounds").inputValue()).toBe("8");
    expect(await after.locator("#st-quotation-currency").inputValue()).toBe("USD");
    expect(await after.locator("#st-quality-requireISO9001").isChecked()).toBe(true);
    expect(await after.locator("#st-reporting-digestTime").inputValue()).toBe("07:45");
    expect(await after.locator("#st-provider").inputValue()).toBe("anthropic");
    expect(await after.locator("#st-api-key").inputValue()).toBe("  sk-ant-e2e");

    // A value the gateway refuses keeps the form and says why under the button.
    await after.locator("#st-reply-maxRounds").fill("25");
    await after.getByRole("button", { name: EN.settings_save_strategy }).click();
    const refusal = after.getByRole("alert");
    await refusal.waitFor();
    expect(await refusal.textContent()).toContain(EN.settings_save_strategy_failed);
    expect(await refusal.textContent()).toContain("maxRounds");
    expect(await after.locator("#st-reply-maxRounds").inputValue()).toBe("25");
    expect((await gatewayStrategy(token)).reply.maxRounds).toBe(8);
    expect(pageErrors).toEqual([]);
  });

  test("a language chosen here applies at once, before saving, and reads right in three languages", async () => {
    const token = await register("seller.lang@lumenworks.example", "seller");
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 800 },
      lang: "en",
      reducedMotion: true,
      token,
      role: "seller",
    });
    await openSettings(page);
    const settings = view(page);
    await settings.getByTestId("strategy-form").waitFor({ timeout: 30_000 });
    expect(await settings.locator("[data-section='account'] [data-role='seller']").count()).toBe(2);
    const select = settings.locator("#st-language");
    expect(await select.locator("option").count()).toBe(88);
    expect(await settings.locator("label[for='st-language']").textContent()).toBe(
      `${EN.settings_ui_lang} (${EN.settings_lang_count.replace("{n}", "88")})`,
    );

    await select.selectOption("zh");
    await expect.poll(() => settings.locator("h1").textContent()).toBe(ZH.settings_settings);
    expect(await settings.getByRole("button", { name: ZH.settings_save_strategy }).isVisible()).toBe(true);
    expect(await settings.locator("#st-api-key").getAttribute("placeholder")).toBe("sk-...");
    expect(await stored(page, "tessam_lang")).toBe("zh");
    expect(await select.inputValue()).toBe("zh");
    await page.screenshot({ path: artifactPath("settings-zh.png") });

    // Japanese is loaded on first use and reads in its own words at once.
    await select.selectOption("ja");
    await expect.poll(() => stored(page, "tessam_lang")).toBe("ja");
    await expect.poll(() => settings.locator("h1").textContent()).toBe(dictionary("ja").settings_settings);
    expect(await select.locator("option:checked").textContent()).toBe("日本語 (Japanese)");
    expect(await page.evaluate(() => getComputedStyle(document.body).direction)).toBe("ltr");
    await page.screenshot({ path: artifactPath("settings-ja.png") });

    // A switch made elsewhere (the frame's language picker) moves the selection here too.
    await page.locator("button:has([data-lang-code])").click();
    const picker = page.getByRole("dialog");
    await picker
      .getByRole("option", { name: /English/ })
      .first()
      .click();
    await picker.locator(".langpicker__confirm").click();
    await picker.waitFor({ state: "detached" });
    await expect.poll(() => select.inputValue()).toBe("en");
    await expect.poll(() => settings.locator("h1").textContent()).toBe(EN.settings_settings);
    expect(await settings.getByRole("button", { name: EN.settings_save_strategy }).isVisible()).toBe(true);
    expect(await stored(page, "tessam_lang")).toBe("en");
    expect(pageErrors).toEqual([]);
  });

  test("sign-out forgets the session and returns home, and a reload stays signed out", async () => {
    const email = "out.settings@lumenworks.example";
    const token = await register(email, "seller");
    const { page, pageErrors } = await e2e.openProfile({
      viewport: { width: 1280, height: 800 },
      lang: "en",
      reducedMotion: true,
      token,
      role: "seller",
      seedOnce: true,
    });
    await page.evaluate((e) => localStorage.setItem("tessam_login_email", e), email);
    await openSettings(page);
    const settings = view(page);
    expect(await settings.locator("[data-field='email']").textContent()).toBe(email);
    await settings.getByRole("button", { name: EN.settings_sign_out }).click();
    await page.locator("[data-view='home'] .home-view").waitFor({ timeout: 30_000 });
    expect(await page.locator("[data-view='settings']").count()).toBe(0);
    for (const key of ["tessam_access_token", "tessam_login_email", "tessam_user_role"])
      expect(await stored(page, key)).toBeNull();
    expect(await page.locator("[data-role]").first().getAttribute("data-role")).toBe("buyer");

    await page.reload();
    await page.locator("[data-view='home'] .home-view").waitFor({ timeout: 30_000 });
    expect(await stored(page, "tessam_access_token")).toBeNull();
    await openSettings(page);
    expect(await view(page).getByText(EN.settings_login_required).isVisible()).toBe(true);
    expect(await view(page).locator("[data-section='account']").count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });
});

interface UpdateSite {
  base: string;
  seen: { url: string; headers: IncomingHttpHeaders }[];
  stop(): Promise<void>;
}

/** A small update site: the version file under /tessam/cn/ and a landing page for the link. */
async function startUpdateSite(version: string): Promise<UpdateSite> {
  const seen: UpdateSite["seen"] = [];
  const server: Server = createServer((req, res) => {
    seen.push({ url: req.url ?? "", headers: req.headers });
    const path = new URL(req.url ?? "/", "http://x").pathname;
    if (path === "/tessam/cn/version.json") {
      res.writeHead(200, { "Content-Type": "application/json", "Access-Control-Allow-Origin": "*" });
      res.end(JSON.stringify({ version, platforms: { windows: { version, notes: "Faster globe" } } }));
    } else if (path === "/tessam/cn/") {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end("<h1>Tessam downloads</h1>");
    } else {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address() as AddressInfo;
  return {
    base: `http://127.0.0.1:${port}/tessam/cn`,
    seen,
    stop: () => new Promise<void>((ok) => server.close(() => ok())),
  };
}

describe("updates in a browser", () => {
  test("the panel only links to the update site; the banner reads the version file afresh but never shows", async () => {
    const site = await startUpdateSite("9.0.0");
    try {
      const { page, pageErrors } = await e2e.openProfile({
        viewport: { width: 1280, height: 800 },
        lang: "en",
        reducedMotion: true,
        beforeOpen: (p) => {
          void p.addInitScript((base) => {
            (globalThis as unknown as { __TESSAM_UPDATE_URL__: string }).__TESSAM_UPDATE_URL__ = base;
          }, site.base);
        },
      });
      await openSettings(page);
      const panel = view(page).locator(".upd-panel");
      await expect
        .poll(() => panel.locator("[data-field='version']").textContent())
        .toBe(`${EN.update_version_label} v0.1.0`);
      expect(await panel.locator("[data-field='source'] code").textContent()).toBe(site.base);
      expect(await panel.locator("[data-body]").textContent()).toBe(EN.update_unavailable);
      expect(await panel.getByRole("button").count()).toBe(1);
      await panel.scrollIntoViewIfNeeded();
      await page.screenshot({ path: artifactPath("settings-update-browser.png") });

      const popup = page.waitForEvent("popup");
      await panel.getByRole("button", { name: EN.update_section }).click();
      const opened = await popup;
      await opened.waitForLoadState();
      expect(opened.url()).toBe(`${site.base}/`);
      expect(await opened.locator("h1").textContent()).toBe("Tessam downloads");
      await opened.close();

      // The banner's quiet check, 6 s after start: a fresh address and no cache, and nothing shown.
      await expect
        .poll(() => site.seen.filter((r) => r.url.startsWith("/tessam/cn/version.json")).length, {
          timeout: 20_000,
        })
        .toBe(1);
      const check = site.seen.find((r) => r.url.startsWith("/tessam/cn/version.json"))!;
      expect(check.url).toMatch(/^\/tessam\/cn\/version\.json\?t=\d{13}$/);
      expect(check.headers["cache-control"]).toBe("no-cache");
      await page.waitForTimeout(500);
      expect(await page.getByRole("status").filter({ hasText: "9.0.0" }).count()).toBe(0);
      expect(await page.locator(".upd-banner").count()).toBe(0);
      expect(pageErrors).toEqual([]);
    } finally {
      await site.stop();
    }
  });
});
