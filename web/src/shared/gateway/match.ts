// Recognising a product from a photo: both the home screen's request box and the purchase form
// offer it.
import { postJson } from "./request";

export interface ImageMatchRequest {
  /** The file's base64 text, without the data-URL head. */
  imageB64: string;
  mimeType: string;
  extraText?: string;
  quantity?: number | null;
  topK?: number;
}

export interface ImageMatchAnswer {
  recognized_text?: string;
  matches?: { product_id: string | number; rank?: number; score?: number; title?: string }[];
  total?: number;
  compute?: unknown;
}

export function matchImage(request: ImageMatchRequest): Promise<ImageMatchAnswer> {
  const body = {
    image_b64: request.imageB64,
    mime_type: request.mimeType,
    extra_text: request.extraText ? request.extraText : null,
    quantity: request.quantity ?? null,
    top_k: request.topK ?? 10,
  };
  return postJson<ImageMatchAnswer>("/match/image", body, { timeoutMs: 90_000 });
}
