// Builds every generated data set (web/public/..., web/src/generated/...) from the npm data
// packages by running each module in ./steps in name order. A step exports `default async
// function ({ webRoot, force })` and skips its own work when its outputs are up to date.
import { readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const webRoot = resolve(here, "..", "..");
const force = process.argv.includes("--force");
const stepsDir = join(here, "steps");

let steps = [];
try {
  steps = readdirSync(stepsDir).filter((f) => f.endsWith(".mjs")).sort();
} catch {
  /* no steps yet */
}
for (const file of steps) {
  const started = Date.now();
  const step = await import(pathToFileURL(join(stepsDir, file)).href);
  await step.default({ webRoot, force });
  console.log(`data: ${file} (${Date.now() - started} ms)`);
}
