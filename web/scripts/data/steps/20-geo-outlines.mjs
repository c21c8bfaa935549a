// Country outline files (public/geojson/<ISO2>.geo.json).
import { join } from "node:path";
import { buildOutlines, geoSources } from "../../geo/build.mjs";
import { generatorFiles, isFresh, stampPath, writeStamp } from "../../geo/freshness.mjs";

export default async function ({ webRoot, force }) {
  const stamp = stampPath(webRoot, "outlines");
  const outputs = [join(webRoot, "public", "geojson", "US.geo.json")];
  if (!force && isFresh(stamp, [...geoSources(webRoot), ...generatorFiles()], outputs)) return;
  buildOutlines(webRoot);
  writeStamp(stamp);
}
