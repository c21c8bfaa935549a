// The screens the frame can show, and which lists of them each outside caller may choose from.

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

/** Whether a view has what it needs to draw; a view that fails this renders nothing. */
export function viewShown(view: ViewId, role: Role, country: CountryRef | null): boolean {
  switch (view) {
    case "store":
    case "find-customers":
    case "workbench":
      return role === "seller";
    case "purchase":
      return role === "buyer";
    case "country-map":
      return country !== null;
    default:
      return true;
  }
}
