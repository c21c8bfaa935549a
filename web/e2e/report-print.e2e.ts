// The market report printed in Chromium: a small page mounts the report alone inside stand-ins
// for the frame's chrome, then prints it under print media. The chrome and every control must
// go and the report must stay.
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { artifactPath, buildTestPage, launchBrowser, serveStatic, webRoot, type Running } from "./harness";

const src = (path: string) => JSON.stringify(join(webRoot, "src", path));

const ENTRY = `
import { createRoot } from "react-dom/client";
import { MarketReport } from ${src("features/purchase/report/MarketReport.tsx")};
import { fullReport, quotes } from ${src("features/purchase/report/fixtures.ts")};
import { setLanguage } from ${src("shared/i18n/index.ts")};

function App() {
  return (
    <>
      <div data-titlebar="">Window chrome</div>
      <nav data-nav-panel="open">Navigation panel</nav>
      <header data-view-header="">Purchase header</header>
      <input defaultValue="typed need" />
      <main style={{ padding: 16 }}>
        <MarketReport
          report={fullReport}
          inquiry={quotes}
          currency="CNY"
          lang="en"
          guestToken={false}
          onLock={() => {}}
          locking={false}
          lockResult="Negotiation started"
          onRequireSignIn={() => {}}
        />
      </main>
    </>
  );
}

setLanguage("en").then(() => createRoot(document.getElementById("root")).render(<App />));
`;

let site: Running;
let browser: Browser;

beforeAll(async () => {
  const pageDist = await buildTestPage({ name: "report-print-e2e", entry: ENTRY });
  site = await serveStatic(pageDist);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

async function openReport(): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors: string[] = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(site.url);
  await expect.poll(() => page.locator("[data-market-report]").count(), { timeout: 30_000 }).toBe(1);
  // the count-ups have finished (the largest figure is the last to reach its value), so the
  // printed figures are the final ones
  await expect
    .poll(() => page.locator("[data-funnel=scanned] .mr-funnel__count").textContent(), { timeout: 10_000 })
    .toBe("200");
  expect(await page.locator(".mr-candidate__price").textContent()).toBe("¥10 CNY/pc");
  expect(errors).toEqual([]);
  return page;
}

describe("printing the market report", () => {
  test("print media hides the chrome and every control and keeps the report", async () => {
    const page = await openReport();
    // on screen the controls are there to be hidden
    expect(await page.locator("button:visible").count()).toBeGreaterThanOrEqual(2);

    await page.emulateMedia({ media: "print" });
    const styles = await page.evaluate(() => {
      const shown = (el: Element) => getComputedStyle(el).display !== "none";
      const section = getComputedStyle(document.querySelector(".mr-section")!);
      return {
        buttonsShown: Array.from(document.querySelectorAll("button")).filter(shown).length,
        buttonCount: document.querySelectorAll("button").length,
        chromeShown: ["[data-titlebar]", "nav", "[data-view-header]", "input"].filter((s) =>
          shown(document.querySelector(s)!),
        ),
        reportShown: shown(document.querySelector("[data-market-report]")!),
        body: [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color],
        reportText: getComputedStyle(document.querySelector(".mr-title")!).color,
        gold: getComputedStyle(document.querySelector(".mr-quote__price")!).color,
        section: [
          section.borderTopWidth,
          section.borderTopStyle,
          section.borderTopColor,
          section.paddingTop,
          section.marginBottom,
        ],
        keptWhole: [".mr-section", ".mr-figure", ".mr-quote", ".mr-verdict", ".mr-provenance"].map(
          (s) => getComputedStyle(document.querySelector(s)!).breakInside,
        ),
        figureBorder: getComputedStyle(document.querySelector(".mr-figure")!).borderTopColor,
        animation: getComputedStyle(document.querySelector(".mr-funnel__row")!).animationName,
      };
    });
    expect(styles.buttonCount).toBeGreaterThanOrEqual(2);
    expect(styles.buttonsShown).toBe(0);
    expect(styles.chromeShown).toEqual([]);
    expect(styles.reportShown).toBe(true);
    expect(styles.body).toEqual(["rgb(255, 255, 255)", "rgb(17, 17, 17)"]);
    expect(styles.reportText).toBe("rgb(17, 17, 17)");
    expect(styles.gold).toBe("rgb(138, 109, 0)");
    expect(styles.section).toEqual(["1px", "solid", "rgb(221, 221, 221)", "12px", "10px"]);
    expect(styles.figureBorder).toBe("rgb(153, 153, 153)");
    expect(styles.keptWhole).toEqual(Array(5).fill("avoid"));
    expect(styles.animation).toBe("none");
    await page.close();
  });

  test("the printed PDF carries the report's text and none of the buttons'", async () => {
    const page = await openReport();
    await page.emulateMedia({ media: "print" });
    const pdf = await page.pdf({ format: "A4", printBackground: true });
    const file = artifactPath("market-report-print.pdf");
    writeFileSync(file, pdf);
    expect(pdf.subarray(0, 5).toString()).toBe("%PDF-");

    const pdftotext = ["/usr/bin/pdftotext", "/usr/local/bin/pdftotext"].find((p) => existsSync(p));
    // poppler-utils comes with `make setup`; without it the printed text could not be checked.
    expect(pdftotext, "pdftotext (poppler-utils) is missing").toBeDefined();
    const text = execFileSync(pdftotext!, ["-layout", file, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
    for (const kept of [
      "Market Intelligence Report",
      "Simulated data · AI",
      "Thin supply",
      "Negotiation Strategy",
      "Risk Radar",
      "Price Panorama",
      "¥18.25 CNY",
      "Tier Breakdown",
      "Median MOQ",
      "Quotes (4, ascending by price)",
      "Matched 50",
      "LED bulb unrated",
      "Negotiation started",
    ]) {
      expect(text).toContain(kept);
    }
    for (const gone of [
      "Export PDF / Print",
      "Lock & Launch",
      "Window chrome",
      "Navigation panel",
      "Purchase header",
    ]) {
      expect(text).not.toContain(gone);
    }
    await page.close();
  });
});
