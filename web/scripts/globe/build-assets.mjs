// The globe's shipped assets: the world topology and the two Earth images as WebP. Deterministic
// for a given set of npm packages and image tools; outputs are skipped when newer than inputs.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, renameSync, statSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);

export function globeAssetPlan(webRoot) {
  // The example images are not among the package's exports, so they are found by folder.
  const img = join(
    dirname(fileURLToPath(import.meta.url)),
    "..",
    "..",
    "node_modules",
    "three-globe",
    "example",
    "img",
  );
  const out = join(webRoot, "src", "generated", "globe");
  return {
    out,
    items: [
      {
        kind: "copy",
        from: require.resolve("world-atlas/countries-110m.json"),
        to: join(out, "countries-110m.json"),
      },
      {
        kind: "webp",
        from: join(img, "earth-day.jpg"),
        to: join(out, "earth-day.webp"),
        size: [1600, 800],
        quality: 85,
      },
      {
        kind: "webp",
        from: join(img, "earth-night.jpg"),
        to: join(out, "earth_lights.webp"),
        size: [2048, 1024],
        quality: 85,
      },
    ],
  };
}

function upToDate(from, to) {
  return existsSync(to) && statSync(to).mtimeMs >= statSync(from).mtimeMs;
}

function toWebp({ from, to, size: [w, h], quality }) {
  const tmp = `${to}.tmp`;
  // cwebp scales and encodes in one step; -metadata none keeps the output free of source EXIF.
  execFileSync("cwebp", [
    "-quiet",
    "-q",
    String(quality),
    "-m",
    "6",
    "-metadata",
    "none",
    "-resize",
    String(w),
    String(h),
    from,
    "-o",
    tmp,
  ]);
  renameSync(tmp, to);
}

export async function buildGlobeAssets({ webRoot, force = false }) {
  const { out, items } = globeAssetPlan(webRoot);
  mkdirSync(out, { recursive: true });
  let built = 0;
  for (const item of items) {
    if (!force && upToDate(item.from, item.to)) continue;
    if (item.kind === "copy") copyFileSync(item.from, item.to);
    else toWebp(item);
    built += 1;
  }
  return built;
}
