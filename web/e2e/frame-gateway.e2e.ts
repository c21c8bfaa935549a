// The frame's own calls to the reference gateway, in Chromium: the start-up usage event and the
// signed-in user's name in the navigation panel.
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { artifactPath, distDir, launchBrowser, serveStatic, startGateway, type Running } from "./harness";

let site: Running;
let gateway: Running;
let browser: Browser;
let context: BrowserContext | undefined;

beforeAll(async () => {
  site = await serveStatic(process.env.TESSAM_E2E_DIST ?? distDir);
  gateway = await startGateway(["--cors-origins", site.url]);
  browser = await launchBrowser();
});

afterEach(async () => {
  await context?.close();
  context = undefined;
});

afterAll(async () => {
  await browser?.close();
  await gateway?.stop();
  await site?.stop();
});

interface Seed {
  token?: string;
  role?: string;
}

/** A profile past the first-run picker, in English, pointed at the test gateway. */
async function openFrame(seed: Seed = {}): Promise<{ page: Page; funnelEvents: string[] }> {
  context = await browser.newContext({ locale: "en-US" });
  await context.addInitScript(
    ({ gatewayUrl, seed }) => {
      (globalThis as unknown as { __TESSAM_GATEWAY_URL__: string }).__TESSAM_GATEWAY_URL__ = gatewayUrl;
      localStorage.setItem("tessam_lang_confirmed", "true");
      if (seed.token) localStorage.setItem("tessam_access_token", seed.token);
      if (seed.role) localStorage.setItem("tessam_user_role", seed.role);
    },
    { gatewayUrl: gateway.url, seed },
  );
  const page = await context.newPage();
  const funnelEvents: string[] = [];
  page.on("response", async (response) => {
    const request = response.request();
    if (request.method() !== "POST" || !request.url().endsWith("/api/v1/funnel/event")) return;
    const body = request.postDataJSON() as { event_type: string };
    funnelEvents.push(`${body.event_type} ${response.status()}`);
  });
  await page.goto(`${site.url}/`);
  return { page, funnelEvents };
}

describe("frame and gateway", () => {
  test('"app_open" reaches the gateway once per start', async () => {
    const { page, funnelEvents } = await openFrame();
    await expect.poll(() => funnelEvents).toEqual(["app_open 200"]);
    // Views changing and the frame drawing again send nothing more.
    await page.keyboard.press("Control+Shift+Digit4");
    await page.keyboard.press("Control+Shift+Digit1");
    await page.locator("[data-view='home'] .home-view").waitFor();
    expect(funnelEvents).toEqual(["app_open 200"]);
    await page.reload();
    await expect.poll(() => funnelEvents).toEqual(["app_open 200", "app_open 200"]);
  });

  test("the panel of a signed-in seller shows the account's contact name and no sign-in entry", async () => {
    const answer = await fetch(`${gateway.url}/api/v1/auth/register`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        email: "seller.frame@northwind.example",
        password: "correct-horse-2",
        role: "seller",
        company_name: "Northwind Metals",
        contact_name: "Aiko Tanaka",
        contact_phone: "+81 3 1234 5678",
      }),
    });
    expect(answer.status).toBe(200);
    const { access_token: token } = (await answer.json()) as { access_token: string };

    const { page } = await openFrame({ token, role: "seller" });
    await page.getByRole("button", { name: "Menu" }).click();
    await expect.poll(() => page.locator("[data-nav-user]").textContent()).toBe("Aiko Tanaka");
    expect(await page.locator("[data-nav-role]").textContent()).toBe("Supplier");
    expect(await page.getByRole("button", { name: "Register / Login" }).count()).toBe(0);
    await page.screenshot({ path: artifactPath("frame-signed-in-panel.png") });
  });

  test("a guest's panel offers sign-in, which opens the dialog over the frame", async () => {
    const { page } = await openFrame();
    await page.getByRole("button", { name: "Menu" }).click();
    expect(await page.locator("[data-nav-user]").count()).toBe(0);
    await page.getByRole("button", { name: "Register / Login" }).click();
    const overlay = page.locator("[data-signin-overlay]");
    await overlay.getByRole("dialog").waitFor();
    // A click on the dimmed backdrop, away from the dialog, closes it.
    await overlay.click({ position: { x: 5, y: 5 } });
    await overlay.waitFor({ state: "detached" });
  });
});
