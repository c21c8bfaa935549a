// The last view survives a restart for a day, with the country and customer it needs.
import { readStored, removeStored, writeStored } from "../shared/platform/storage";
import { isViewId, type CountryRef, type CustomerRef, type ViewId } from "../shared/views";

export const LAST_VIEW_KEY = "tessam_last_view";
export const LAST_VIEW_TS_KEY = "tessam_last_view_ts";
export const LAST_COUNTRY_KEY = "tessam_last_country";
export const LAST_CUSTOMER_KEY = "tessam_last_customer";
export const RESTORE_WINDOW_MS = 86_400_000;

export interface RestoredState {
  view: ViewId;
  country: CountryRef | null;
  customer: CustomerRef | null;
}

type Reader = (key: string) => string | null;

function parseJson(raw: string | null): unknown {
  if (raw === null) return null;
  try {
    return JSON.parse(raw) as unknown;
  } catch {
    return null;
  }
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function parseStoredCountry(raw: string | null): CountryRef | null {
  const value = parseJson(raw);
  if (!isObject(value) || typeof value.iso2 !== "string") return null;
  if (typeof value.name !== "string" || value.name === "") return null;
  return { name: value.name, iso2: value.iso2 };
}

export function parseStoredCustomer(raw: string | null): CustomerRef | null {
  const value = parseJson(raw);
  if (!isObject(value) || typeof value.id !== "string") return null;
  return value as CustomerRef;
}

/** Decides the view, country and customer the frame starts with. */
export function restoreLastView(now: number, read: Reader = readStored): RestoredState {
  const home: RestoredState = { view: "home", country: null, customer: null };
  let stamp: number;
  try {
    const raw = read(LAST_VIEW_TS_KEY);
    stamp = raw === null ? 0 : Number(raw);
  } catch {
    return home;
  }
  if (!(stamp > 0) || now - stamp > RESTORE_WINDOW_MS) return home;
  try {
    const saved = read(LAST_VIEW_KEY);
    let view: ViewId = isViewId(saved) ? saved : "home";
    const country = parseStoredCountry(read(LAST_COUNTRY_KEY));
    const customer = parseStoredCustomer(read(LAST_CUSTOMER_KEY));
    if ((view === "country-map" && !country) || (view === "chat" && !customer)) view = "home";
    return { view, country, customer };
  } catch {
    return home;
  }
}

export interface StorageWriter {
  write(key: string, value: string): void;
  remove(key: string): void;
}

const guardedStorage: StorageWriter = { write: writeStored, remove: removeStored };

/** Records the current view with its time, and the country and customer it may need back. */
export function persistLastView(state: RestoredState, now: number, storage: StorageWriter = guardedStorage) {
  storage.write(LAST_VIEW_KEY, state.view);
  storage.write(LAST_VIEW_TS_KEY, String(now));
  if (state.country) storage.write(LAST_COUNTRY_KEY, JSON.stringify(state.country));
  else storage.remove(LAST_COUNTRY_KEY);
  if (state.customer) storage.write(LAST_CUSTOMER_KEY, JSON.stringify(state.customer));
  else storage.remove(LAST_CUSTOMER_KEY);
}
