/// <reference types="node" />
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import {
  debugLog,
  insideDesktopHost,
  invokeHost,
  onHostEvent,
  openExternal,
  readStartupControl,
  type HostBridge,
} from "./bridge";

function installHost(overrides: Partial<HostBridge> = {}): HostBridge {
  const bridge: HostBridge = { invoke: vi.fn(async () => null), ...overrides };
  window.__TESSAM_HOST__ = bridge;
  return bridge;
}

afterEach(() => {
  delete window.__TESSAM_HOST__;
});

describe("insideDesktopHost and invokeHost", () => {
  it("is false in a browser and invokeHost rejects there", async () => {
    expect(insideDesktopHost()).toBe(false);
    await expect(invokeHost("debug_log", {})).rejects.toThrow("not inside the desktop host");
  });

  it("is true with the bridge object and forwards the call", async () => {
    const invoke = vi.fn(async (cmd: string, args: object) => ({ cmd, args }));
    installHost({ invoke });
    expect(insideDesktopHost()).toBe(true);
    await expect(invokeHost("read_geojson", { iso2: "DE" })).resolves.toEqual({
      cmd: "read_geojson",
      args: { iso2: "DE" },
    });
  });

  it("passes the host's refusal on", async () => {
    installHost({ invoke: async () => Promise.reject(new Error("command refused")) });
    await expect(invokeHost("nope", {})).rejects.toThrow("command refused");
  });
});

describe("onHostEvent", () => {
  it("hands each event of its name to the handler until unsubscribed", () => {
    const handlers = new Map<string, Set<(payload: unknown) => void>>();
    installHost({
      listen: (name, handler) => {
        const set = handlers.get(name) ?? new Set();
        set.add(handler);
        handlers.set(name, set);
        return () => set.delete(handler);
      },
    });
    const emit = (name: string, payload: unknown) => handlers.get(name)?.forEach((h) => h(payload));
    const seen: unknown[] = [];
    const stop = onHostEvent("update-progress", (p) => seen.push(p));
    emit("update-progress", { done: 1 });
    emit("other", { done: 9 });
    emit("update-progress", { done: 2 });
    stop();
    emit("update-progress", { done: 3 });
    expect(seen).toEqual([{ done: 1 }, { done: 2 }]);
  });

  it("is a harmless subscription in a browser and with a host that sends no events", () => {
    expect(() => onHostEvent("x", () => {})()).not.toThrow();
    installHost();
    expect(() => onHostEvent("x", () => {})()).not.toThrow();
  });
});

describe("openExternal", () => {
  const cases: { name: string; host: Partial<HostBridge> | null; opener: boolean }[] = [
    { name: "browser: new browsing context", host: null, opener: true },
    {
      name: "host opener succeeds: no new context",
      host: { openAddress: async () => undefined },
      opener: false,
    },
    {
      name: "host opener fails: falls back",
      host: { openAddress: () => Promise.reject(new Error("x")) },
      opener: true,
    },
    { name: "host without opener: falls back", host: {}, opener: true },
  ];
  it.each(cases)("$name", async ({ host, opener }) => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    if (host) installHost(host);
    await openExternal("https://example.test/terms");
    if (opener) expect(open).toHaveBeenCalledWith("https://example.test/terms", "_blank", "noopener");
    else expect(open).not.toHaveBeenCalled();
  });
});

describe("debugLog", () => {
  it("writes to the console in a browser", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    await debugLog("map: 3 regions");
    expect(debug).toHaveBeenCalledWith("map: 3 regions");
  });

  it("calls debug_log inside the host and leaves the console alone", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    const { invoke } = installHost();
    await debugLog("map: 3 regions");
    expect(invoke).toHaveBeenCalledWith("debug_log", { message: "map: 3 regions" });
    expect(debug).not.toHaveBeenCalled();
  });

  it("falls back to the console when the host fails, and never throws", async () => {
    const debug = vi.spyOn(console, "debug").mockImplementation(() => {});
    installHost({ invoke: () => Promise.reject(new Error("disk full")) });
    await expect(debugLog("x")).resolves.toBeUndefined();
    expect(debug).toHaveBeenCalledWith("x");
  });
});

// A loopback stand-in that answers like the control server: the token is required, the
// view is plain text, the country JSON (404 "{}" when none is set).
describe("readStartupControl over a real socket", () => {
  const token = "0123456789abcdef";
  let server: Server;
  let base = "";
  let view = "home";
  let country: { name: string; iso2: string } | null = null;
  const seen: string[] = [];

  beforeAll(async () => {
    server = createServer((req, res) => {
      const url = new URL(req.url ?? "/", "http://x");
      seen.push(`${req.method} ${url.pathname} ${url.searchParams.get("token") ?? "-"}`);
      if (url.searchParams.get("token") !== token && req.headers["x-tessam-token"] !== token) {
        res.writeHead(403, { "Content-Type": "text/plain" }).end();
        return;
      }
      if (url.pathname === "/tessam-view") res.writeHead(200, { "Content-Type": "text/plain" }).end(view);
      else if (url.pathname === "/tessam-country" && country)
        res.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(country));
      else res.writeHead(404, { "Content-Type": "application/json" }).end("{}");
    });
    await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });

  afterAll(() => new Promise<void>((ok) => server.close(() => ok())));

  // Points the fixed control address at the stand-in's free port.
  const redirected: typeof fetch = (input, init) =>
    fetch(String(input).replace("http://127.0.0.1:1738", base), init);

  it("is not attempted in a browser", () => {
    expect(readStartupControl(redirected)).toBeNull();
  });

  it("presents the host's token and reads both answers", async () => {
    view = "  purchase\n";
    country = { name: "Germany", iso2: "DE" };
    seen.length = 0;
    const invoke = vi.fn(async (cmd: string) => (cmd === "get_control_token" ? token : null));
    installHost({ invoke });
    const answers = readStartupControl(redirected)!;
    await expect(answers.view).resolves.toBe("purchase");
    await expect(answers.country).resolves.toEqual({ name: "Germany", iso2: "DE" });
    expect(invoke).toHaveBeenCalledWith("get_control_token", {});
    expect(seen.sort()).toEqual([`GET /tessam-country ${token}`, `GET /tessam-view ${token}`]);
  });

  it("reads the empty-country answer as an object without a name", async () => {
    country = null;
    installHost({ invoke: async () => token });
    await expect(readStartupControl(redirected)!.country).resolves.toEqual({});
  });

  const failures: { name: string; invoke: HostBridge["invoke"]; fetchFn?: typeof fetch }[] = [
    { name: "the host refuses the token", invoke: () => Promise.reject(new Error("refused")) },
    { name: "the token is not text", invoke: async () => 42 },
    { name: "a wrong token is refused by the server", invoke: async () => "ffffffffffffffff" },
    {
      name: "no server listens",
      invoke: async () => token,
      fetchFn: (input, init) => fetch(String(input).replace("127.0.0.1:1738", "127.0.0.1:1"), init),
    },
  ];
  it.each(failures)("yields nothing when $name", async ({ invoke, fetchFn }) => {
    view = "settings";
    installHost({ invoke });
    const answers = readStartupControl(fetchFn ?? redirected)!;
    const v = await answers.view;
    const c = await answers.country;
    expect(v === null || v === "").toBe(true);
    expect(c === null || (typeof c === "object" && !("name" in c))).toBe(true);
  });
});
