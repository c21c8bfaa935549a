// World topology and Earth images for the globe (web/src/generated/globe/).
import { buildGlobeAssets } from "../../globe/build-assets.mjs";

export default async function ({ webRoot, force }) {
  await buildGlobeAssets({ webRoot, force });
}
