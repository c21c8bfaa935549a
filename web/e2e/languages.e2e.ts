// The interface in languages beyond English and Chinese, in Chromium against the reference
// gateway: in German, Japanese, Arabic, Hindi and Russian the home screen, the sign-in dialog and
// a guest's market report read in the language with no text spilling out of its box (screenshots
// in artifacts/). In Arabic each text reads right to left, numbers where its reader expects them,
// inside a layout that stays left to right.
import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import { artifactPath, setUpInterfaceAndGateway } from "./harness";

const e2e = setUpInterfaceAndGateway();

function dictionary(lang: string): Record<string, string> {
  const file = new URL(`../src/shared/i18n/locales/${lang}.json`, import.meta.url);
  return JSON.parse(readFileSync(file, "utf8")) as Record<string, string>;
}

const SENTENCE = "I want to buy 1,000 LED bulbs";

/**
 * Visible buttons, tabs, labels and headings inside `root` whose text is wider or taller than
 * their box: text that spills out or is cut off. A box that ends its text with an ellipsis on
 * purpose is left out; it says itself that there is more.
 */
function spilled(root: Locator): Promise<string[]> {
  return root.evaluate((el) =>
    Array.from(el.querySelectorAll<HTMLElement>("button, [role='tab'], label, h1, h2, h3, th, a"))
      .filter((e) => e.offsetParent !== null && (e.textContent ?? "").trim() !== "")
      .filter((e) => getComputedStyle(e).textOverflow !== "ellipsis")
      .filter((e) => e.scrollWidth > e.clientWidth + 2 || e.scrollHeight > e.clientHeight + 2)
      .map((e) => `${e.tagName.toLowerCase()}.${e.className}: ${(e.textContent ?? "").trim().slice(0, 60)}`),
  );
}

async function openHome(lang: string) {
  const profile = await e2e.openProfile({
    viewport: { width: 1280, height: 800 },
    lang,
    reducedMotion: true,
  });
  const home = profile.page.locator("[data-view='home'] .home-view");
  await home.waitFor({ timeout: 60_000 });
  // The dictionary loads on first use; the speak button (a guest's first visit shows the free
  // trial on it) tells when it has arrived.
  await expect
    .poll(() => home.locator(".home-request__speak").textContent(), { timeout: 30_000 })
    .toBe(dictionary(lang).home_free_trial);
  return { ...profile, home };
}

async function guestReport(page: Page, lang: string) {
  await page.locator("[data-view='home'] .home-request__input").fill(SENTENCE);
  await page.locator("[data-view='home'] .home-request__speak").click();
  const purchase = page.locator("[data-view='purchase']");
  await purchase
    .getByRole("heading", { name: dictionary(lang).pr_report_title, exact: true })
    .waitFor({ timeout: 60_000 });
  return purchase;
}

/**
 * Texts in `root` led by Arabic that also hold digits or Latin letters, each with whether it
 * reads right to left: its first character in reading order is drawn right of its last one.
 * Only one-line texts count, where that comparison means what it says.
 */
function arabicReading(root: Locator): Promise<{ text: string; rightToLeft: boolean; bidi: string }[]> {
  return root.evaluate((el) => {
    const out: { text: string; rightToLeft: boolean; bidi: string }[] = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent ?? "";
      const trimmed = text.trim();
      // Texts led by an Arabic letter (the first letter decides a text's direction, as dir=auto
      // would) that also hold digits or Latin letters, whose place the direction decides.
      const firstLetter = /\p{L}/u.exec(trimmed)?.[0] ?? "";
      if (!/\p{Script=Arabic}/u.test(firstLetter) || !/[0-9A-Za-z]/.test(trimmed)) continue;
      const parent = node.parentElement;
      if (!parent || parent.offsetParent === null) continue;
      const whole = document.createRange();
      whole.selectNodeContents(node);
      // One rectangle per direction run; on one line they all share a top.
      const tops = Array.from(whole.getClientRects()).map((r) => r.top);
      if (tops.length === 0 || Math.max(...tops) - Math.min(...tops) > 2) continue;
      const start = text.indexOf(trimmed[0]);
      const end = text.lastIndexOf(trimmed[trimmed.length - 1]);
      const at = (i: number) => {
        const r = document.createRange();
        r.setStart(node, i);
        r.setEnd(node, i + 1);
        return r.getBoundingClientRect();
      };
      out.push({
        text: trimmed,
        rightToLeft: at(start).left > at(end).left,
        bidi: getComputedStyle(parent).unicodeBidi,
      });
    }
    return out;
  });
}

describe("the interface in other languages", () => {
  test.each(["de", "ja", "ar", "hi", "ru"])(
    "%s: the home screen, the sign-in dialog and a market report read in the language, nothing spills",
    async (lang) => {
      const words = dictionary(lang);
      const { page, pageErrors, home } = await openHome(lang);
      expect(await spilled(home)).toEqual([]);
      await page.screenshot({ path: artifactPath(`language-${lang}-home.png`) });

      await home.getByRole("button", { name: words.home_login_link }).click();
      const dialog = page.getByRole("dialog");
      await dialog.getByText(words.auth_subtitle).waitFor();
      expect(await spilled(dialog)).toEqual([]);
      await page.screenshot({ path: artifactPath(`language-${lang}-sign-in.png`) });
      await page.mouse.click(12, 700); // beside the dialog, which closes it
      await dialog.waitFor({ state: "detached" });

      const purchase = await guestReport(page, lang);
      await purchase.getByRole("button", { name: words.pr_sign_in_to_lock, exact: true }).waitFor();
      expect(await spilled(purchase)).toEqual([]);
      await purchase
        .getByRole("heading", { name: words.pr_report_title, exact: true })
        .scrollIntoViewIfNeeded();
      await page.screenshot({ path: artifactPath(`language-${lang}-report.png`) });
      expect(pageErrors).toEqual([]);
    },
    180_000,
  );

  test("Arabic texts read right to left on the home screen and the report; the layout stays left to right", async () => {
    const { page, pageErrors, home } = await openHome("ar");
    expect(await page.evaluate(() => document.documentElement.dataset.textDirection)).toBe("rtl");
    expect(await page.evaluate(() => document.documentElement.getAttribute("dir"))).toBeNull();
    const input = await home.locator(".home-request__input").boundingBox();
    const speak = await home.locator(".home-request__speak").boundingBox();
    expect(speak!.x).toBeGreaterThan(input!.x); // the request box is not mirrored

    const onHome = await arabicReading(home);
    const purchase = await guestReport(page, "ar");
    const read = [...onHome, ...(await arabicReading(purchase))];
    // Enough mixed texts to mean something: counts and prices beside Arabic words.
    expect(read.length).toBeGreaterThanOrEqual(3);
    expect(read.filter((r) => !r.rightToLeft || r.bidi !== "plaintext")).toEqual([]);
    await page.screenshot({ path: artifactPath("language-ar-reading.png") });

    expect(pageErrors).toEqual([]);
  }, 180_000);
});
