import { describeEndpointCases, type EndpointCase } from "../../shared/gateway/endpointCases";
import {
  fetchNotifications,
  fetchUnreadCount,
  markAllNotificationsRead,
  markNotificationRead,
} from "./queries";

const rows: EndpointCase[] = [
  {
    name: "fetchNotifications defaults",
    call: () => fetchNotifications(),
    method: "GET",
    path: "/notifications?page=1&page_size=20",
  },
  {
    name: "fetchNotifications page 3",
    call: () => fetchNotifications(3, 50),
    method: "GET",
    path: "/notifications?page=3&page_size=50",
  },
  { name: "fetchUnreadCount", call: fetchUnreadCount, method: "GET", path: "/notifications/unread-count" },
  {
    name: "markNotificationRead",
    call: () => markNotificationRead(11),
    method: "POST",
    path: "/notifications/11/read",
  },
  {
    name: "markAllNotificationsRead",
    call: markAllNotificationsRead,
    method: "POST",
    path: "/notifications/read-all",
  },
];

describeEndpointCases(rows);
