// The AI agent's own request: rating a finished negotiation. Its strategy and negotiation board
// are shared with other views and come from shared/gateway.
import { postJson } from "../../shared/gateway";

export async function rateNegotiation(
  negotiationId: string | number,
  score: number,
  comment: string | null,
): Promise<void> {
  await postJson("/ratings/negotiation", { negotiation_id: Number(negotiationId), score, comment });
}
