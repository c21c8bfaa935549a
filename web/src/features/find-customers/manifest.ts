import type { ViewManifest } from "../../shared/views";

export const findCustomersManifest: ViewManifest<"find-customers"> = {
  view: "find-customers",
  labelKey: "nav_find_customers",
  illustration: "search",
  roles: ["seller"],
  load: () => import("./FindCustomers"),
};
