// Small helpers for endpoint functions, shared so every feature builds its requests the same way.
import { readStored } from "../platform/storage";
import { LANG_KEY } from "./keys";
import { gatewayRequest, type GatewayRequestOptions } from "./transport";

/**
 * A path segment made safe: ids come from answers and user input, and a "/" or "?" inside one
 * must not steer an authorised request to another endpoint.
 */
export function segment(value: string | number): string {
  return encodeURIComponent(String(value));
}

export function query(values: Record<string, string | number | undefined>): string {
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(values))
    if (value !== undefined) params.set(name, String(value));
  return params.toString();
}

export function getJson<T>(path: string, options: GatewayRequestOptions = {}): Promise<T> {
  return gatewayRequest<T>(path, { ...options, method: "GET" });
}

/** POST with a JSON body, or with no body at all when `body` is undefined. */
export function postJson<T>(path: string, body?: unknown, options: GatewayRequestOptions = {}): Promise<T> {
  return gatewayRequest<T>(path, {
    ...options,
    method: "POST",
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
}

export function putJson<T>(path: string, body: unknown, options: GatewayRequestOptions = {}): Promise<T> {
  return gatewayRequest<T>(path, { ...options, method: "PUT", body: JSON.stringify(body) });
}

/** Reports are written in Chinese or English only; the stored choice, not the live one, decides. */
export function reportLanguage(): "zh" | "en" {
  return (readStored(LANG_KEY) ?? "").startsWith("zh") ? "zh" : "en";
}
