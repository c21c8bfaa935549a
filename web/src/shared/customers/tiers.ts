import type { CountryStatsEntry, HotspotRecord, UserRole } from "./types";

export type Tier = "highest" | "high" | "medium" | "low" | "lowest";

interface TierRow {
  tier: Tier;
  color: string;
  buyerBelow: number;
  sellerBelow: number;
}

/** Positions below each bound fall into the tier; sellers see fewer top countries. */
const TIERS: readonly TierRow[] = [
  { tier: "highest", color: "#FFD700", buyerBelow: 3, sellerBelow: 2 },
  { tier: "high", color: "#D4AF37", buyerBelow: 25, sellerBelow: 15 },
  { tier: "medium", color: "#B8860B", buyerBelow: 50, sellerBelow: 35 },
  { tier: "low", color: "#8B6914", buyerBelow: 70, sellerBelow: 50 },
];
const LOWEST = { tier: "lowest" as const, color: "#6b5515" };

/** The tier of the entry at 0-based position p for a role; any role but "seller" is a buyer. */
export function tierAt(position: number, role: UserRole | string): { tier: Tier; color: string } {
  const seller = role === "seller";
  const row = TIERS.find((t) => position < (seller ? t.sellerBelow : t.buyerBelow));
  return row ? { tier: row.tier, color: row.color } : LOWEST;
}

/** One globe marker per statistics entry, in list order, coloured by tier. */
export function hotspotRecords(list: readonly CountryStatsEntry[], role: UserRole | string): HotspotRecord[] {
  return list.map((entry, p) => ({
    lat: entry.lat,
    lng: entry.lng,
    color: tierAt(p, role).color,
    count: entry.totalCustomers,
    countryName: entry.name,
    rank: p + 1,
  }));
}
