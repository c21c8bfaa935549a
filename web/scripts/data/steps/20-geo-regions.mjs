// Region files, region-name files, the China boundary file and the built-in region name tables.
import { join } from "node:path";
import { buildRegions, geoSources } from "../../geo/build.mjs";
import { generatorFiles, isFresh, stampPath, writeStamp } from "../../geo/freshness.mjs";

export default async function ({ webRoot, force }) {
  const stamp = stampPath(webRoot, "regions");
  const outputs = [
    join(webRoot, "public", "geojson_admin1", "US.geo.json"),
    join(webRoot, "public", "geo-region", "zh.json"),
    join(webRoot, "public", "areas_v2", "bound", "100000_full.json"),
    join(webRoot, "src", "generated", "geo", "regionTables.json"),
  ];
  if (!force && isFresh(stamp, [...geoSources(webRoot), ...generatorFiles()], outputs)) return;
  await buildRegions(webRoot);
  writeStamp(stamp);
}
