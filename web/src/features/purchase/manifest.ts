import type { ViewManifest } from "../../shared/views";

export const purchaseManifest: ViewManifest<"purchase"> = {
  view: "purchase",
  labelKey: "nav_inquiry",
  illustration: "search",
  roles: ["buyer"],
  load: () => import("./PurchaseRequest"),
};
