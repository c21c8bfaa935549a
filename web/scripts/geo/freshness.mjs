// Up-to-date checks for the data steps: a step's work is skipped while its stamp is newer
// than every input (the source data files and the generator scripts themselves).
import { existsSync, mkdirSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const GENERATOR_DIR = dirname(fileURLToPath(import.meta.url));

/** The generator modules (tests excluded), as inputs of every geography step. */
export function generatorFiles() {
  return readdirSync(GENERATOR_DIR)
    .filter((f) => f.endsWith(".mjs") && !f.includes(".test."))
    .map((f) => join(GENERATOR_DIR, f));
}

export function stampPath(webRoot, name) {
  return join(webRoot, "src", "generated", "geo", `.stamp-${name}`);
}

/** True when the stamp exists, every output exists and the stamp is newer than every input. */
export function isFresh(stamp, inputs, outputs = []) {
  if (!existsSync(stamp) || outputs.some((o) => !existsSync(o))) return false;
  const built = statSync(stamp).mtimeMs;
  return inputs.every((input) => existsSync(input) && statSync(input).mtimeMs < built);
}

export function writeStamp(stamp) {
  mkdirSync(dirname(stamp), { recursive: true });
  writeFileSync(stamp, new Date(0).toISOString());
}
