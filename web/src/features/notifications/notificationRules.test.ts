import { describe, expect, it } from "vitest";
import { translate } from "../../shared/i18n";
import { badgeText, notificationKind, relativeTime } from "./notificationRules";

describe("bell badge", () => {
  it.each<[number, string | null]>([
    [0, null],
    [-1, null],
    [Number.NaN, null],
    [1, "1"],
    [99, "99"],
    [100, "99+"],
    [2500, "99+"],
  ])("%d unread reads %j", (count, text) => {
    expect(badgeText(count)).toBe(text);
  });
});

describe("relative time", () => {
  const now = new Date(2026, 11, 13, 18, 30, 0).getTime();
  const ago = (ms: number) => new Date(now - ms).toISOString();
  const t = (key: Parameters<typeof translate>[0], params?: Record<string, unknown>) =>
    `${key}${params ? JSON.stringify(params) : ""}`;

  it.each<[string, string | null | undefined, string]>([
    ["59 s ago", ago(59_000), "time_now"],
    ["in the future", ago(-3_600_000), "time_now"],
    ["60 s ago", ago(60_000), 'time_m_ago{"n":1}'],
    ["59 min 59 s ago", ago(3_599_000), 'time_m_ago{"n":59}'],
    ["61 min ago", ago(61 * 60_000), 'time_h_ago{"n":1}'],
    ["23 h 59 min ago", ago(86_340_000), 'time_h_ago{"n":23}'],
    ["25 h ago", ago(25 * 3_600_000), "2026-12-12 17:30"],
    ["on a January morning", new Date(2026, 0, 5, 7, 4).toISOString(), "2026-01-05 07:04"],
    ["unparsable", "yesterday-ish", ""],
    ["missing", undefined, ""],
    ["empty", "", ""],
  ])("%s reads %j", (_case, createdAt, expected) => {
    expect(relativeTime(createdAt, now, t)).toBe(expected);
  });
});

describe("notification kinds", () => {
  it.each<[string | undefined, string | null]>([
    ["info", "info"],
    ["success", "success"],
    ["warning", "warning"],
    ["negotiation", "negotiation"],
    ["contract", "contract"],
    ["Contract", null],
    ["system", null],
    [undefined, null],
  ])("%j is %j", (type, kind) => {
    expect(notificationKind(type)).toBe(kind);
  });
});
