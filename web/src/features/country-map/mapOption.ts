import type { PreparedMap } from "./mapdata/types";

import { labelWidth, type LabelPlacement } from "./labels";

export const HIGHLIGHTED_CN_REGIONS = ["香港特别行政区", "澳门特别行政区"];

/**
 * Hong Kong and Macao lie 60 km apart, a few pixels on the whole country: their labels stand on
 * either side of them instead of on top of each other.
 */
export const HIGHLIGHTED_CN_PLACEMENT: Readonly<Record<string, LabelPlacement>> = {
  香港特别行政区: { align: "left", gap: 5 },
  澳门特别行政区: { align: "right", gap: 5 },
};

/**
 * Hong Kong and Macao stand out on China's map, always labelled. The chart centres a region's
 * label on its anchor, so a label beside it is centred half its width further out.
 */
export function highlightRegions(iso2: string, label: (name: string) => string = (n) => n): object[] {
  if (iso2 !== "CN") return [];
  return HIGHLIGHTED_CN_REGIONS.map((name) => {
    const { align, gap } = HIGHLIGHTED_CN_PLACEMENT[name];
    const shift = gap + labelWidth(label(name)) / 2;
    return {
      name,
      itemStyle: { areaColor: "rgba(212, 175, 55, 0.92)", borderColor: "#ffffff", borderWidth: 1.2 },
      label: {
        show: true,
        color: "#ffffff",
        fontWeight: 600,
        offset: [align === "left" ? shift : -shift, 0],
      },
    };
  });
}

/** Labels placed beside their anchors, which the thinning keeps clear of. */
export function fixedLabels(iso2: string): Readonly<Record<string, LabelPlacement>> {
  return iso2 === "CN" ? HIGHLIGHTED_CN_PLACEMENT : {};
}

/** The geographic component: layout by the map's spans, gold regions, labels in the language. */
export function geoComponent(options: {
  countryName: string;
  iso2: string;
  prepared: PreparedMap;
  label: (name: string) => string;
}): object {
  const { countryName, iso2, prepared, label } = options;
  const { dLng, dLat } = prepared.spans;
  return {
    map: countryName,
    roam: true,
    layoutCenter: ["50%", "50%"],
    layoutSize: dLng > 100 ? "100%" : "90%",
    aspectScale: dLat > 1.2 * dLng ? 1 : 0.85,
    scaleLimit: { min: 0.3, max: 15 },
    animationDurationUpdate: 0,
    itemStyle: {
      areaColor: "rgba(58, 48, 22, 0.6)",
      borderColor: "rgba(212, 175, 55, 0.5)",
      borderWidth: 1.5,
    },
    label: {
      show: true,
      formatter: (p: { name: string }) => label(p.name),
      color: "rgba(255, 255, 255, 0.85)",
      fontSize: 11,
      fontWeight: 500,
      textBorderColor: "rgba(0,0,0,0.7)",
      textBorderWidth: 2,
    },
    emphasis: {
      itemStyle: { areaColor: "rgba(94, 78, 36, 0.85)", borderColor: "rgba(243, 229, 171, 0.9)" },
      label: {
        color: "#ffffff",
        fontSize: 12,
        fontWeight: 600,
        backgroundColor: "rgba(8, 12, 24, 0.75)",
        padding: [3, 8],
        borderRadius: 4,
      },
    },
    regions: highlightRegions(iso2, label),
  };
}

/** Label visibility per region after thinning; China's two highlighted regions keep theirs. */
export function labelRegions(
  iso2: string,
  names: readonly string[],
  shown: ReadonlySet<string>,
  label?: (name: string) => string,
): object[] {
  const highlighted = highlightRegions(iso2, label);
  const fixed = new Set(iso2 === "CN" ? HIGHLIGHTED_CN_REGIONS : []);
  return [
    ...names.filter((n) => !fixed.has(n)).map((name) => ({ name, label: { show: shown.has(name) } })),
    ...highlighted,
  ];
}

export const fmt1 = (n: number) => n.toFixed(1);

/** The debug line describing the map's extent. */
export function bboxLine(prepared: PreparedMap, zoom: number, range: number): string {
  const b = prepared.box;
  return (
    `bbox: lng[${fmt1(b.minLng)},${fmt1(b.maxLng)}] lat[${fmt1(b.minLat)},${fmt1(b.maxLat)}] ` +
    `center=(${fmt1(b.centerLng)},${fmt1(b.centerLat)}) zoom=${zoom} range=${fmt1(range)}`
  );
}

/** Replaces the first occurrence of each placeholder, as plain text. */
export function fillFirst(text: string, params: Record<string, string | number>): string {
  let out = text;
  for (const [name, value] of Object.entries(params)) {
    const at = out.indexOf(`{${name}}`);
    if (at >= 0) out = out.slice(0, at) + String(value) + out.slice(at + name.length + 2);
  }
  return out;
}

/** The flag emoji of a two-letter code, else nothing. */
export function flagOf(code: string): string {
  if (!/^[A-Za-z]{2}$/.test(code)) return "";
  return String.fromCodePoint(...[...code.toUpperCase()].map((c) => 0x1f1e6 + c.charCodeAt(0) - 65));
}
