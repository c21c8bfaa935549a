import { BOTH_ROLES, type ViewManifest } from "../../../shared/views";

export const categoriesManifest: ViewManifest<"categories"> = {
  view: "categories",
  labelKey: "nav_customers",
  illustration: "inbox",
  roles: BOTH_ROLES,
  load: () => import("./CustomerCategories"),
};
