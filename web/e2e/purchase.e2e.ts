// The buyer's path from the home screen's request box to a market report, in Chromium against the
// reference gateway: a signed-in buyer publishes, reads the quotes and locks; a guest's sentence is
// broadcast at once and its report offers sign-in; a request with no supply offers nearby
// categories; the negotiations a lock starts are the ones the buyer then finds; a product photo
// fills the form back; a guest's report reads in the interface language.
import { readFileSync } from "node:fs";
import { crc32, deflateSync } from "node:zlib";
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway, startGateway, type Profile } from "./harness";

const e2e = setUpInterfaceAndGateway();

const SENTENCE = "I want to buy 1,000 LED bulbs";

interface Watched extends Profile {
  /** "METHOD path status" of every gateway call, in the order answered. */
  calls: string[];
  funnelEvents: string[];
}

async function openHome(seed: { token?: string; role?: string; lang?: string } = {}): Promise<Watched> {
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

function pngChunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A real one-pixel PNG that "shows" `text` to the gateway's PNG text-chunk recogniser. */
function pngShowing(text: string): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(1, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits per channel, RGBA, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("tEXt", Buffer.from(`tessam:text\0${text}`, "latin1")),
    pngChunk("IDAT", deflateSync(Buffer.from([0, 212, 175, 55, 255]))),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

interface Board {
  nodes: { id: string }[];
}

const nodeIds = (board: Board) => board.nodes.map((n) => n.id).sort();

/** The interface's own dictionary, read as shipped, so the test follows its wording. */
function dictionary(lang: string): Record<string, unknown> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, unknown>;
}

function entry(lang: string, key: string): string {
  const text = dictionary(lang)[key];
  if (typeof text !== "string" || text === "") throw new Error(`${lang}.json has no text for ${key}`);
  return text;
}

interface GuestCase {
  lang: string;
  sentence: string;
  /** The dictionary the report's texts come from. */
  texts: string;
  /** "¥" alone reads as yen outside Chinese, so there yuan amounts carry the code. */
  price: RegExp;
}

const GUEST_CASES: GuestCase[] = [
  { lang: "zh", sentence: "我要采购LED灯泡 1000 个", texts: "zh", price: /^¥\d+(\.\d{1,2})?$/ },
  {
    lang: "de",
    sentence: "Ich möchte 1.000 LED-Glühbirnen kaufen",
    texts: "de",
    price: /^¥\d+(\.\d{1,2})? CNY$/,
  },
];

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

  test("the negotiations a buyer finds after locking are exactly the ones the lock started", async () => {
    const token = await e2e.signUp({
      email: "buyer.negotiations@lumenworks.example",
      password: "correct-horse-7",
      role: "buyer",
      company_name: "Lumen Works",
      contact_name: "Asha Rao",
      contact_phone: "+91 22 1234 5679",
    });
    const { page, pageErrors } = await openHome({ token, role: "buyer" });
    await speak(page, SENTENCE);
    const purchase = view(page);
    await purchase.getByRole("button", { name: "Publish · Request Market-wide Quotes" }).click();
    await purchase.getByText(/^Quotes \([1-9]\d*, ascending by price\)$/).waitFor({ timeout: 60_000 });

    const started = page.waitForResponse(
      (r) => new URL(r.url()).pathname === "/api/v1/match/start" && r.request().method() === "POST",
    );
    await purchase
      .getByRole("button", { name: "Lock & Launch AI Deep Negotiation (Top-5 in parallel)" })
      .click();
    const startAnswer = await started;
    expect(startAnswer.status()).toBe(200);
    const lockBoard = (await startAnswer.json()) as Board;
    const lockLine = purchase.getByText(/^Locked and started negotiation: \d+ AI agents/);
    await lockLine.waitFor({ timeout: 60_000 });
    const lockedCount = Number(/: (\d+) AI agents/.exec((await lockLine.textContent()) ?? "")?.[1]);
    expect(lockedCount).toBeGreaterThan(0);

    // Ask the gateway as the buyer the page holds, not through the interface's own cache.
    const held = await page.evaluate(() => localStorage.getItem("tessam_access_token"));
    expect(held).toBe(token);
    const listed = await fetch(`${e2e.gatewayUrl}/api/v1/negotiations`, {
      headers: { Authorization: `Bearer ${held}` },
    });
    expect(listed.status).toBe(200);
    const board = (await listed.json()) as Board;
    expect(board.nodes).toHaveLength(lockedCount);
    expect(nodeIds(board)).toEqual(nodeIds(lockBoard));
    expect(new Set(nodeIds(board)).size).toBe(lockedCount);
    expect(pageErrors).toEqual([]);
  }, 180_000);

  test("a product photo is recognised and fills the form's product name back", async () => {
    // Only a gateway with the recogniser reads pictures; the shared one answers 501.
    const seeing = await startGateway(["--cors-origins", e2e.siteUrl, "--png-text-recognizer"]);
    try {
      const registered = await fetch(`${seeing.url}/api/v1/auth/register`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({
          email: "buyer.photo@lumenworks.example",
          password: "correct-horse-7",
          role: "buyer",
          company_name: "Lumen Works",
          contact_name: "Ravi Menon",
          contact_phone: "+91 22 1234 5678",
        }),
      });
      expect(registered.status).toBe(200);
      const { access_token: token } = (await registered.json()) as { access_token: string };

      const { page, pageErrors, calls } = await openHome();
      // Runs after the profile's own start script, so this page talks to the seeing gateway.
      await page.addInitScript(
        ({ url, token }) => {
          (globalThis as unknown as { __TESSAM_GATEWAY_URL__: string }).__TESSAM_GATEWAY_URL__ = url;
          localStorage.setItem("tessam_access_token", token);
          localStorage.setItem("tessam_user_role", "buyer");
        },
        { url: seeing.url, token },
      );
      await page.reload();
      await page.getByRole("button", { name: "Menu" }).click();
      await page.locator("[data-nav-panel='open'] [data-nav-view='purchase']").click();
      const purchase = view(page);
      await purchase.locator("[data-testid='purchase-view']").waitFor({ timeout: 30_000 });
      const name = purchase.getByLabel("Product name *");
      const specs = purchase.getByLabel("Specifications", { exact: true });
      expect(await name.inputValue()).toBe("");

      const shown = "LED bulb E27 9W warm white";
      const card = purchase.getByRole("region", { name: "Find Suppliers by Photo (optional)" });
      const chooser = page.waitForEvent("filechooser");
      await card.getByTestId("photo-dropzone").click();
      await (await chooser).setFiles({ name: "bulb.png", mimeType: "image/png", buffer: pngShowing(shown) });
      await card.getByRole("img", { name: "Image to analyze" }).waitFor();
      await card.getByRole("button", { name: "Match suppliers from image" }).click();

      const result = card.getByTestId("photo-result");
      await result.waitFor({ timeout: 30_000 });
      expect(await result.locator(".pr-photo__recognised").textContent()).toBe(shown);
      await result.getByText(/^Matched [1-9]\d* suppliers:$/).waitFor();
      expect(calls).toContain("POST /match/image 200");
      expect(await name.inputValue()).toBe("");

      await result.getByRole("button", { name: "Fill into form below" }).click();
      await expect.poll(() => name.inputValue()).toBe(shown);
      expect(await specs.inputValue()).toBe(shown);
      await page.screenshot({ path: artifactPath("purchase-photo-fill-back.png") });
      expect(pageErrors).toEqual([]);
    } finally {
      await seeing.stop();
    }
  }, 180_000);

  test.each(GUEST_CASES)(
    "a guest's report in $lang reads in its language, with yuan written the $lang way",
    async ({ lang, sentence, texts, price }) => {
      const { page, pageErrors, calls } = await openHome({ lang });
      await speak(page, sentence);
      const purchase = view(page);
      const title = entry(texts, "pr_report_title");
      const signIn = entry(texts, "pr_sign_in_to_lock");
      await purchase.getByRole("heading", { name: title, exact: true }).waitFor({ timeout: 60_000 });
      await purchase.getByRole("button", { name: signIn, exact: true }).waitFor();
      expect(calls).toContain("POST /inquiry/broadcast-anonymous 200");
      if (texts !== "en") {
        // The English wording must not survive beside the translation.
        expect(await purchase.getByText(entry("en", "pr_report_title"), { exact: true }).count()).toBe(0);
        expect(await purchase.getByText(entry("en", "pr_sign_in_to_lock"), { exact: true }).count()).toBe(0);
      }

      const points = purchase.locator("[data-market-report] [data-section='price'] .mr-figure");
      expect(await points.count()).toBe(4);
      for (const key of ["pr_price_min", "pr_price_median", "pr_price_avg", "pr_price_max"]) {
        const point = points.filter({
          has: page.locator(".mr-figure__label").getByText(entry(texts, key), { exact: true }),
        });
        expect(await point.count()).toBe(1);
        expect(await point.locator(".mr-figure__value").textContent()).toMatch(price);
      }

      await purchase.getByRole("heading", { name: title, exact: true }).scrollIntoViewIfNeeded();
      await page.screenshot({ path: artifactPath(`purchase-report-guest-${lang}.png`) });
      expect(pageErrors).toEqual([]);
    },
    180_000,
  );
});
