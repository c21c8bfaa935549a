import { COUNTRY_LABELS, type CountryLabelRow } from "./countryTables";
import { RANK_LIMIT, type ZoomLevel } from "./viewMath";

const BIG = new Set([
  "Russia",
  "Canada",
  "United States of America",
  "China",
  "Brazil",
  "Australia",
  "India",
  "Argentina",
  "Kazakhstan",
  "Algeria",
  "Dem. Rep. Congo",
  "Greenland",
  "Mexico",
  "Saudi Arabia",
  "Indonesia",
]);
const NOTABLE = new Set([
  "Japan",
  "Germany",
  "France",
  "United Kingdom",
  "Italy",
  "Spain",
  "South Korea",
  "Turkey",
  "Iran",
  "Egypt",
  "South Africa",
  "Nigeria",
  "Colombia",
  "Peru",
  "Venezuela",
  "Ukraine",
  "Thailand",
  "Vietnam",
  "Malaysia",
  "Philippines",
  "Pakistan",
  "Poland",
]);

const SIZE_MULTIPLIER: Record<string, number> = { xl: 1.3, l: 1.15, m: 1, s: 0.85, xs: 0.75 };

export interface LabelStyle {
  /** Font size unit s; the canvas font is 3·s px. */
  fontUnit: number;
  weight: string;
  /** Base height in world units. */
  height: number;
}

export function labelStyle(row: Pick<CountryLabelRow, "name" | "sizeClass">): LabelStyle {
  const big = BIG.has(row.name);
  const notable = !big && NOTABLE.has(row.name);
  const emphasis = big ? 1.3 : notable ? 1.1 : 1;
  const size = Object.hasOwn(SIZE_MULTIPLIER, row.sizeClass) ? SIZE_MULTIPLIER[row.sizeClass] : 1;
  return {
    fontUnit: big ? 28 : notable ? 22 : 16,
    weight: big ? "bold" : "600",
    height: 7 * size * emphasis,
  };
}

export function labelRowsFor(
  zoom: ZoomLevel,
  rows: readonly CountryLabelRow[] = COUNTRY_LABELS,
): CountryLabelRow[] {
  const limit = RANK_LIMIT[zoom];
  return rows.filter((r) => r.rank <= limit);
}

export const LABEL_FONT_FAMILY =
  "system-ui, 'Microsoft YaHei', 'PingFang SC', 'Helvetica Neue', Arial, sans-serif";

export function labelFont(style: LabelStyle): string {
  return `${style.weight} ${3 * style.fontUnit}px ${LABEL_FONT_FAMILY}`;
}

/** Canvas size for a label whose text measures `textWidth` px. */
export function labelCanvasSize(textWidth: number, fontUnit: number): [number, number] {
  return [Math.ceil(textWidth) + 60, Math.ceil(1.4 * 3 * fontUnit + 60)];
}
