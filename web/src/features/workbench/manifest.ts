import type { ViewManifest } from "../../shared/views";

export const workbenchManifest: ViewManifest<"workbench"> = {
  view: "workbench",
  labelKey: "nav_workbench",
  illustration: "inbox",
  roles: ["seller"],
  load: () => import("./SellerWorkbench"),
};
