// Registration and sign-in in Chromium against the reference gateway: the built interface, the
// real dialog, real HTTP with CORS, and the gateway's own record of the account afterwards.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway } from "./harness";

const e2e = setUpInterfaceAndGateway();

const ACCOUNT = {
  email: "buyer.e2e@acme-trading.com",
  password: "correct-horse-1",
  company: "Acme Trading GmbH",
  contact: "Lena Braun",
  phone: "+49 30 1234567",
};

/**
 * A fresh profile in English with a German browser, past the first-run language picker, pointed at
 * the test gateway. Storage is seeded once, so a reload keeps the choices made in the dialog.
 */
const openInterface = (path = "") =>
  e2e.openProfile({
    locale: "de-DE",
    viewport: { width: 1280, height: 800 },
    lang: "en",
    seedOnce: true,
    path,
  });

async function openDialog(page: Page) {
  await page.getByRole("button", { name: "Menu" }).click();
  await page.getByRole("button", { name: "Register / Login" }).click();
  await page.getByRole("dialog").waitFor();
}

const stored = (page: Page, key: string) => page.evaluate((k) => localStorage.getItem(k), key);

async function gatewayAnswer(path: string, token: string) {
  const response = await fetch(`${e2e.gatewayUrl}/api/v1${path}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  return { status: response.status, body: (await response.json()) as Record<string, unknown> };
}

describe("sign-in dialog against the reference gateway", () => {
  test("registers a seller account and the gateway knows it", async () => {
    const { page, pageErrors } = await openInterface("?ref=partner-01");
    await openDialog(page);
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("radio", { name: /Supplier/ }).press("Space");
    await expect.poll(() => dialog.getByLabel("Country").inputValue()).toBe("DE");
    await dialog.getByLabel("Email").fill(ACCOUNT.email);
    await dialog.getByLabel("Password").fill(ACCOUNT.password);
    await dialog.getByLabel("Company Name").fill(ACCOUNT.company);
    await dialog.getByLabel("Contact Person").fill(ACCOUNT.contact);
    await dialog.getByLabel("Phone").fill(ACCOUNT.phone);
    const submit = dialog.locator("button[type=submit]");
    expect(await submit.isDisabled()).toBe(true);
    await dialog.getByRole("checkbox").check();
    await page.screenshot({ path: artifactPath("auth-register.png") });
    await submit.click();

    await page.getByRole("dialog").waitFor({ state: "detached" });
    const token = await stored(page, "tessam_access_token");
    expect(token).toBeTruthy();
    expect(await stored(page, "tessam_login_email")).toBe(ACCOUNT.email);
    expect(await stored(page, "tessam_user_role")).toBe("seller");
    expect(await stored(page, "tessam_ref_code")).toBe("PARTNER01");
    const me = await gatewayAnswer("/auth/me", token!);
    expect(me.status).toBe(200);
    expect(me.body).toMatchObject({
      email: ACCOUNT.email,
      company_name: ACCOUNT.company,
      contact_name: ACCOUNT.contact,
    });
    await expect.poll(() => page.getByRole("button", { name: "Register / Login" }).count()).toBe(0);
    expect(pageErrors).toEqual([]);
  });

  test("refuses a wrong password with the gateway's text, then signs in", async () => {
    const account = { email: "seller.e2e@shenzhen-works.cn", password: "another-secret-2" };
    await e2e.signUp({
      ...account,
      role: "seller",
      company_name: "Shenzhen Works",
      contact_name: "Wang Fang",
      contact_phone: "+86 755 1234",
      phone: "+86 755 1234",
      country: "CN",
      language: "zh",
    });

    const { page, pageErrors } = await openInterface();
    await openDialog(page);
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("tab", { name: "Login" }).click();
    await dialog.getByLabel("Email").fill(account.email);
    await dialog.getByLabel("Password").fill("wrong-password");
    await dialog.locator("button[type=submit]").click();
    const banner = dialog.getByRole("alert");
    await expect.poll(() => banner.textContent()).toMatch(/^Gateway 401: /);
    await page.screenshot({ path: artifactPath("auth-wrong-password.png") });
    expect(await stored(page, "tessam_access_token")).toBeNull();

    await dialog.getByLabel("Password").fill(account.password);
    await dialog.locator("button[type=submit]").click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    const token = await stored(page, "tessam_access_token");
    expect((await gatewayAnswer("/auth/me", token!)).body.email).toBe(account.email);
    expect(await stored(page, "tessam_login_email")).toBe(account.email);
    expect(await stored(page, "tessam_user_role")).toBe("seller");
    expect(pageErrors).toEqual([]);
  });
});
