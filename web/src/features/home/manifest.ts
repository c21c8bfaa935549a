import { BOTH_ROLES, type ViewManifest } from "../../shared/views";

export const homeManifest: ViewManifest<"home"> = {
  view: "home",
  labelKey: "global_network",
  illustration: "globe",
  roles: BOTH_ROLES,
  load: () => import("./HomeFrameView"),
};
