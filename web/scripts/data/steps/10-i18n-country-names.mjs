// Country name table, one file per interface language (CLDR region names, China rule).
import { join } from "node:path";
import { readTerritories } from "../../i18n/cldr.mjs";
import { buildCountryRow } from "../../i18n/countryTable.mjs";
import { generatedDir, languageCodes, writeJsonIfChanged } from "../../i18n/output.mjs";

export default async function ({ webRoot, force }) {
  const dir = join(generatedDir(webRoot), "country-names");
  let changed = 0;
  for (const code of languageCodes(webRoot)) {
    const row = buildCountryRow(code, readTerritories(code));
    if (writeJsonIfChanged(join(dir, `${code}.json`), row, force)) changed += 1;
  }
  if (changed > 0) console.log(`data: country names written for ${changed} languages`);
}
