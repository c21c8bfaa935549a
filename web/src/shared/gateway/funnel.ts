// Usage funnel: a few events under the anonymous visitor id. Reporting must never disturb the
// user, so every failure stops here as one console warning.
import { anonymousId } from "./identity";
import { postJson } from "./request";
import { storedAccessToken } from "./session";

const FUNNEL_TIMEOUT_MS = 5_000;

export type FunnelEventName = "app_open" | "register" | "input_requirement";

function uiLocale(): string {
  try {
    return globalThis.navigator?.language || "zh";
  } catch {
    return "zh";
  }
}

// skipAuth keeps a 401 from ending the session; the bearer header still ties the event to the
// account when there is one.
function bearer(token: string | null): Record<string, string> {
  return token ? { Authorization: `Bearer ${token}` } : {};
}

export async function reportFunnelEvent(
  eventType: FunnelEventName,
  data?: Record<string, unknown>,
): Promise<void> {
  try {
    const body = {
      session_id: anonymousId(),
      event_type: eventType,
      locale: uiLocale(),
      event_data: data ?? null,
    };
    await postJson("/funnel/event", body, {
      skipAuth: true,
      headers: bearer(storedAccessToken()),
      timeoutMs: FUNNEL_TIMEOUT_MS,
    });
  } catch (error) {
    console.warn("[funnel] event report failed:", error);
  }
}

/** Ties the anonymous id to the account just made; without a token there is nothing to tie. */
export async function linkFunnelSession(): Promise<void> {
  try {
    const sessionId = anonymousId();
    const token = storedAccessToken();
    if (!token) return;
    await postJson(
      "/funnel/register",
      { session_id: sessionId },
      { skipAuth: true, headers: bearer(token), timeoutMs: FUNNEL_TIMEOUT_MS },
    );
  } catch (error) {
    console.warn("[funnel] register link failed:", error);
  }
}

export const REQUIREMENT_QUERY_LIMIT = 200;

/**
 * "input_requirement" for a guest's request sentence, cut to its first 200 characters. Counted in
 * code points so an emoji at the cut is never split into half a pair.
 */
export function reportInputRequirement(sentence: string): Promise<void> {
  const query = Array.from(sentence).slice(0, REQUIREMENT_QUERY_LIMIT).join("");
  return reportFunnelEvent("input_requirement", { query });
}

let appOpenReported = false;

/** "app_open" once per loaded interface, however often the frame is drawn. */
export function reportAppOpen(): void {
  if (appOpenReported) return;
  appOpenReported = true;
  void reportFunnelEvent("app_open");
}
