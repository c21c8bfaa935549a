// Which module draws each view. Plain data: point an id at its module when the view exists;
// until then the pending panel stands in. Each entry is loaded on first use, in its own chunk.
import type { ComponentType } from "react";
import type { FrameViewProps } from "./viewProps";
import type { ViewId } from "../shared/views";

export interface ViewEntry {
  load: () => Promise<{ default: ComponentType<FrameViewProps> }>;
  /** The translation key that names the view in the navigation and its pending panel. */
  labelKey: string;
  illustration: "inbox" | "lock" | "search" | "globe" | "chat" | "radar";
}

const pending = () => import("./PendingView");

export const viewRegistry: Record<ViewId, ViewEntry> = {
  home: { load: () => import("./views/home"), labelKey: "global_network", illustration: "globe" },
  categories: { load: pending, labelKey: "nav_customers", illustration: "inbox" },
  chat: { load: pending, labelKey: "chat_empty_title", illustration: "chat" },
  "ai-agent": { load: pending, labelKey: "ai_agent", illustration: "radar" },
  store: { load: pending, labelKey: "supplier_store", illustration: "inbox" },
  "find-customers": { load: pending, labelKey: "nav_find_customers", illustration: "search" },
  purchase: { load: pending, labelKey: "nav_inquiry", illustration: "search" },
  workbench: { load: pending, labelKey: "nav_workbench", illustration: "inbox" },
  settings: { load: pending, labelKey: "settings", illustration: "lock" },
  "country-map": { load: () => import("../features/country-map/CountryMapView"), labelKey: "global_network", illustration: "globe" },
  notifications: { load: pending, labelKey: "notifications_title", illustration: "inbox" },
};
