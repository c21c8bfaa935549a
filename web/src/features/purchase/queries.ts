// The purchase flow's requests: matching a need against the market, the inquiry with its quotes
// and market report, and the sourcing preference capsule.
import {
  getJson,
  postJson,
  query,
  reportLanguage,
  segment,
  toNegotiationBoard,
  type NegotiationBoard,
} from "../../shared/gateway";

export async function startMatch(
  procurementText: string,
  quantity: number | null,
): Promise<NegotiationBoard> {
  const body = { procurement_text: procurementText, quantity, currency: "CNY", top_k: 50 };
  return toNegotiationBoard(await postJson("/match/start", body, { timeoutMs: 60_000 }));
}

export interface BroadcastAnswer {
  inquiry_id?: string | number;
  quote_ttl_seconds?: number;
  fanout?: number;
  status?: string;
  message_code?: string;
  message?: string;
  suggestions?: { category?: string; category_en?: string; products?: number }[];
}

export interface AnonymousBroadcastAnswer extends BroadcastAnswer {
  /** The anonymous inquiry's own token, for its public report. */
  access_token?: string;
}

export function broadcastInquiry(text: string, quantity: number | null, topK = 50): Promise<BroadcastAnswer> {
  const body = { text, quantity, currency: "CNY", top_k: topK, quote_ttl_seconds: 120 };
  return postJson<BroadcastAnswer>("/inquiry/broadcast", body, { timeoutMs: 120_000 });
}

export function broadcastAnonymousInquiry(text: string): Promise<AnonymousBroadcastAnswer> {
  return postJson<AnonymousBroadcastAnswer>(
    "/inquiry/broadcast-anonymous",
    { text },
    { skipAuth: true, timeoutMs: 120_000 },
  );
}

export interface InquiryReport {
  status?: string;
  coverage?: { fanout?: number; pending?: number; quoted?: number; response_rate?: number };
  price?: {
    min?: number | null;
    median?: number | null;
    mean?: number | null;
    max?: number | null;
    distribution?: { range: string; count: number }[];
  };
  tiers?: Record<string, { count?: number; mean?: number | null }>;
  moq?: { median?: number | null };
  lead_time_days?: { median?: number | null };
  provenance?: {
    platform_real_sellers?: number;
    quotes_total?: number;
    quotes_synthetic?: number;
    has_synthetic?: boolean;
    synthetic_only?: boolean;
  };
  note?: string;
  advisor?: {
    verdict?: { level?: string; label?: string; headline?: string; detail?: string };
    funnel?: { scanned?: number; matched?: number; quoted?: number; recommended?: number };
    top_candidates?: TopCandidate[];
    strategy?: { key?: string; title?: string; advice?: string }[];
    risks?: { level?: string; title?: string; advice?: string }[];
  };
}

export interface TopCandidate {
  role?: string;
  label?: string;
  synthetic?: boolean;
  price?: number | null;
  supplier?: string;
  trust?: number | null;
  moq?: number | null;
  lead_time_days?: number | null;
  reason?: string;
}

export function fetchPublicInquiryReport(token: string): Promise<InquiryReport> {
  return getJson<InquiryReport>(
    `/inquiry/public/${segment(token)}/report?${query({ lang: reportLanguage() })}`,
    {
      skipAuth: true,
    },
  );
}

export interface InquiryQuote {
  quote_id: string | number;
  seller_name?: string;
  product_title?: string;
  unit_price?: number;
  moq?: number;
  lead_time_days?: number;
  trust_score?: number | null;
  match_score?: number;
  is_synth?: boolean;
  seller_confirmed?: boolean;
}

export interface InquiryDetail {
  quotes?: InquiryQuote[];
}

export function fetchInquiry(id: string | number): Promise<InquiryDetail> {
  return getJson<InquiryDetail>(`/inquiry/${segment(id)}`);
}

export function fetchInquiryReport(id: string | number): Promise<InquiryReport> {
  return getJson<InquiryReport>(`/inquiry/${segment(id)}/report?${query({ lang: reportLanguage() })}`);
}

export interface PreferenceWeights {
  price: number;
  trust: number;
  speed: number;
  capacity: number;
  scale: number;
}

export interface Preferences {
  weights?: PreferenceWeights;
  pool_percent?: number;
  pool_hint?: string;
  source?: string;
  behavior_samples?: number;
}

export function fetchPreferences(): Promise<Preferences> {
  return getJson<Preferences>("/profile/preferences");
}

/** Either the slider (0 to 100) or the pool size (1 to 100 percent), one at a time. */
export type PreferenceChange = { slider: number } | { pool_percent: number };

export function savePreferences(change: PreferenceChange): Promise<Preferences> {
  return postJson<Preferences>("/profile/preferences", change);
}
