// A stand-in for the platform's fetch in unit tests: records each request and answers from a
// description, so a table of cases can say what the gateway sent and what the caller got.
import { vi } from "vitest";

export interface FakeReply {
  status?: number;
  body?: string | null;
  contentType?: string | null;
  /** The answer's body stream fails when read. */
  unreadable?: boolean;
}

export interface SeenRequest {
  url: string;
  method: string;
  headers: Headers;
  body: string | undefined;
  signal: AbortSignal | undefined;
}

export type Responder = (request: SeenRequest) => FakeReply | Promise<FakeReply>;

export function makeResponse(reply: FakeReply): Response {
  const status = reply.status ?? 200;
  const headers = new Headers();
  if (reply.contentType) headers.set("content-type", reply.contentType);
  if (reply.unreadable) {
    const broken = new ReadableStream({
      start(controller) {
        controller.error(new Error("connection reset"));
      },
    });
    return new Response(broken, { status, headers });
  }
  return new Response(status === 204 ? null : (reply.body ?? ""), { status, headers });
}

/** Replaces the global fetch; the returned list fills as requests arrive. */
export function installFakeFetch(answer: FakeReply | Responder): SeenRequest[] {
  const seen: SeenRequest[] = [];
  const respond: Responder = typeof answer === "function" ? answer : () => answer;
  vi.stubGlobal(
    "fetch",
    vi.fn(async (input: string, init: RequestInit = {}) => {
      const request: SeenRequest = {
        url: String(input),
        method: init.method ?? "GET",
        headers: new Headers(init.headers),
        body: typeof init.body === "string" ? init.body : undefined,
        signal: init.signal ?? undefined,
      };
      seen.push(request);
      return makeResponse(await respond(request));
    }),
  );
  return seen;
}

/** A fetch that never answers and fails, like the platform's, when its signal fires. */
export function installHangingFetch(): SeenRequest[] {
  const seen: SeenRequest[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(
      (input: string, init: RequestInit = {}) =>
        new Promise<Response>((_, reject) => {
          const signal = init.signal ?? undefined;
          seen.push({
            url: String(input),
            method: init.method ?? "GET",
            headers: new Headers(init.headers),
            body: undefined,
            signal,
          });
          signal?.addEventListener("abort", () => reject(signal.reason));
        }),
    ),
  );
  return seen;
}
