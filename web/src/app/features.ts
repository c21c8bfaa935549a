// Every view the frame can show, as the features announce them. Adding a view means adding its
// feature's manifest here.
import { aiAgentManifest } from "../features/ai-agent/manifest";
import { chatManifest } from "../features/chat/manifest";
import { countryMapManifest } from "../features/country-map/manifest";
import { categoriesManifest } from "../features/customers/categories/manifest";
import { findCustomersManifest } from "../features/find-customers/manifest";
import { homeManifest } from "../features/home/manifest";
import { notificationsManifest } from "../features/notifications/manifest";
import { purchaseManifest } from "../features/purchase/manifest";
import { settingsManifest } from "../features/settings/manifest";
import { storeManifest } from "../features/store/manifest";
import { workbenchManifest } from "../features/workbench/manifest";
import type { AnyViewManifest, ManifestTable, ViewId } from "../shared/views";
import { VIEW_IDS } from "../shared/views";

const manifests: readonly AnyViewManifest[] = [
  homeManifest,
  countryMapManifest,
  categoriesManifest,
  chatManifest,
  aiAgentManifest,
  storeManifest,
  findCustomersManifest,
  purchaseManifest,
  workbenchManifest,
  settingsManifest,
  notificationsManifest,
];

function byView(list: readonly AnyViewManifest[]): ManifestTable {
  const table: Partial<Record<ViewId, AnyViewManifest>> = Object.fromEntries(list.map((m) => [m.view, m]));
  const missing = VIEW_IDS.filter((id) => !table[id]);
  if (missing.length > 0 || list.length !== VIEW_IDS.length) {
    throw new Error(`every view needs exactly one manifest; missing: ${missing.join(", ") || "none"}`);
  }
  return table as ManifestTable;
}

export const viewManifests: ManifestTable = byView(manifests);
