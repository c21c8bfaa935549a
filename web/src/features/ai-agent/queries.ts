// The agent view's requests. Rating a finished negotiation is its own; the strategy and the
// negotiation board are read by other views too and come from shared/gateway. The model key is
// never part of any of them.
import { fetchNegotiationBoard, fetchStrategy, postJson, saveStrategy } from "../../shared/gateway";

export const agentKeys = {
  strategy: ["ai-agent", "strategy"] as const,
  board: ["ai-agent", "negotiations"] as const,
};

export { fetchNegotiationBoard, fetchStrategy, saveStrategy };

export async function rateNegotiation(
  negotiationId: string | number,
  score: number,
  comment: string | null,
): Promise<void> {
  await postJson("/ratings/negotiation", { negotiation_id: Number(negotiationId), score, comment });
}
