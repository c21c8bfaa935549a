// The settings view's rules as plain functions and tables: the model providers, what is read from
// and written to storage, how the strategy fields read what the user typed, and the account card.
import type { StrategyConfig } from "../../shared/gateway";
import type { TranslationKey } from "../../shared/i18n";
import { readStored, writeStored } from "../../shared/platform/storage";

export const API_KEY_KEY = "tessam_api_key";
export const API_PROVIDER_KEY = "tessam_api_provider";

export interface ProviderEntry {
  id: string;
  labelKey: TranslationKey;
  /** How the provider's keys usually begin, for the key field's placeholder. */
  keyPrefix: string;
}

export const PROVIDERS: readonly ProviderEntry[] = [
  { id: "openai", labelKey: "agent_provider_openai", keyPrefix: "sk-" },
  { id: "anthropic", labelKey: "agent_provider_claude", keyPrefix: "sk-ant-" },
  { id: "google", labelKey: "agent_provider_gemini", keyPrefix: "AIza" },
  { id: "dashscope", labelKey: "agent_provider_qwen", keyPrefix: "sk-" },
  { id: "deepseek", labelKey: "agent_provider_deepseek", keyPrefix: "sk-" },
  { id: "zhipu", labelKey: "ai_agent_provider_zhipu", keyPrefix: "" },
  { id: "moonshot", labelKey: "ai_agent_provider_kimi", keyPrefix: "sk-" },
  { id: "custom", labelKey: "settings_provider_custom", keyPrefix: "sk-" },
];

export const DEFAULT_PROVIDER = "openai";

export function knownProvider(id: string | null): string {
  return PROVIDERS.some((p) => p.id === id) ? (id as string) : DEFAULT_PROVIDER;
}

export function keyPlaceholder(providerId: string): string {
  const entry = PROVIDERS.find((p) => p.id === providerId);
  return `${entry?.keyPrefix ?? ""}...`;
}

export interface ModelSettings {
  provider: string;
  apiKey: string;
}

export function readModelSettings(): ModelSettings {
  return { provider: knownProvider(readStored(API_PROVIDER_KEY)), apiKey: readStored(API_KEY_KEY) ?? "" };
}

/** The key goes in exactly as typed: blanks included, as the agent view reads it back. */
export function writeModelSettings({ provider, apiKey }: ModelSettings): void {
  writeStored(API_KEY_KEY, apiKey);
  writeStored(API_PROVIDER_KEY, provider);
}

/** The reading of the key field only; nothing here tests the key against the provider. */
export function keyConfigured(apiKey: string): boolean {
  return apiKey !== "";
}

/** The avatar's letter: the e-mail's first character in upper case, else a placeholder. */
export function avatarLetter(email: string | null): string {
  const first = email ? Array.from(email.trim())[0] : undefined;
  return first ? first.toUpperCase() : "U";
}

/** A decimal as typed; empty, unreadable or out of range gives 0. */
export function parseDecimal(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : 0;
}

/** A whole number as typed (the fraction is dropped); empty or unreadable gives `fallback`. */
export function parseWhole(text: string, fallback: number): number {
  const value = Number.parseInt(text, 10);
  return Number.isSafeInteger(value) ? value : fallback;
}

type SectionName = keyof StrategyConfig;

interface FieldBase {
  section: SectionName;
  field: string;
  label: TranslationKey;
}

export type StrategyField =
  | (FieldBase & { kind: "decimal" })
  | (FieldBase & { kind: "whole"; fallback: number })
  | (FieldBase & { kind: "check" })
  | (FieldBase & { kind: "time" })
  | (FieldBase & { kind: "select"; options: readonly { value: string; label: TranslationKey }[] });

export type StrategyCardIcon = "quotation" | "selection" | "quality" | "reply" | "reporting";

export interface StrategyCard {
  icon: StrategyCardIcon;
  title: TranslationKey;
  fields: readonly StrategyField[];
}

/** The part of the strategy this view edits; regions, certifications and copies stay as loaded. */
export const STRATEGY_CARDS: readonly StrategyCard[] = [
  {
    icon: "quotation",
    title: "settings_quotation_strategy",
    fields: [
      {
        kind: "decimal",
        section: "quotation",
        field: "targetProfitMargin",
        label: "settings_target_profit_margin",
      },
      { kind: "decimal", section: "quotation", field: "floorPrice", label: "settings_floor_price" },
      { kind: "decimal", section: "quotation", field: "targetPrice", label: "settings_target_profit" },
      {
        kind: "select",
        section: "quotation",
        field: "currency",
        label: "settings_currency",
        options: [
          { value: "CNY", label: "settings_currency_cny" },
          { value: "USD", label: "settings_currency_usd" },
          { value: "EUR", label: "settings_currency_eur" },
        ],
      },
      {
        kind: "decimal",
        section: "quotation",
        field: "maxConcessionPerRound",
        label: "settings_max_concession",
      },
    ],
  },
  {
    icon: "selection",
    title: "settings_selection_strategy",
    fields: [
      {
        kind: "whole",
        section: "selection",
        field: "maxSupplierCount",
        label: "settings_max_suppliers",
        fallback: 1,
      },
      {
        kind: "whole",
        section: "selection",
        field: "minProductionCapacity",
        label: "settings_min_capacity",
        fallback: 0,
      },
      { kind: "check", section: "selection", field: "preferLargeFactory", label: "settings_prefer_large" },
      {
        kind: "check",
        section: "selection",
        field: "acceptTradingCompany",
        label: "settings_accept_trading",
      },
    ],
  },
  {
    icon: "quality",
    title: "settings_quality_control",
    fields: [
      { kind: "check", section: "quality", field: "requireISO9001", label: "settings_iso9001" },
      { kind: "check", section: "quality", field: "requireSiteInspection", label: "settings_factory_video" },
      { kind: "check", section: "quality", field: "requireSample", label: "settings_sample" },
    ],
  },
  {
    icon: "reply",
    title: "settings_reply_concurrency",
    fields: [
      { kind: "whole", section: "reply", field: "timeoutMinutes", label: "settings_timeout", fallback: 1 },
      { kind: "whole", section: "reply", field: "maxRounds", label: "settings_max_rounds", fallback: 1 },
      { kind: "whole", section: "reply", field: "concurrency", label: "settings_concurrent", fallback: 1 },
      { kind: "decimal", section: "reply", field: "autoAcceptThreshold", label: "settings_auto_accept" },
      { kind: "check", section: "reply", field: "autoBlacklistOnTimeout", label: "settings_auto_blacklist" },
    ],
  },
  {
    icon: "reporting",
    title: "settings_reporting_strategy",
    fields: [
      {
        kind: "select",
        section: "reporting",
        field: "mode",
        label: "settings_report_mode",
        options: [
          { value: "per_deal", label: "settings_per_deal" },
          { value: "daily_digest", label: "agent_report_daily" },
        ],
      },
      { kind: "time", section: "reporting", field: "digestTime", label: "agent_fld_push_time" },
      { kind: "check", section: "reporting", field: "pushToMobile", label: "settings_push_to_phone" },
    ],
  },
];

/** What a number field's text stands for. */
export function parseNumberField(field: StrategyField, text: string): number {
  return field.kind === "whole" ? parseWhole(text, field.fallback) : parseDecimal(text);
}

export function fieldValue(strategy: StrategyConfig, field: StrategyField): unknown {
  return (strategy[field.section] as unknown as Record<string, unknown>)[field.field];
}

/** A new record with one field changed; the other fields and sections are the same objects. */
export function withField(strategy: StrategyConfig, field: StrategyField, value: unknown): StrategyConfig {
  return { ...strategy, [field.section]: { ...strategy[field.section], [field.field]: value } };
}
