// The seller workbench: quotes the seller's agent made, and deal results awaiting its confirmation.
import { getJson, postJson, segment } from "../../shared/gateway";

export interface SellerQuote {
  quote_id: string | number;
  status?: string;
  product_title?: string;
  inquiry_text?: string;
  unit_price?: number;
  currency?: string;
  moq?: number;
  lead_time_days?: number;
  validity_hours?: number;
  revision_count?: number;
  ai_model_used?: string;
}

/** A revised quote; a term left empty is sent as null and keeps the agent's value. */
export interface QuoteRevision {
  unitPrice: number;
  moq: number | null;
  leadTimeDays: number | null;
  validityHours: number | null;
}

export interface DealResult {
  id: string | number;
  status?: string;
  negotiation_id?: string | number;
  counterparty_id?: string | number;
  deal_amount_range?: string;
  performance_rating?: string | number | null;
  lead_time_days?: number | null;
  evidence_hash?: string;
  registrar_id?: string | number;
  ai_model_used?: string;
  [field: string]: unknown;
}

export function fetchMyQuotes(): Promise<{ quotes?: SellerQuote[] }> {
  return getJson<{ quotes?: SellerQuote[] }>("/inquiry/quotes/mine");
}

export async function confirmQuote(id: string | number): Promise<void> {
  await postJson(`/inquiry/quotes/${segment(id)}/confirm`);
}

export async function reviseQuote(id: string | number, revision: QuoteRevision): Promise<void> {
  await postJson(`/inquiry/quotes/${segment(id)}/revise`, {
    unit_price: revision.unitPrice,
    moq: revision.moq,
    lead_time_days: revision.leadTimeDays,
    validity_hours: revision.validityHours,
  });
}

export function fetchMyDealResults(): Promise<{ results?: DealResult[] }> {
  return getJson<{ results?: DealResult[] }>("/negotiations/deal-results/mine");
}

export async function confirmDealResult(id: string | number): Promise<void> {
  await postJson(`/negotiations/deal-results/${segment(id)}/confirm`);
}
