// The screens the frame can show, which lists of them each outside caller may choose from, and
// the contract between the frame and the features that draw them.
import type { ComponentType } from "react";
import type { CityRecord } from "./customers/types";
import type { TranslationKey } from "./i18n";
import type { Illustration } from "./ui/illustrations";

export const VIEW_IDS = [
  "home",
  "categories",
  "chat",
  "ai-agent",
  "store",
  "find-customers",
  "purchase",
  "workbench",
  "settings",
  "country-map",
  "notifications",
] as const;

export type ViewId = (typeof VIEW_IDS)[number];

export type Role = "buyer" | "seller";

/** Views a control script or window message may switch to: every view. */
export const ENTRY_VIEWS: readonly ViewId[] = VIEW_IDS;

/** Views the start-up read of the control server may restore: the two seller desks are left out. */
export const STARTUP_VIEWS: readonly ViewId[] = VIEW_IDS.filter(
  (v) => v !== "find-customers" && v !== "workbench",
);

export function isViewId(value: unknown): value is ViewId {
  return typeof value === "string" && (VIEW_IDS as readonly string[]).includes(value);
}

export function isRole(value: unknown): value is Role {
  return value === "buyer" || value === "seller";
}

/** Anything stored other than "seller" counts as a buyer. */
export function roleFromStored(value: string | null): Role {
  return value === "seller" ? "seller" : "buyer";
}

export interface CountryRef {
  name: string;
  iso2: string;
}

/** The frame only needs a customer's id; the record itself belongs to the customer views. */
export interface CustomerRef {
  id: string;
  [member: string]: unknown;
}

/** What a spoken request hands to the view that takes it over (the purchase view or the store). */
export interface SpokenRequest {
  /** A signed-in user's sentence, to fill the form with. */
  prefill?: string;
  /** A guest's sentence, to broadcast as a quick request. */
  quickRequest?: string;
}

/**
 * The inputs a view takes from whoever navigates to it. Views not listed take none. The frame
 * keeps each view's inputs until they are replaced, so coming back to a view finds them again
 * (the country map its country, the conversation its customer).
 */
export interface ViewParamTable {
  "country-map": { country?: CountryRef };
  chat: { customer?: CustomerRef };
  purchase: SpokenRequest;
  store: SpokenRequest;
}

export type ViewParams<V extends ViewId> = V extends keyof ViewParamTable
  ? ViewParamTable[V]
  : Record<string, never>;

export type ParamsByView = { [V in ViewId]?: ViewParams<V> };

/** What the frame gives a view: who the user is, the view's inputs, and the ways out of it. */
export interface ViewContext<V extends ViewId = ViewId> {
  view: V;
  params: ViewParams<V>;
  role: Role;
  signedIn: boolean;
  /** Shows another view; the given inputs are merged into those it already holds. */
  navigate<T extends ViewId>(view: T, params?: ViewParams<T>): void;
  /** Makes "home" the current view. */
  back(): void;
  /** Replaces this view's own inputs, e.g. once a prefill has been used or a customer let go. */
  setParams(params: ViewParams<V>): void;
  /** Opens the sign-in dialog (on registration, for someone who has no account yet). */
  requireSignIn(): void;
  /**
   * Opens the sign-in dialog on its sign-in tab, for someone who says they have an account. The
   * frame always provides it; a view drawn alone, as in a test, may go without.
   */
  signIn?(): void;
  /**
   * Ends the session on this device (token, e-mail and role forgotten) and returns home. The frame
   * always provides it; a view drawn alone, as in a test, may go without.
   */
  signOut?(): void;
  /** While idle, the frame's navigation and language button step aside. */
  setIdle(idle: boolean): void;
  /** Opens the city drawer over every view, with the customers of that city in that country. */
  openCity(city: CityRecord, iso2: string): void;
}

/** How a feature announces a view to the frame; the frame names no feature module but through these. */
export interface ViewManifest<V extends ViewId = ViewId> {
  view: V;
  /** Names the view in the navigation and on its placeholder panel. */
  labelKey: TranslationKey;
  illustration: Illustration;
  /** Roles that see the view; for any other it draws nothing. */
  roles: readonly Role[];
  /** Inputs without which the view draws nothing. */
  requires?: readonly (keyof ViewParams<V>)[];
  /** The view's module, loaded on first use in its own chunk. */
  load(): Promise<{ default: ComponentType<ViewContext<V>> }>;
}

/** One manifest for each view id, each typed with its own view's inputs. */
export type ManifestTable = { [V in ViewId]: ViewManifest<V> };
export type AnyViewManifest = ManifestTable[ViewId];

export const BOTH_ROLES: readonly Role[] = ["buyer", "seller"];

/** Whether a view has what it needs to draw; a view that fails this renders nothing. */
export function manifestShows(
  manifest: Pick<AnyViewManifest, "roles" | "requires">,
  role: Role,
  params: object | undefined,
): boolean {
  if (!manifest.roles.includes(role)) return false;
  const held = (params ?? {}) as Record<PropertyKey, unknown>;
  return (manifest.requires ?? []).every((key) => held[key] != null);
}
