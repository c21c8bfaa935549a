// Customer categories and conversation benchmark, in headless Chromium: script time from mounting
// the categories view to its seven cards with 5,000 negotiations beside 50, then to the list of a
// type holding a fifth of them beside a fifth of 50; and from mounting the conversation viewer to
// 500 messages on screen beside 5. Each figure is the median of cold runs in fresh pages, so the
// ratios say how the views grow with their data on this machine, in this run.
//   node scripts/bench/catchat.mjs [--runs 5]
import { createReadStream, existsSync, mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { chromium } from "playwright-core";
import { build } from "vite";

const webRoot = resolve(fileURLToPath(import.meta.url), "..", "..", "..");
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const RUNS = arg("--runs", 5);
const root = join(webRoot, "node_modules", ".tmp", "catchat-bench");
const src = (p) => JSON.stringify(join(webRoot, "src", p));

const PAGE = `
import { QueryClientProvider } from "@tanstack/react-query";
import { createRoot } from "react-dom/client";
import { createQueryClient } from ${src("shared/gateway/query.ts")};
import CustomerCategories from ${src("features/customers/categories/CustomerCategories.tsx")};
import ChatViewer from ${src("features/chat/ChatViewer.tsx")};

const OTHERS = ["strategic", "intent", "potential", "new", "dormant", "churned"];
const STAGES = ["scanning", "combat", "locked", "terminated"];

function nodes(n) {
  return Array.from({ length: n }, (_, i) => ({
    id: "N-" + (100000 + i),
    stage: STAGES[i % 4],
    unlocked: i % 3 === 0,
    realName: i % 3 === 0 ? "Supplier " + i : null,
    city: ["Shenzhen", "Ningbo", "Hanoi", ""][i % 4],
    // A fifth of them are "key", the list opened below.
    customerType: i % 5 === 0 ? "key" : OTHERS[i % 6],
    terminatedReason: i % 4 === 3 ? "price_gap" : null,
  }));
}

function deals() {
  return {
    summary: { pending_action: 2, active_negotiations: 40, completed: 3 },
    deals: Array.from({ length: 12 }, (_, i) => ({
      purchase_request_id: i,
      product_name: "Industrial LED panel light 600x600 model " + i,
      quantity: 1000 * (i + 1),
      total_negotiations: 5,
      negotiating: 3,
      stalled_total: i % 2,
      stalled_worst: i % 2 ? "no_key" : null,
      pending_action: i % 3 === 0 ? 1 : 0,
      completed: 1,
    })),
  };
}

function context(view, extra) {
  const noop = () => {};
  return { view, params: {}, role: "buyer", signedIn: true, navigate: noop, back: noop, setParams: noop,
    requireSignIn: noop, setIdle: noop, openCity: noop, ...extra };
}

let root = null;
const host = document.getElementById("root");
const until = (test) => new Promise((done) => {
  const check = () => (test() ? done(host.querySelectorAll("*").length) : requestAnimationFrame(check));
  check();
});
function mount(element) {
  root = createRoot(host);
  root.render(<QueryClientProvider client={createQueryClient()}>{element}</QueryClientProvider>);
}

const messages = (n) => Array.from({ length: n }, (_, i) => ({
  id: i + 1, message_id: "m" + i, sender_role: ["buyer", "seller", "system"][i % 3],
  content: "Round " + i + ": we can offer 9." + (i % 100) + " per unit for 1,000 pieces, delivery in 15 days.",
  ai_model_used: i % 2 ? "tessam-sim-1" : null, created_at: "2026-12-13T09:" + String(i % 60).padStart(2, "0") + ":00",
}));

window.__bench = {
  ready: true,
  async categories(n) {
    const board = { nodes: nodes(n), cascadeState: {}, activeConnections: [] };
    const services = {
      fetchCustomerTypes: async () => [],
      fetchNegotiationBoard: async () => board,
      fetchMyDeals: async () => deals(),
    };
    mount(<CustomerCategories {...context("categories", { services })} />);
    return until(() => host.querySelectorAll(".cat-card").length === 7);
  },
  async list() {
    host.querySelector(".cat-card[data-type='key']").click();
    return until(() => host.querySelector(".cat-list"));
  },
  async chat(n) {
    localStorage.setItem("tessam_access_token", "bench.token");
    globalThis.__TESSAM_GATEWAY_URL__ = "http://gateway.bench";
    const answers = {
      "/api/v1/negotiations/assist-buttons": { buttons: [] },
      "/api/v1/auth/me": { id: 7 },
      "/api/v1/negotiations/N-1": { id: "N-1", messages: messages(n), human_confirmation: null },
    };
    window.fetch = async (url) => new Response(JSON.stringify(answers[new URL(url).pathname] ?? {}),
      { status: 200, headers: { "content-type": "application/json" } });
    const customer = { id: "N-1", anonymousName: "****N-1", country: "", city: "", customerType: "key",
      lastMessage: "", lastMessageTime: "negotiating" };
    mount(<ChatViewer {...context("chat", { params: { customer } })} />);
    return until(() => host.querySelectorAll(".chat-bubble__text").length === n);
  },
};
`;

async function buildPage() {
  mkdirSync(root, { recursive: true });
  writeFileSync(
    join(root, "index.html"),
    '<!doctype html><html><head><meta charset="utf-8"></head><body><div id="root" style="height:800px"></div><script type="module" src="./main.jsx"></script></body></html>',
  );
  writeFileSync(join(root, "main.jsx"), PAGE);
  await build({
    root,
    base: "./",
    configFile: false,
    logLevel: "error",
    plugins: [react()],
    build: { outDir: join(root, "dist"), emptyOutDir: true, assetsInlineLimit: 0 },
  });
  return join(root, "dist");
}

function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = createServer((req, res) => {
    const p = join(dir, new URL(req.url, "http://x").pathname.replace(/^\/$/, "/index.html"));
    if (!p.startsWith(dir) || !existsSync(p) || !statSync(p).isFile()) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": types[extname(p)] ?? "application/octet-stream" });
    createReadStream(p).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

const scriptSeconds = async (cdp) =>
  (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function openPage(browser, url) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(url);
  await page.waitForFunction(() => window.__bench?.ready);
  return { page, cdp };
}

/** Script milliseconds of each step, run one after the other in one fresh page. */
async function measure(browser, url, steps) {
  const { page, cdp } = await openPage(browser, url);
  const out = [];
  for (const [call, arg] of steps) {
    const s0 = await scriptSeconds(cdp);
    const elements = await page.evaluate(([call, arg]) => window.__bench[call](arg), [call, arg]);
    const s1 = await scriptSeconds(cdp);
    out.push({ ms: (s1 - s0) * 1000, elements });
  }
  await page.close();
  return out;
}

rmSync(root, { recursive: true, force: true });
const dist = await buildPage();
const server = await serve(dist);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu"],
});
try {
  const rows = { bigCards: [], smallCards: [], bigList: [], smallList: [], bigChat: [], smallChat: [] };
  const elements = {};
  for (let i = 0; i < RUNS; i++) {
    // Alternating which goes first keeps warm-up from favouring one side.
    const order = i % 2 === 0 ? [5000, 50] : [50, 5000];
    for (const n of order) {
      const [cards, list] = await measure(browser, url, [
        ["categories", n],
        ["list", null],
      ]);
      const side = n === 5000 ? "big" : "small";
      rows[`${side}Cards`].push(cards.ms);
      rows[`${side}List`].push(list.ms);
      elements[`${side}List`] = list.elements;
    }
    for (const n of i % 2 === 0 ? [500, 5] : [5, 500]) {
      const [shown] = await measure(browser, url, [["chat", n]]);
      rows[n === 500 ? "bigChat" : "smallChat"].push(shown.ms);
      elements[n === 500 ? "bigChat" : "smallChat"] = shown.elements;
    }
  }
  const line = (what, big, small) => {
    const b = median(rows[big]);
    const s = median(rows[small]);
    console.log(`| ${what} | ${b.toFixed(1)} | ${s.toFixed(1)} | ${(b / s).toFixed(1)} |`);
  };
  console.log(`categories and conversation bench (median of ${RUNS} cold runs, script ms, 1280 x 900)`);
  console.log("| measure | large | baseline | ratio |");
  console.log("|---|---|---|---|");
  line("categories to seven cards: 5,000 negotiations (baseline: 50)", "bigCards", "smallCards");
  line(
    `list of one type: 1,000 rows, ${elements.bigList} elements (baseline: 10 rows, ${elements.smallList})`,
    "bigList",
    "smallList",
  );
  line(
    `conversation to all bubbles: 500 messages, ${elements.bigChat} elements (baseline: 5, ${elements.smallChat})`,
    "bigChat",
    "smallChat",
  );
} finally {
  await browser.close();
  server.close();
}
