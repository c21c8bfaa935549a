// The buyer's negotiations as a whole: the deals summary (home screen and customer categories) and
// the negotiation board (AI agent and customer categories).
import { toNegotiationBoard, type NegotiationBoard } from "./records";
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
  /** Why the worst stalled track waits: "no_key", "key_error", "quota_exhausted" or another reason. */
  stalled_worst?: string | null;
}

export interface MyDeals {
  summary?: { active_negotiations?: number; pending_action?: number; completed?: number };
  deals?: DealSummary[];
}

export function fetchMyDeals(): Promise<MyDeals> {
  return getJson<MyDeals>("/negotiations/my-deals");
}

export async function fetchNegotiationBoard(): Promise<NegotiationBoard> {
  return toNegotiationBoard(await getJson("/negotiations"));
}
