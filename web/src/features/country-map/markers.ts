import { heatColor } from "../../shared/customers/heat";
import { plainTypeLabel, typeColor } from "../../shared/customers/customerTypes";
import type { Translate } from "../../shared/i18n";
import type { CityRecord } from "../../shared/customers/types";
import { placeLng, type MapBox } from "./mapdata";

export interface MarkerItem {
  name: string;
  value: [number, number, number];
  itemStyle: Record<string, unknown>;
  customerType: string;
  count: number;
  raw: CityRecord;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/**
 * Marker items, gold by share of the busiest city; cities cut off with the map are left out, and
 * cities beyond the antimeridian follow the map's far side when it was moved next to the rest.
 */
export function markerItems(
  cities: readonly CityRecord[],
  trimmed: boolean,
  box?: Pick<MapBox, "minLng" | "maxLng">,
): MarkerItem[] {
  const shown = trimmed ? cities.filter((c) => !(c.lng < -130)) : cities;
  const max = Math.max(1, ...shown.map((c) => c.count));
  return shown.map((city) => {
    const color = heatColor(city.count / max);
    return {
      name: city.cityName,
      value: [box ? placeLng(city.lng, box) : city.lng, city.lat, city.count],
      itemStyle: {
        color,
        shadowBlur: clamp(1 + 0.25 * city.count, 1, 4),
        shadowColor: `${color}${city.count >= 25 ? "FF" : "AA"}`,
        borderColor: "rgba(255,255,255,0.85)",
        borderWidth: 1,
        opacity: 0.95,
      },
      customerType: city.customerType,
      count: city.count,
      raw: city,
    };
  });
}

/** The busiest fifth of the markers (at least one), which pulse. */
export function hotspotItems(items: readonly MarkerItem[]): MarkerItem[] {
  if (!items.length) return [];
  const n = Math.max(1, Math.ceil(0.2 * items.length));
  return [...items].sort((a, b) => b.count - a.count).slice(0, n);
}

/** Both marker series; none when there are no cities. */
export function markerSeries(
  cities: readonly CityRecord[],
  trimmed: boolean,
  t: Translate,
  box?: Pick<MapBox, "minLng" | "maxLng">,
): object[] {
  const items = markerItems(cities, trimmed, box);
  if (!items.length) return [];
  const size = (k: number) => (value: number[]) => clamp(3 + k * (value[2] ?? 0), 4, 6);
  return [
    {
      name: t("cmap_series_customers"),
      type: "scatter",
      coordinateSystem: "geo",
      data: items,
      symbolSize: size(0.3),
      label: { show: false },
      emphasis: {
        scale: 1.4,
        itemStyle: { shadowBlur: 6, borderWidth: 1.5 },
        label: {
          show: true,
          position: "top",
          distance: 8,
          formatter: "{b}",
          fontSize: 12,
          color: "#fff",
          fontWeight: 600,
          textBorderColor: "rgba(0,0,0,0.85)",
          textBorderWidth: 1.5,
        },
      },
      animationDuration: 800,
      animationDelay: () => Math.random() * 400,
      animationDurationUpdate: 0,
    },
    {
      name: t("cmap_series_hotspot"),
      type: "effectScatter",
      coordinateSystem: "geo",
      z: 10,
      data: hotspotItems(items),
      symbolSize: size(0.25),
      showEffectOn: "render",
      rippleEffect: { brushType: "stroke", scale: 2.2, period: 2.4 },
      itemStyle: { shadowBlur: 3 },
      label: { show: false },
      animationDuration: 600,
      animationDurationUpdate: 0,
    },
  ];
}

const escapeHtml = (text: string) =>
  text.replace(
    /[&<>"']/g,
    (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]!,
  );

/** Tooltip HTML: a marker's city, type and count, or a region's own name. */
export function tooltipHtml(params: { name?: string; data?: unknown }, t: Translate): string {
  const data = params.data as Partial<MarkerItem> | undefined;
  if (data && data.raw) {
    const type = String(data.customerType ?? "");
    const colour = typeColor(type) ?? "#D4AF37";
    return (
      `<b>${escapeHtml(String(data.name ?? ""))}</b><br/>` +
      `<span style="display:inline-block;width:9px;height:9px;border-radius:2px;background:${colour};margin-right:6px"></span>` +
      `${escapeHtml(plainTypeLabel(type, t))}<br/>` +
      `${escapeHtml(t("cmap_customer_count"))}: ${Number(data.count ?? 0)}`
    );
  }
  return escapeHtml(String(params.name ?? ""));
}
