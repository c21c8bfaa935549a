import { Leaf, LogOut, MessageCircle, Moon, Sparkles, Star, Trophy, type LucideIcon } from "lucide-react";
import type { Translate, TranslationKey } from "../i18n";
import type { UserRole } from "./types";

export type CustomerType = "strategic" | "key" | "intent" | "potential" | "new" | "dormant" | "churned";

interface TypeRow {
  type: CustomerType;
  color: string;
  plainKey: TranslationKey;
  buyerKey: TranslationKey;
  icon: LucideIcon;
}

/** The seven customer types in display order. */
export const CUSTOMER_TYPES: readonly TypeRow[] = [
  {
    type: "strategic",
    color: "#FFD700",
    plainKey: "strategic",
    buyerKey: "strategic_supplier",
    icon: Trophy,
  },
  { type: "key", color: "#D4AF37", plainKey: "key", buyerKey: "key_supplier", icon: Star },
  { type: "intent", color: "#B8860B", plainKey: "intent", buyerKey: "intent_supplier", icon: MessageCircle },
  { type: "potential", color: "#8B6914", plainKey: "potential", buyerKey: "potential_supplier", icon: Leaf },
  { type: "new", color: "#6b5515", plainKey: "new_customer", buyerKey: "new_supplier", icon: Sparkles },
  { type: "dormant", color: "#6b7280", plainKey: "dormant", buyerKey: "dormant_supplier", icon: Moon },
  { type: "churned", color: "#E24B4A", plainKey: "churned", buyerKey: "churned_supplier", icon: LogOut },
];

export const CUSTOMER_TYPE_ORDER: readonly CustomerType[] = CUSTOMER_TYPES.map((r) => r.type);

const rowOf = (type: string) => CUSTOMER_TYPES.find((r) => r.type === type);

/** The type's label as sellers (and everyone outside a role) see it; unknown types as written. */
export function plainTypeLabel(type: string, t: Translate): string {
  const row = rowOf(type);
  return row ? t(row.plainKey) : type;
}

/** Buyers deal with suppliers, so their labels say so. */
export function roleTypeLabel(type: string, role: UserRole | string, t: Translate): string {
  const row = rowOf(type);
  if (!row) return type;
  return t(role === "buyer" ? row.buyerKey : row.plainKey);
}

/** The type's colour, or undefined for a type outside the table (callers pick a fallback). */
export function typeColor(type: string): string | undefined {
  return rowOf(type)?.color;
}

export function typeIcon(type: string): LucideIcon | undefined {
  return rowOf(type)?.icon;
}
