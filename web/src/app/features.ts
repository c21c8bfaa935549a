// Every view the frame can show, as the features announce them. Adding a view means adding its
// feature's manifest here; until a feature exists, a placeholder panel stands in for its view.
import { createElement } from "react";
import { aiAgentManifest } from "../features/ai-agent/manifest";
import { chatManifest } from "../features/chat/manifest";
import { countryMapManifest } from "../features/country-map/manifest";
import { categoriesManifest } from "../features/customers/categories/manifest";
import { findCustomersManifest } from "../features/find-customers/manifest";
import { homeManifest } from "../features/home/manifest";
import { notificationsManifest } from "../features/notifications/manifest";
import { purchaseManifest } from "../features/purchase/manifest";
import { settingsManifest } from "../features/settings/manifest";
import { workbenchManifest } from "../features/workbench/manifest";
import type { TranslationKey } from "../shared/i18n";
import type { Illustration } from "../shared/ui";
import {
  BOTH_ROLES,
  VIEW_IDS,
  type AnyViewManifest,
  type ManifestTable,
  type Role,
  type ViewContext,
  type ViewId,
  type ViewManifest,
} from "../shared/views";

const SELLER: readonly Role[] = ["seller"];

function placeholder<V extends ViewId>(
  view: V,
  labelKey: TranslationKey,
  illustration: Illustration,
  roles: readonly Role[] = BOTH_ROLES,
): ViewManifest<V> {
  return {
    view,
    labelKey,
    illustration,
    roles,
    load: () =>
      import("./PendingView").then(({ default: PendingView }) => ({
        default: (context: ViewContext<V>) =>
          createElement(PendingView, { ...context, labelKey, illustration }),
      })),
  };
}

const manifests: readonly AnyViewManifest[] = [
  homeManifest,
  countryMapManifest,
  categoriesManifest,
  chatManifest,
  aiAgentManifest,
  placeholder("store", "supplier_store", "inbox", SELLER),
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
