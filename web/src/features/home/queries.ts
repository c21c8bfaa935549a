// The home screen's own requests: the alert radar, the digest, and recognition of a drawing.
import { getJson, postJson } from "../../shared/gateway";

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

export function fetchMyAlerts(): Promise<{ alerts?: Alert[] }> {
  return getJson<{ alerts?: Alert[] }>("/alerts/me");
}

export function fetchMyDigest(): Promise<Digest> {
  return getJson<Digest>("/digest/me");
}

export interface DrawingMatchRequest {
  imageB64: string;
  mimeType: string;
  quantity?: number | null;
  topK?: number;
}

export interface DrawingMatchAnswer {
  query_text?: string;
  params?: Record<string, unknown>;
}

export function matchDrawing(request: DrawingMatchRequest): Promise<DrawingMatchAnswer> {
  const body = {
    image_b64: request.imageB64,
    mime_type: request.mimeType,
    drawing_text: null,
    quantity: request.quantity ?? null,
    top_k: request.topK ?? 10,
  };
  return postJson<DrawingMatchAnswer>("/match/drawing", body, { timeoutMs: 90_000 });
}
