import { BOTH_ROLES, type ViewManifest } from "../../shared/views";

export const countryMapManifest: ViewManifest<"country-map"> = {
  view: "country-map",
  labelKey: "global_network",
  illustration: "globe",
  roles: BOTH_ROLES,
  requires: ["country"],
  load: () => import("./CountryMapView"),
};
