// @vitest-environment node
// The transport against a real HTTP server on loopback: what actually goes over the wire, and
// that a time-out really closes the connection.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

type Handler = (req: IncomingMessage, body: string, res: ServerResponse) => void;

let server: Server;
let address: string;
let handler: Handler;
const closedRequests: string[] = [];
let transport: typeof import("./transport");

function memoryStorage(): Storage {
  const values = new Map<string, string>();
  return {
    get length() {
      return values.size;
    },
    clear: () => values.clear(),
    getItem: (k) => values.get(k) ?? null,
    key: (i) => [...values.keys()][i] ?? null,
    removeItem: (k) => void values.delete(k),
    setItem: (k, v) => void values.set(k, String(v)),
  };
}

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk: Buffer) => (body += chunk.toString()));
    req.on("end", () => handler(req, body, res));
    res.on("close", () => {
      if (!res.writableFinished) closedRequests.push(req.url ?? "");
    });
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  address = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  vi.stubGlobal("__TESSAM_GATEWAY_URL__", address);
  vi.stubGlobal("localStorage", memoryStorage());
  vi.resetModules();
  transport = await import("./transport");
  const { setLanguage } = await import("../i18n");
  await setLanguage("en");
});

afterAll(async () => {
  vi.unstubAllGlobals();
  server.closeAllConnections();
  await new Promise<void>((ok) => server.close(() => ok()));
});

beforeEach(() => localStorage.clear());

describe("gatewayRequest over HTTP", () => {
  it("resolved the base address from the global", () => {
    expect(transport.gatewayAddress("/x")).toBe(`${address}/api/v1/x`);
  });

  it("sends the prefix, the headers, the token and the body", async () => {
    localStorage.setItem("tessam_access_token", "jwt-http");
    let seen: { url?: string; method?: string; auth?: string; type?: string; body?: string } = {};
    handler = (req, body, res) => {
      seen = {
        url: req.url,
        method: req.method,
        auth: req.headers.authorization,
        type: req.headers["content-type"],
        body,
      };
      res.writeHead(200, { "Content-Type": "application/json; charset=utf-8" }).end('{"ok":true}');
    };
    const answer = await transport.gatewayRequest("/auth/x?y=1", { method: "POST", body: '{"a":1}' });
    expect(answer).toEqual({ ok: true });
    expect(seen).toEqual({
      url: "/api/v1/auth/x?y=1",
      method: "POST",
      auth: "Bearer jwt-http",
      type: "application/json",
      body: '{"a":1}',
    });
  });

  it.each([
    {
      status: 404,
      type: "application/json",
      body: '{"detail":"Store not found"}',
      text: "Gateway 404: Store not found",
    },
    { status: 500, type: "text/plain", body: "Internal", text: "Gateway 500: Internal" },
    { status: 503, type: "text/plain", body: "", text: "Gateway 503: " },
  ])("fails a $status with its detail", async ({ status, type, body, text }) => {
    handler = (_req, _body, res) => res.writeHead(status, { "Content-Type": type }).end(body);
    await expect(transport.gatewayRequest("/stores/me")).rejects.toThrow(new RegExp(`^${text}$`));
  });

  it("returns nothing for 204 and text for other content types", async () => {
    handler = (req, _body, res) => {
      if (req.url?.endsWith("/empty")) res.writeHead(204).end();
      else res.writeHead(200, { "Content-Type": "text/csv" }).end("a,b");
    };
    await expect(transport.gatewayRequest("/empty")).resolves.toBeUndefined();
    await expect(transport.gatewayRequest("/csv")).resolves.toBe("a,b");
  });

  it("ends the session on a 401", async () => {
    localStorage.setItem("tessam_access_token", "jwt-old");
    localStorage.setItem("tessam_login_email", "u@x.co");
    handler = (_req, _body, res) => res.writeHead(401).end('{"detail":"expired"}');
    await expect(transport.gatewayRequest("/auth/me")).rejects.toThrow(
      "Session expired, please sign in again",
    );
    expect(localStorage.getItem("tessam_access_token")).toBeNull();
    expect(localStorage.getItem("tessam_login_email")).toBeNull();
  });

  it("aborts a request that runs too long and closes its connection", async () => {
    handler = () => {
      /* never answers */
    };
    const error = await transport
      .gatewayRequest("/hang", { timeoutMs: 150 })
      .catch((e: unknown) => e as Error);
    expect((error as Error).name).toBe("TimeoutError");
    await vi.waitFor(() => expect(closedRequests).toContain("/api/v1/hang"));
  });

  it("passes a refused connection on as the platform's error", async () => {
    const error = await transport
      .gatewayRequest("http://127.0.0.1:1/nothing")
      .catch((e: unknown) => e as Error);
    expect(error).toBeInstanceOf(TypeError);
  });
});
