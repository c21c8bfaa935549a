// Shared plumbing of the localisation data steps: the language codes and a writer that
// leaves an unchanged file alone, so rebuilding is cheap and timestamps stay meaningful.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

export function languageCodes(webRoot) {
  const table = JSON.parse(readFileSync(join(webRoot, "src", "shared", "i18n", "languageTable.json"), "utf8"));
  return table.map((row) => row.code);
}

export function generatedDir(webRoot) {
  return join(webRoot, "src", "generated", "i18n");
}

/** Writes stable JSON; returns true when the file changed. */
export function writeJsonIfChanged(file, value, force = false) {
  const text = JSON.stringify(value, null, 1) + "\n";
  if (!force && existsSync(file) && readFileSync(file, "utf8") === text) return false;
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, text);
  return true;
}
