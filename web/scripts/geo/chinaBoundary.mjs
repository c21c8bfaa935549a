// The China boundary file in the boundary service's own format, so that the China map works
// from the interface's own origin: features named by the full Chinese division names.
import { CHINA_PROVINCES } from "./chinaProvinces.mjs";

const byKey = new Map(CHINA_PROVINCES.map((p) => [p.english.replace(/\s+/g, ""), p]));

function boxCentre(geometry) {
  let minX = Infinity,
    minY = Infinity,
    maxX = -Infinity,
    maxY = -Infinity;
  for (const polygon of geometry.coordinates) {
    for (const [x, y] of polygon[0]) {
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
  }
  return [Number(((minX + maxX) / 2).toFixed(4)), Number(((minY + maxY) / 2).toFixed(4))];
}

/** From China's GADM-layout region collection; divisions in division-code order. */
export function chinaBoundaryCollection(regionCollection) {
  const features = [];
  for (const feature of regionCollection.features) {
    const province = byKey.get(feature.properties.NAME_1);
    if (!province) continue;
    features.push({
      type: "Feature",
      properties: {
        adcode: province.adcode,
        name: province.full,
        center: boxCentre(feature.geometry),
        level: "province",
        parent: { adcode: 100000 },
        acroutes: [100000],
      },
      geometry: feature.geometry,
    });
  }
  features.sort((a, b) => a.properties.adcode - b.properties.adcode);
  features.forEach((f, i) => (f.properties.subFeatureIndex = i));
  return { type: "FeatureCollection", features };
}
