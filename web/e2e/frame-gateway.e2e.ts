// The frame's own calls to the reference gateway, in Chromium: the start-up usage event and the
// signed-in user's name in the navigation panel.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway } from "./harness";

const e2e = setUpInterfaceAndGateway();

/** A profile past the first-run picker, in English, pointed at the test gateway. */
async function openFrame(seed: { token?: string; role?: string } = {}): Promise<{
  page: Page;
  funnelEvents: string[];
}> {
  const funnelEvents: string[] = [];
  const { page } = await e2e.openProfile({
    ...seed,
    beforeOpen: (page) =>
      page.on("response", async (response) => {
        const request = response.request();
        if (request.method() !== "POST" || !request.url().endsWith("/api/v1/funnel/event")) return;
        const body = request.postDataJSON() as { event_type: string };
        funnelEvents.push(`${body.event_type} ${response.status()}`);
      }),
  });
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
    const token = await e2e.signUp({
      email: "seller.frame@northwind.example",
      password: "correct-horse-2",
      role: "seller",
      company_name: "Northwind Metals",
      contact_name: "Aiko Tanaka",
      contact_phone: "+81 3 1234 5678",
    });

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
