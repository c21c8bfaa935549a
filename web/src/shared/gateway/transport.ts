// The one function through which every gateway call passes. Endpoint functions build paths and
// bodies; this adds the address, headers and token, bounds the wait, and turns failures into
// errors whose message a view can show as it is.
import { readStored, removeStored } from "../platform/storage";
import { translate } from "../i18n";
import { API_PREFIX, DEFAULT_TIMEOUT_MS, gatewayBaseAddress } from "./config";
import { failureDetail } from "./failureDetail";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY } from "./keys";

export interface GatewayRequestOptions extends RequestInit {
  /** The request is aborted when it runs longer (default 30 000 ms). */
  timeoutMs?: number;
  /** No stored token is attached, and a 401 is an ordinary failure that keeps the session. */
  skipAuth?: boolean;
}

/** A failed gateway call; `message` is the text views show. */
export class GatewayError extends Error {
  readonly status: number;
  readonly detail: string;
  /** The call needs an account and none was signed in: the answer is the sign-in dialog. */
  readonly signInRequired: boolean;
  constructor(message: string, status: number, detail: string, signInRequired = false) {
    super(message);
    this.name = "GatewayError";
    this.status = status;
    this.detail = detail;
    this.signInRequired = signInRequired;
  }
}

/** Whether a failure means "sign in first" rather than something to show as text. */
export function needsSignIn(failure: unknown): boolean {
  return failure instanceof GatewayError && failure.signInRequired;
}

export function gatewayAddress(path: string): string {
  return path.startsWith("http") ? path : gatewayBaseAddress + API_PREFIX + path;
}

function requestHeaders(callerHeaders: HeadersInit | undefined, token: string | null): Headers {
  const headers = new Headers({ "Content-Type": "application/json" });
  new Headers(callerHeaders).forEach((value, name) => headers.set(name, value));
  if (token) headers.set("Authorization", `Bearer ${token}`);
  return headers;
}

/** Aborts after `ms`, and also when the caller's own signal fires. */
function deadline(ms: number, callerSignal: AbortSignal | null | undefined) {
  const controller = new AbortController();
  const timer = setTimeout(
    () => controller.abort(new DOMException("The operation timed out.", "TimeoutError")),
    ms,
  );
  const forward = () => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) forward();
  else callerSignal?.addEventListener("abort", forward, { once: true });
  return {
    signal: controller.signal,
    done() {
      clearTimeout(timer);
      callerSignal?.removeEventListener("abort", forward);
    },
  };
}

async function failureText(response: Response): Promise<string> {
  try {
    return await response.text();
  } catch {
    return "Unknown error";
  }
}

/**
 * Sends one request to the gateway. Resolves with the parsed JSON (JSON content type), the body
 * text (any other content type) or undefined (204); rejects with a `GatewayError` for failure
 * statuses and with the platform's own error for time-outs, network failures and bad JSON.
 */
export async function gatewayRequest<T = unknown>(
  path: string,
  options: GatewayRequestOptions = {},
): Promise<T> {
  const { timeoutMs = DEFAULT_TIMEOUT_MS, skipAuth = false, headers, signal, ...init } = options;
  const bound = deadline(timeoutMs, signal);
  const token = skipAuth ? null : readStored(ACCESS_TOKEN_KEY);
  try {
    const response = await fetch(gatewayAddress(path), {
      ...init,
      headers: requestHeaders(headers, token),
      signal: bound.signal,
    });
    if (response.status === 401 && !skipAuth) {
      if (!token) {
        // Nobody was signed in, so no session expired: the caller offers the sign-in dialog.
        const detail = failureDetail(await failureText(response));
        throw new GatewayError(`Gateway 401: ${detail}`, 401, detail, true);
      }
      // The token is spent; a retry could only fail the same way.
      removeStored(ACCESS_TOKEN_KEY);
      removeStored(LOGIN_EMAIL_KEY);
      throw new GatewayError(translate("gateway_auth_expired"), 401, "");
    }
    if (response.status < 200 || response.status > 299) {
      const detail = failureDetail(await failureText(response));
      throw new GatewayError(`Gateway ${response.status}: ${detail}`, response.status, detail);
    }
    if (response.status === 204) return undefined as T;
    if ((response.headers.get("content-type") ?? "").toLowerCase().includes("application/json")) {
      return (await response.json()) as T;
    }
    return (await response.text()) as T;
  } finally {
    bound.done();
  }
}
