import type { ViewManifest } from "../../shared/views";

export const settingsManifest: ViewManifest<"settings"> = {
  view: "settings",
  labelKey: "settings",
  illustration: "lock",
  roles: ["buyer", "seller"],
  load: () => import("./Settings"),
};
