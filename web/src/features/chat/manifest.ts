import { BOTH_ROLES, type ViewManifest } from "../../shared/views";

export const chatManifest: ViewManifest<"chat"> = {
  view: "chat",
  labelKey: "chat_empty_title",
  illustration: "chat",
  roles: BOTH_ROLES,
  load: () => import("./ChatViewer"),
};
