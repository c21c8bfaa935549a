export type { MapBox, MapCollection, MapFeature, PreparedMap, RegionAnchor } from "./types";
export { loadMapData, loadChina, sameOriginAddresses, clearOnlineCache, type LoadDeps } from "./load";
export { normaliseLocal, normaliseOnline } from "./normalise";
export {
  annotateAnchors,
  boxAndSpans,
  mergeByName,
  nominalZoom,
  placeLng,
  prepareMap,
  regionAnchor,
  trimAntimeridian,
  unwrapAntimeridian,
} from "./prepare";
export { distanceInside, polygonsOf } from "./geometry";
export { chinaBoundaryAddress, outlineMirrors, CHINA_BOUNDARY_PATH } from "./config";
