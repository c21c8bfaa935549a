/// <reference lib="dom" />
// The frame in Chromium against the built interface (web/dist), served under the same content
// policy the desktop host adds, with the nonce and script hash filled in as the host does.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { artifactPath, distDir, launchBrowser, serveStatic, type Running } from "./harness";

let site: Running;
let browser: Browser;
let context: BrowserContext | undefined;

const NONCE = "e2eNonce0123456789";
const builtPage = readFileSync(join(distDir, "index.html"), "utf8");
const inlineScript = /<script>([\s\S]*?)<\/script>/.exec(builtPage)?.[1] ?? "";
const scriptHash = createHash("sha256").update(inlineScript).digest("base64");
const policy = [
  "default-src 'self';",
  "img-src 'self' data: https:;",
  `style-src 'self' 'unsafe-inline' 'nonce-${NONCE}';`,
  `script-src 'self' 'sha256-${scriptHash}';`,
  "connect-src 'self' https: http://127.0.0.1:* ws://127.0.0.1:*;",
  "frame-ancestors 'none';",
  "base-uri 'none';",
  "form-action 'none';",
].join(" ");

const BUYER_ITEMS = ["home", "categories", "ai-agent", "purchase", "settings"];
const SELLER_ITEMS = ["home", "categories", "ai-agent", "find-customers", "store", "workbench", "settings"];

interface Opened {
  page: Page;
  pageErrors: string[];
  violations: string[];
}

/** A fresh browser profile in the given language; `confirmed` skips the first-run picker. */
async function openFrame(options: {
  locale: string;
  confirmed: boolean;
  width?: number;
  storedLang?: string;
}): Promise<Opened> {
  context = await browser.newContext({
    locale: options.locale,
    viewport: { width: options.width ?? 1280, height: 800 },
  });
  if (options.confirmed) {
    await context.addInitScript(() => localStorage.setItem("tessam_lang_confirmed", "true"));
  }
  if (options.storedLang) {
    await context.addInitScript((code) => localStorage.setItem("tessam_lang", code), options.storedLang);
  }
  const page = await context.newPage();
  const pageErrors: string[] = [];
  const violations: string[] = [];
  page.on("pageerror", (e) => pageErrors.push(e.message));
  page.on("console", (m) => {
    if (/Content Security Policy/i.test(m.text())) violations.push(m.text());
  });
  await page.route(`${site.url}/`, (route) =>
    route.fulfill({
      status: 200,
      headers: { "Content-Type": "text/html; charset=utf-8", "Content-Security-Policy": policy },
      body: builtPage.replace("__TESSAM_NONCE__", NONCE),
    }),
  );
  await page.goto(`${site.url}/`);
  return { page, pageErrors, violations };
}

async function navViews(page: Page): Promise<string[]> {
  return page
    .locator("[data-nav-view]")
    .evaluateAll((els) => els.map((el) => el.getAttribute("data-nav-view")!));
}

const currentView = (page: Page) => page.locator("[data-view]").getAttribute("data-view");

beforeAll(async () => {
  site = await serveStatic();
  browser = await launchBrowser();
});

afterEach(async () => {
  await context?.close();
  context = undefined;
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

describe("frame", () => {
  test("a first start shows the picker, and choosing English re-labels the frame", async () => {
    const { page, pageErrors, violations } = await openFrame({ locale: "zh-CN", confirmed: false });
    const dialog = page.getByRole("dialog");
    await dialog.waitFor();
    expect(await page.locator("#boot-splash").count()).toBe(0);
    expect(await page.locator("[data-nav-view='home']").textContent()).toBe("全球网络");
    await page.screenshot({ path: artifactPath("frame-first-run.png") });

    await dialog
      .getByRole("option", { name: /English/ })
      .first()
      .click();
    await dialog.getByRole("button", { name: "确认" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => page.locator("[data-nav-view='home']").textContent()).toBe("Global Network");
    expect(await page.getByRole("button", { name: "Language" }).textContent()).toBe("EN");
    expect(
      await page.evaluate(() => [
        localStorage.getItem("tessam_lang"),
        localStorage.getItem("tessam_lang_confirmed"),
      ]),
    ).toEqual(["en", "true"]);
    await page.screenshot({ path: artifactPath("frame-english.png") });

    expect(pageErrors).toEqual([]);
    expect(violations).toEqual([]);
  });

  test("the navigation panel changes with the role shortcut", async () => {
    const { page } = await openFrame({ locale: "en-US", confirmed: true });
    await page.getByRole("button", { name: "Menu" }).click();
    await page.locator("[data-nav-panel='open']").waitFor();
    expect(await navViews(page)).toEqual(BUYER_ITEMS);
    expect(await page.locator("[data-nav-role]").textContent()).toBe("Customer");

    await page.keyboard.press("Control+Shift+KeyR");
    await expect.poll(() => navViews(page)).toEqual(SELLER_ITEMS);
    expect(await page.locator("[data-nav-role]").textContent()).toBe("Supplier");
    expect(await page.evaluate(() => localStorage.getItem("tessam_user_role"))).toBe("seller");
    await page.screenshot({ path: artifactPath("frame-seller-nav.png") });
  });

  test("a reload restores the last view", async () => {
    const { page, pageErrors } = await openFrame({ locale: "en-US", confirmed: true });
    await page.locator("[data-view='home']").waitFor();
    await page.keyboard.press("Control+Shift+Digit4");
    await page.locator("[data-view='settings']").waitFor();
    await page.reload();
    await page.locator("[data-frame]").waitFor();
    expect(await currentView(page)).toBe("settings");
    await page.screenshot({ path: artifactPath("frame-restored.png") });
    expect(pageErrors).toEqual([]);
  });

  test("control scripts and window messages drive the frame", async () => {
    const { page, violations } = await openFrame({ locale: "en-US", confirmed: true });
    await page.locator("[data-view='home']").waitFor();
    // The same script text the control server evaluates.
    await page.evaluate('window.__TESSAM_SET_VIEW__ && window.__TESSAM_SET_VIEW__("globe")');
    expect(await currentView(page)).toBe("home");
    await page.evaluate('window.__TESSAM_CLICK_COUNTRY__ && window.__TESSAM_CLICK_COUNTRY__("Germany","DE")');
    await page.locator("[data-view='country-map']").getByText("Germany").waitFor();
    await page.evaluate(() =>
      window.postMessage({ type: "TESSAM_SET_VIEW", view: "store", role: "seller" }, "*"),
    );
    await page.locator("[data-view='store'] h2").waitFor();
    expect(await page.evaluate(() => localStorage.getItem("tessam_user_role"))).toBe("seller");
    expect(violations).toEqual([]);
  });

  test("a view that throws shows the frame boundary and leaves its record", async () => {
    context = await browser.newContext({ locale: "en-US" });
    await context.addInitScript(() => {
      localStorage.setItem("tessam_lang_confirmed", "true");
      // Start on a view without the globe: a quiet page for the boundary.
      localStorage.setItem("tessam_last_view", "settings");
      localStorage.setItem("tessam_last_view_ts", String(Date.now()));
    });
    // The settings view's module is swapped for one that throws while drawing.
    const swapped = /\/assets\/Settings-[^/]+\.js$/;
    await context.route(swapped, (route) =>
      route.fulfill({
        status: 200,
        headers: { "Content-Type": "text/javascript" },
        body: 'export default function Settings() { throw new Error("view exploded"); }',
      }),
    );
    const page = await context.newPage();
    await page.goto(`${site.url}/`);
    const boundary = page.locator("[data-boundary='frame']");
    await boundary.waitFor();
    expect(await boundary.getByRole("heading").textContent()).toBe("Render Error");
    expect(await boundary.locator("pre").textContent()).toMatch(/^view exploded\n\n/);
    const record = JSON.parse((await page.evaluate(() => localStorage.getItem("tessam_last_error")))!);
    expect(record.message).toBe("view exploded");
    expect(record.componentStack).toContain("Settings");
    expect(record.time).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    await page.screenshot({ path: artifactPath("frame-boundary.png") });

    await context.unroute(swapped);
    await boundary.getByRole("button", { name: "Reload Page" }).click();
    await page.locator("[data-view='settings'] h1").waitFor();
    expect(await page.locator("[data-boundary]").count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem("tessam_last_error"))).toBeNull();
  });

  test("the first render needs only the entry module: no 3D, chart or dictionary module", async () => {
    context = await browser.newContext({ locale: "fr-FR" });
    await context.addInitScript(() => {
      localStorage.setItem("tessam_lang_confirmed", "true");
      // What had been fetched at the moment the frame first appeared.
      new MutationObserver((_, observer) => {
        if (!document.querySelector("[data-frame]")) return;
        observer.disconnect();
        (window as unknown as { __atFirstRender: string[] }).__atFirstRender = performance
          .getEntriesByType("resource")
          .map((e) => new URL(e.name).pathname);
      }).observe(document, { childList: true, subtree: true });
    });
    const page = await context.newPage();
    await page.goto(`${site.url}/`);
    await page.waitForFunction(() => "__atFirstRender" in window);
    const fetched = await page.evaluate(
      () => (window as unknown as { __atFirstRender: string[] }).__atFirstRender,
    );
    // The entry module and the bundler's small shared runtime chunk, nothing else.
    const scripts = fetched.filter((path) => path.endsWith(".js"));
    expect(scripts.filter((path) => !/^\/assets\/rolldown-runtime-[\w-]+\.js$/.test(path))).toEqual([
      expect.stringMatching(/^\/assets\/index-[\w-]+\.js$/),
    ]);
    // French is a loadable language: its dictionary arrives after the frame, in its own chunk.
    await expect
      .poll(() =>
        page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname)),
      )
      .toContainEqual(expect.stringMatching(/^\/assets\/fr-[\w-]+\.js$/));
  });

  test.each([
    { motion: "no-preference" as const, breathing: "boot-breathe", duration: "1.8s" },
    { motion: "reduce" as const, breathing: "none", duration: "1e-05s" },
  ])(
    "the splash breathes unless reduced motion is asked for ($motion)",
    async ({ motion, breathing, duration }) => {
      context = await browser.newContext({ reducedMotion: motion });
      // Without the main module the splash stays up to be looked at.
      await context.route(/\/assets\/index-[^/]+\.js$/, (route) => route.abort());
      const page = await context.newPage();
      await page.goto(`${site.url}/`);
      const name = page.locator("#boot-splash .boot-name");
      expect(await name.textContent()).toBe("Tessam");
      expect(await page.locator("#boot-splash .boot-line").textContent()).toBe("GLOBAL TRADE NETWORK");
      const style = await name.evaluate((el) => {
        const s = getComputedStyle(el);
        return {
          animation: s.animationName,
          duration: s.animationDuration,
          pointer: getComputedStyle(el.parentElement!).pointerEvents,
        };
      });
      expect(style).toEqual({ animation: breathing, duration, pointer: "none" });
    },
  );

  test.each([
    { locale: "en-US", storedLang: undefined, heading: "Please use Tessam on a computer" },
    { locale: "zh-CN", storedLang: undefined, heading: "请在电脑上使用 Tessam" },
    { locale: "en-US", storedLang: "zh", heading: "请在电脑上使用 Tessam" },
    { locale: "zh-TW", storedLang: "de", heading: "Please use Tessam on a computer" },
  ])(
    "a narrow screen shows the computer notice: $locale, stored $storedLang",
    async ({ locale, storedLang, heading }) => {
      const { page, violations } = await openFrame({ locale, confirmed: true, width: 400, storedLang });
      await expect.poll(() => page.locator("#small-screen h1").textContent()).toBe(heading);
      expect(await page.locator("#small-screen").isVisible()).toBe(true);
      expect(await page.locator("#root").isVisible()).toBe(false);
      await page.screenshot({
        path: artifactPath(`frame-small-screen-${locale}-${storedLang ?? "none"}.png`),
      });
      expect(violations).toEqual([]);
    },
  );
});
