// Notifications: the list with its read marks, and the unread count behind the bell.
import { getJson, postJson, query, segment } from "../../shared/gateway";

type Id = string | number;

export interface Notification {
  id: Id;
  type?: string;
  title?: string;
  content?: string;
  is_read?: boolean;
  created_at?: string;
}

export function fetchNotifications(
  page = 1,
  pageSize = 20,
): Promise<{ notifications?: Notification[]; total?: number }> {
  return getJson(`/notifications?${query({ page, page_size: pageSize })}`);
}

export function fetchUnreadCount(): Promise<{ unread?: number }> {
  return getJson<{ unread?: number }>("/notifications/unread-count");
}

export async function markNotificationRead(id: Id): Promise<void> {
  await postJson(`/notifications/${segment(id)}/read`);
}

export async function markAllNotificationsRead(): Promise<void> {
  await postJson("/notifications/read-all");
}
