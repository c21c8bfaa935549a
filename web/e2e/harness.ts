// Shared pieces for the browser tests: a static server for web/dist, the reference gateway on a
// free port with a fresh database, and Debian's chromium. Each start returns a handle that stops it.
import { spawn, type ChildProcess } from "node:child_process";
import { createReadStream, existsSync, mkdirSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, resolve, sep } from "node:path";
import { createInterface } from "node:readline";
import { chromium, type Browser } from "playwright-core";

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
  if (!existsSync(join(root, "index.html"))) throw new Error(`${root} has no index.html: build the interface first`);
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
  const binary = join(repoRoot, "build", "gateway", "tessam-gateway");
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

/** Where tests keep screenshots and other files a person may want to look at afterwards. */
export function artifactPath(name: string): string {
  mkdirSync(artifactsDir, { recursive: true });
  return join(artifactsDir, name);
}
