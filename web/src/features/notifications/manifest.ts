import type { ViewManifest } from "../../shared/views";

export const notificationsManifest: ViewManifest<"notifications"> = {
  view: "notifications",
  labelKey: "notifications_title",
  illustration: "inbox",
  roles: ["buyer", "seller"],
  load: () => import("./NotificationsView"),
};
