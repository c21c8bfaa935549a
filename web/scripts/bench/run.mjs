// Interface benchmarks; each result is printed beside a baseline measured in the same run.
// The geography, globe, globe picking, market report, categories/conversation and language
// switching benchmarks are scripts of their own, run one after the other so they
// do not share the two cores.
import { spawnSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import benchFrame from "./frame.mjs";

const here = dirname(fileURLToPath(import.meta.url));

await benchFrame();
let failed = false;
for (const script of ["geo.mjs", "globe.mjs", "pick.mjs", "report.mjs", "catchat.mjs", "language.mjs"]) {
  const run = spawnSync(process.execPath, [join(here, script)], { stdio: "inherit" });
  if (run.status !== 0) {
    console.error(`bench: ${script} failed (${run.status ?? run.signal})`);
    failed = true;
  }
}
process.exitCode = failed ? 1 : 0;
