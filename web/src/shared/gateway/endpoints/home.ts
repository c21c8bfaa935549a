// Summaries for the home screen.
import { getJson } from "./request";

export interface DealSummary {
  purchase_request_id: string | number;
  product_name?: string;
  quantity?: number;
  total_negotiations?: number;
  negotiating?: number;
  completed?: number;
  terminated?: number;
  pending_action?: number;
  stalled_total?: number;
  stalled_worst?: number;
}

export interface MyDeals {
  summary?: { active_negotiations?: number; pending_action?: number; completed?: number };
  deals?: DealSummary[];
}

export interface Alert {
  level?: string;
  title?: string;
  detail?: string;
  action?: string;
}

export interface Digest {
  has_changes?: boolean;
  new_inquiries?: number;
  new_quotes?: number;
  new_deals?: number;
  real_sellers?: number;
  slot?: string;
  baseline?: string;
}

export function fetchMyDeals(): Promise<MyDeals> {
  return getJson<MyDeals>("/negotiations/my-deals");
}

export function fetchMyAlerts(): Promise<{ alerts?: Alert[] }> {
  return getJson<{ alerts?: Alert[] }>("/alerts/me");
}

export function fetchMyDigest(): Promise<Digest> {
  return getJson<Digest>("/digest/me");
}
