// Shared pieces for the browser tests: a static server for web/dist, the reference gateway on a
// free port with a fresh database, and Debian's chromium. Each start returns a handle that stops it.
// `setUpInterfaceAndGateway` puts the three together for a test file, with fresh browser profiles.
import { spawn, type ChildProcess } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, resolve, sep } from "node:path";
import { createInterface } from "node:readline";
import react from "@vitejs/plugin-react";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { build, type UserConfig } from "vite";
import { afterAll, afterEach, beforeAll } from "vitest";

export const webRoot = resolve(import.meta.dirname, "..");
export const repoRoot = resolve(webRoot, "..");
export const distDir = join(webRoot, "dist");
export const artifactsDir = join(repoRoot, "artifacts");

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webp": "image/webp",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".webmanifest": "application/manifest+json",
};

export interface Running {
  url: string;
  stop(): Promise<void>;
}

/** Serves a folder (web/dist by default) on 127.0.0.1 with a free port; "/" is index.html. */
export async function serveStatic(root = distDir): Promise<Running> {
  if (!existsSync(join(root, "index.html")))
    throw new Error(`${root} has no index.html: build the interface first`);
  const server: Server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    stop: () => new Promise<void>((ok) => server.close(() => ok())),
  };
}

/** Starts the reference gateway on a free port with an in-memory database. */
export async function startGateway(extraArgs: string[] = []): Promise<Running> {
  // TESSAM_E2E_GATEWAY lets a gateway built in another folder be tested against the interface.
  const binary = process.env.TESSAM_E2E_GATEWAY ?? join(repoRoot, "build", "gateway", "tessam-gateway");
  if (!existsSync(binary)) throw new Error(`${binary} is missing: run make build-gateway`);
  const child: ChildProcess = spawn(binary, ["--port", "0", "--db", ":memory:", ...extraArgs], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise<string>((ok, fail) => {
    const lines = createInterface({ input: child.stdout! });
    lines.on("line", (line) => {
      const m = /listening on (http:\/\/\S+)/.exec(line);
      if (m) ok(m[1]);
    });
    child.once("exit", (code) => fail(new Error(`gateway exited with ${code} before listening`)));
  });
  return {
    url,
    stop: () =>
      new Promise<void>((ok) => {
        if (child.exitCode !== null) return ok();
        child.once("exit", () => ok());
        child.kill("SIGTERM");
      }),
  };
}

/** Debian's chromium, headless, with the flags this closed network needs. */
export async function launchBrowser(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}

export interface TestPageOptions {
  /** A folder name under node_modules/.tmp, rebuilt from scratch. */
  name: string;
  /** The page's module: JSX that mounts what the test drives into #root. */
  entry: string;
  publicDir?: string;
  define?: UserConfig["define"];
}

/** Builds a small page that mounts one piece of the interface alone; returns its output folder. */
export async function buildTestPage({ name, entry, publicDir, define }: TestPageOptions): Promise<string> {
  const root = join(webRoot, "node_modules", ".tmp", name);
  const outDir = join(root, "dist");
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  writeFileSync(
    join(root, "index.html"),
    '<!doctype html><html><head><meta charset="utf-8"><style>html,body{margin:0;overflow:hidden;background:#000}</style></head><body><div id="root"></div><script type="module" src="./main.jsx"></script></body></html>',
  );
  writeFileSync(join(root, "main.jsx"), entry);
  await build({
    root,
    base: "./",
    configFile: false,
    logLevel: "warn",
    publicDir: publicDir ?? false,
    plugins: [react()],
    define,
    build: { outDir, emptyOutDir: true, assetsInlineLimit: 0, chunkSizeWarningLimit: 4096 },
  });
  return outDir;
}

/** Share of the pixels of the canvas under `selector`, in a box of CSS pixels, that are lit. */
export function litShare(page: Page, selector: string, box: { x: number; y: number; w: number; h: number }) {
  return page.evaluate(
    ({ selector, b }) =>
      new Promise<number>((resolve) => {
        // Read a WebGL buffer in the frame it was drawn, before the browser clears it.
        requestAnimationFrame(() => {
          const source = document.querySelector(selector) as HTMLCanvasElement | null;
          if (!source || source.width === 0) return resolve(0);
          const copy = document.createElement("canvas");
          copy.width = source.width;
          copy.height = source.height;
          const ctx = copy.getContext("2d")!;
          ctx.drawImage(source, 0, 0);
          const s = source.width / source.clientWidth;
          const data = ctx.getImageData(b.x * s, b.y * s, b.w * s, b.h * s).data;
          let lit = 0;
          for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 60) lit += 1;
          resolve(lit / (data.length / 4));
        });
      }),
    { selector, b: box },
  );
}

/** Where tests keep screenshots and other files a person may want to look at afterwards. */
export function artifactPath(name: string): string {
  mkdirSync(artifactsDir, { recursive: true });
  return join(artifactsDir, name);
}

/** How a fresh browser profile starts. Every profile is past the first-run language picker. */
export interface ProfileOptions {
  /** The browser's locale; "en-US" unless given. */
  locale?: string;
  /** Playwright's default viewport unless given. */
  viewport?: { width: number; height: number };
  /** The interface language already chosen in storage; none lets the interface detect it. */
  lang?: string;
  /** A signed-in session: the token and role as the interface stores them. */
  token?: string;
  role?: string;
  /** Seed storage on the first page load only, so a reload keeps what the user changed since. */
  seedOnce?: boolean;
  /** Reduced motion keeps animated views (the globe) still for pointing and pixel checks. */
  reducedMotion?: boolean;
  /** What follows the site's "/", such as "?ref=partner-01". */
  path?: string;
  /** Runs on the new page before it loads, to listen from the first request on. */
  beforeOpen?: (page: Page) => void;
}

export interface Profile {
  page: Page;
  pageErrors: string[];
  consoleLines: string[];
}

export interface InterfaceAndGateway {
  /** The built interface's address. */
  readonly siteUrl: string;
  /** The reference gateway's address; it accepts the interface's origin. */
  readonly gatewayUrl: string;
  /** Opens the interface in a fresh profile pointed at the test gateway; closed after the test. */
  openProfile(options?: ProfileOptions): Promise<Profile>;
  /** Registers an account on the test gateway and answers its access token. */
  signUp(account: Record<string, string>): Promise<string>;
}

interface Seed {
  lang?: string;
  token?: string;
  role?: string;
  once: boolean;
}

export interface SetUpOptions {
  /** More command-line options for the gateway, such as "--test-clock". */
  gatewayArgs?: string[];
}

/**
 * For one test file: the built interface (TESSAM_E2E_DIST, else web/dist), the reference gateway
 * allowing its origin, and chromium, started before the file's tests and stopped after them.
 */
export function setUpInterfaceAndGateway(options: SetUpOptions = {}): InterfaceAndGateway {
  let site: Running | undefined;
  let gateway: Running | undefined;
  let browser: Browser | undefined;
  const contexts: BrowserContext[] = [];

  beforeAll(async () => {
    // TESSAM_E2E_DIST lets a build made elsewhere be tested without replacing the shared web/dist.
    site = await serveStatic(process.env.TESSAM_E2E_DIST ?? distDir);
    gateway = await startGateway(["--cors-origins", site.url, ...(options.gatewayArgs ?? [])]);
    browser = await launchBrowser();
  });

  afterEach(async () => {
    await Promise.all(contexts.splice(0).map((context) => context.close()));
  });

  afterAll(async () => {
    await browser?.close();
    await gateway?.stop();
    await site?.stop();
  });

  const running = <T>(value: T | undefined, what: string): T => {
    if (value === undefined) throw new Error(`${what} is not running: use it inside a test`);
    return value;
  };
  const siteUrl = () => running(site, "the interface's server").url;
  const gatewayUrl = () => running(gateway, "the gateway").url;

  async function openProfile(options: ProfileOptions = {}): Promise<Profile> {
    const context = await running(browser, "the browser").newContext({
      locale: options.locale ?? "en-US",
      ...(options.viewport ? { viewport: options.viewport } : {}),
    });
    contexts.push(context);
    const seed: Seed = {
      lang: options.lang,
      token: options.token,
      role: options.role,
      once: options.seedOnce ?? false,
    };
    await context.addInitScript(
      ({ gatewayUrl, seed }) => {
        (globalThis as unknown as { __TESSAM_GATEWAY_URL__: string }).__TESSAM_GATEWAY_URL__ = gatewayUrl;
        if (seed.once && sessionStorage.getItem("e2e-seeded")) return;
        localStorage.setItem("tessam_lang_confirmed", "true");
        if (seed.lang) localStorage.setItem("tessam_lang", seed.lang);
        if (seed.token) localStorage.setItem("tessam_access_token", seed.token);
        if (seed.role) localStorage.setItem("tessam_user_role", seed.role);
        if (seed.once) sessionStorage.setItem("e2e-seeded", "1");
      },
      { gatewayUrl: gatewayUrl(), seed },
    );
    const page = await context.newPage();
    if (options.reducedMotion) await page.emulateMedia({ reducedMotion: "reduce" });
    const pageErrors: string[] = [];
    const consoleLines: string[] = [];
    page.on("pageerror", (e) => pageErrors.push(e.message));
    page.on("console", (m) => consoleLines.push(m.text()));
    options.beforeOpen?.(page);
    await page.goto(`${siteUrl()}/${options.path ?? ""}`);
    return { page, pageErrors, consoleLines };
  }

  async function signUp(account: Record<string, string>): Promise<string> {
    const answer = await fetch(`${gatewayUrl()}/api/v1/auth/register`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(account),
    });
    if (answer.status !== 200)
      throw new Error(`registration answered ${answer.status}: ${await answer.text()}`);
    return ((await answer.json()) as { access_token: string }).access_token;
  }

  return {
    get siteUrl() {
      return siteUrl();
    },
    get gatewayUrl() {
      return gatewayUrl();
    },
    openProfile,
    signUp,
  };
}

/** One JSON call to the reference gateway at `base`; answers the parsed body, throws on a failure. */
export async function callGateway<T>(
  base: string,
  method: string,
  path: string,
  token: string | null,
  body?: unknown,
): Promise<T> {
  const answer = await fetch(`${base}${path}`, {
    method,
    headers: {
      "Content-Type": "application/json",
      ...(token ? { Authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${text}`);
  return (text ? JSON.parse(text) : null) as T;
}
