// The settings view's requests: the account's negotiation strategy, loaded and saved whole.
import { fetchStrategy, mergeStrategy, putJson, type StrategyConfig } from "../../shared/gateway";

export const strategyQueryKey = ["settings", "strategy"] as const;

export const loadStrategy = fetchStrategy;

/**
 * Saves the whole record and answers the stored one, laid over the defaults like a load; null when
 * the gateway answered without a config, so the form keeps what the user saved rather than
 * falling back to the defaults.
 */
export async function storeStrategy(config: StrategyConfig): Promise<StrategyConfig | null> {
  const answer = await putJson<{ config?: unknown } | null>("/strategy", config);
  const stored = answer?.config;
  return stored !== null && typeof stored === "object" && !Array.isArray(stored)
    ? mergeStrategy(stored)
    : null;
}
