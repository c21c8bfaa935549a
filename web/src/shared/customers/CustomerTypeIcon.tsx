import { createElement } from "react";
import type { LucideIcon } from "lucide-react";
import { typeIcon } from "./customerTypes";

export interface CustomerTypeIconProps {
  type: string;
  size?: number;
  /** Drawn for a type outside the table; nothing when not given. */
  fallback?: LucideIcon;
}

/** A customer type's icon, looked up from the table rather than chosen while drawing. */
export function CustomerTypeIcon({ type, size = 14, fallback }: CustomerTypeIconProps) {
  const icon = typeIcon(type) ?? fallback;
  return icon ? createElement(icon, { size, "aria-hidden": true }) : null;
}
