// Switching the interface language in headless Chromium: the time from confirming a language in
// the picker to the frame showing its texts, the first time (its dictionary fetched) beside
// switching back to English (built in), in the same run; and the size of the largest dictionary
// chunk the build holds.
import { appendFileSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { serve } from "./frame.mjs";

const webRoot = resolve(import.meta.dirname, "..", "..");
const distDir = join(webRoot, "dist");
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const LANGUAGES = ["de", "ja", "ar", "hi"];

const nativeNames = Object.fromEntries(
  JSON.parse(readFileSync(join(webRoot, "src", "shared", "i18n", "languageTable.json"), "utf8")).map(
    (row) => [row.code, row.nativeName],
  ),
);

const dictionary = (code) =>
  JSON.parse(readFileSync(join(webRoot, "src", "shared", "i18n", "locales", `${code}.json`), "utf8"));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** Confirms `code` in the picker; answers the milliseconds until the request box reads `expected`. */
async function switchTo(page, code, expected) {
  await page.locator("button:has([data-lang-code])").click();
  const picker = page.getByRole("dialog");
  await picker.locator(".langpicker__search input").fill(code);
  await picker.locator(".langpicker__native", { hasText: nativeNames[code] }).first().click();
  await page.evaluate((text) => {
    const confirm = document.querySelector(".langpicker__confirm");
    confirm.addEventListener("click", () => (window.__switchStart = performance.now()), {
      capture: true,
      once: true,
    });
    window.__switchStart = undefined;
    window.__switchEnd = undefined;
    const observer = new MutationObserver(() => {
      if (window.__switchStart === undefined) return; // not confirmed yet
      if (document.querySelector(".home-request__speak")?.textContent !== text) return;
      window.__switchEnd = performance.now();
      observer.disconnect();
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  }, expected);
  await picker.locator(".langpicker__confirm").click();
  await page.waitForFunction(() => window.__switchEnd !== undefined, null, { timeout: 30_000 });
  return page.evaluate(() => window.__switchEnd - window.__switchStart);
}

function largestDictionaryChunk() {
  const chunk = /^(?:[a-z]{2,3}(?:-latn)?)-[A-Za-z0-9_-]{8}\.js$/;
  return readdirSync(join(distDir, "assets"))
    .filter((name) => chunk.test(name) && !name.startsWith("index-"))
    .map((name) => ({ name, gzip: gzipSync(readFileSync(join(distDir, "assets", name))).length }))
    .sort((a, b) => b.gzip - a.gzip)[0];
}

function record(measure, value, goal, verdict) {
  if (process.env.BENCH_RESULTS)
    appendFileSync(process.env.BENCH_RESULTS, `${measure}\t${value}\t${goal}\t${verdict}\n`);
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update"],
});
try {
  const english = dictionary("en").home_free_trial;
  const firstUse = [];
  const back = [];
  for (let run = 0; run < RUNS; run++) {
    for (const code of LANGUAGES) {
      // A fresh profile each time, so the language's dictionary is fetched anew.
      const context = await browser.newContext({ locale: "en-US", viewport: { width: 1280, height: 800 } });
      await context.addInitScript(() => {
        localStorage.setItem("tessam_lang_confirmed", "true");
        if (!sessionStorage.getItem("bench-seeded")) localStorage.setItem("tessam_lang", "en");
        sessionStorage.setItem("bench-seeded", "1");
      });
      const page = await context.newPage();
      await page.goto(`${base}/`);
      await page.locator("[data-view='home'] .home-request__speak").waitFor({ timeout: 60_000 });
      firstUse.push(await switchTo(page, code, dictionary(code).home_free_trial));
      back.push(await switchTo(page, "en", english));
      await context.close();
    }
  }
  const first = median(firstUse);
  const again = median(back);
  const ratio = first / again;
  console.log(
    `language: switch to ${LANGUAGES.join("/")} first use ${first.toFixed(0)} ms, back to English ${again.toFixed(0)} ms (median of ${firstUse.length}; both include the picker's 500 ms pause)`,
  );
  console.log(`          ratio first use / back to English: ${ratio.toFixed(2)}`);
  record("language switch, first use / back to English", ratio.toFixed(2), "report", "info");
  const largest = largestDictionaryChunk();
  console.log(
    `language: largest dictionary chunk ${largest.name}, ${(largest.gzip / 1024).toFixed(1)} KiB gzip`,
  );
  record("largest dictionary chunk (KiB gzip)", (largest.gzip / 1024).toFixed(1), "report", "info");
} finally {
  await browser.close();
  await new Promise((ok) => server.close(ok));
}
