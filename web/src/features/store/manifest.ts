import type { ViewManifest } from "../../shared/views";

export const storeManifest: ViewManifest<"store"> = {
  view: "store",
  labelKey: "supplier_store",
  illustration: "inbox",
  roles: ["seller"],
  load: () => import("./SupplierStore"),
};
