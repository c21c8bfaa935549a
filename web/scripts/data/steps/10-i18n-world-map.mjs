// World-map name table: topology country name -> region code.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { readTerritories } from "../../i18n/cldr.mjs";
import { generatedDir, writeJsonIfChanged } from "../../i18n/output.mjs";
import { buildWorldMapTable } from "../../i18n/worldMapTable.mjs";

const require = createRequire(import.meta.url);

export default async function ({ webRoot, force }) {
  const topology = JSON.parse(readFileSync(require.resolve("world-atlas/countries-110m.json"), "utf8"));
  const names = topology.objects.countries.geometries.map((g) => g.properties.name);
  const table = buildWorldMapTable(names, readTerritories("en"));
  if (writeJsonIfChanged(join(generatedDir(webRoot), "world-map-names.json"), table, force)) {
    console.log("data: world map name table written");
  }
}
