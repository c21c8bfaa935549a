// The agent strategy, its client-side defaults and its two requests, shared by the agent's editor
// and the settings. The gateway may answer with a partial config (older accounts, sections it has
// never stored); the editors always need every field.
import { getJson, putJson } from "./request";

export interface StrategyConfig {
  quotation: {
    targetProfitMargin: number;
    floorPrice: number;
    targetPrice: number;
    currency: string;
    maxConcessionPerRound: number;
  };
  selection: {
    regions: string[];
    preferLargeFactory: boolean;
    maxSupplierCount: number;
    minProductionCapacity: number;
    acceptTradingCompany: boolean;
  };
  quality: {
    requireISO9001: boolean;
    requireSiteInspection: boolean;
    requiredCertifications: string[];
    requireSample: boolean;
  };
  reply: {
    timeoutMinutes: number;
    maxRounds: number;
    concurrency: number;
    autoAcceptThreshold: number;
    autoBlacklistOnTimeout: boolean;
  };
  reporting: {
    mode: string;
    digestTime: string;
    pushToMobile: boolean;
    emailCC: string[];
  };
}

export const STRATEGY_SECTIONS = ["quotation", "selection", "quality", "reply", "reporting"] as const;

/** A fresh copy every call, so an editor that mutates its starting values cannot change the defaults. */
export function defaultStrategy(): StrategyConfig {
  return {
    quotation: {
      targetProfitMargin: 20,
      floorPrice: 0,
      targetPrice: 0,
      currency: "CNY",
      maxConcessionPerRound: 3,
    },
    selection: {
      regions: ["CN"],
      preferLargeFactory: true,
      maxSupplierCount: 50,
      minProductionCapacity: 10_000,
      acceptTradingCompany: false,
    },
    quality: {
      requireISO9001: false,
      requireSiteInspection: false,
      requiredCertifications: [],
      requireSample: true,
    },
    reply: {
      timeoutMinutes: 3,
      maxRounds: 5,
      concurrency: 10,
      autoAcceptThreshold: 5,
      autoBlacklistOnTimeout: false,
    },
    reporting: { mode: "per_deal", digestTime: "20:00", pushToMobile: true, emailCC: [] },
  };
}

function asObject(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

/**
 * Lays the answer's sections over the defaults field by field. Fields the answer lacks keep their
 * defaults; fields it adds are kept, so a newer gateway's settings survive a save from this client.
 */
export function mergeStrategy(config: unknown): StrategyConfig {
  const answer = asObject(config);
  const merged = defaultStrategy() as unknown as Record<string, Record<string, unknown>>;
  for (const section of STRATEGY_SECTIONS) {
    merged[section] = { ...merged[section], ...asObject(answer[section]) };
  }
  return merged as unknown as StrategyConfig;
}

export async function fetchStrategy(): Promise<StrategyConfig> {
  const answer = await getJson<{ config?: unknown } | null>("/strategy");
  return mergeStrategy(answer?.config);
}

export async function saveStrategy(config: StrategyConfig): Promise<StrategyConfig> {
  const answer = await putJson<{ config?: unknown } | null>("/strategy", config);
  return mergeStrategy(answer?.config);
}
