// The notifications' rules apart from React: the bell's badge, how long ago something happened,
// and each type's icon and style.
import type { Translate } from "../../shared/i18n";

/** The badge text, or null when there is nothing unread to show. */
export function badgeText(count: number): string | null {
  if (!(count > 0)) return null;
  return count > 99 ? "99+" : String(Math.floor(count));
}

const MINUTE = 60_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;

const pad = (n: number) => String(n).padStart(2, "0");

/** "just now", minutes or hours ago, and past a day the local date and time. */
export function relativeTime(createdAt: string | null | undefined, now: number, t: Translate): string {
  if (!createdAt) return "";
  const at = Date.parse(createdAt);
  if (Number.isNaN(at)) return "";
  const ago = now - at;
  if (ago < MINUTE) return t("time_now");
  if (ago < HOUR) return t("time_m_ago", { n: Math.floor(ago / MINUTE) });
  if (ago < DAY) return t("time_h_ago", { n: Math.floor(ago / HOUR) });
  const d = new Date(at);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

export type NotificationKind = "info" | "success" | "warning" | "negotiation" | "contract";

const KINDS: readonly NotificationKind[] = ["info", "success", "warning", "negotiation", "contract"];

/** The known type of a notification, or null for one the interface has no icon for. */
export function notificationKind(type: string | null | undefined): NotificationKind | null {
  return KINDS.find((kind) => kind === type) ?? null;
}
