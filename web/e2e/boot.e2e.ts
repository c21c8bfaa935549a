import { afterAll, beforeAll, expect, test } from "vitest";
import type { Browser } from "playwright-core";
import { artifactPath, launchBrowser, serveStatic, type Running } from "./harness";

let site: Running;
let browser: Browser;

beforeAll(async () => {
  site = await serveStatic();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

test("the built interface renders into the root element", async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(site.url);
  await expect.poll(() => page.locator("#root").innerText()).toContain("Tessam");
  await page.screenshot({ path: artifactPath("boot.png") });
  expect(errors).toEqual([]);
});
