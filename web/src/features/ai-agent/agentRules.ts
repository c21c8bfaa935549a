// The agent view's rules as plain functions: where a visit starts, which provider is chosen, how
// the strategy's list fields are typed, which negotiation a rating is for, and the monitor's
// counters. The components only wire these to the screen.
import type { NegotiationNode, StrategyConfig } from "../../shared/gateway";
import type { TranslationKey } from "../../shared/i18n";

export type Stage = "api-key" | "onboarding" | "ready";

export type ProviderId =
  | "openai"
  | "claude"
  | "deepseek"
  | "gemini"
  | "qwen"
  | "doubao"
  | "kimi"
  | "glm"
  | "meta"
  | "mistral"
  | "grok";

export interface Provider {
  id: ProviderId;
  nameKey: TranslationKey;
  /** What a key of this provider looks like; the provider's own wording, not translated. */
  keyHint: string;
  /** The icon's monogram and colour. */
  glyph: string;
  color: string;
}

export const PROVIDERS: readonly Provider[] = [
  { id: "openai", nameKey: "agent_provider_openai", keyHint: "sk-...", glyph: "O", color: "#10a37f" },
  { id: "claude", nameKey: "agent_provider_claude", keyHint: "sk-ant-...", glyph: "C", color: "#d97757" },
  { id: "deepseek", nameKey: "agent_provider_deepseek", keyHint: "sk-...", glyph: "D", color: "#4d6bfe" },
  { id: "gemini", nameKey: "agent_provider_gemini", keyHint: "AIza...", glyph: "G", color: "#4285f4" },
  { id: "qwen", nameKey: "agent_provider_qwen", keyHint: "sk-...", glyph: "Q", color: "#615ced" },
  {
    id: "doubao",
    nameKey: "agent_provider_doubao",
    keyHint: "火山方舟 API Key",
    glyph: "豆",
    color: "#3370ff",
  },
  { id: "kimi", nameKey: "agent_provider_kimi", keyHint: "sk-...", glyph: "K", color: "#8b8b8b" },
  { id: "glm", nameKey: "agent_provider_glm", keyHint: "智谱开放平台 API Key", glyph: "Z", color: "#2563eb" },
  { id: "meta", nameKey: "agent_provider_meta", keyHint: "llama.api.key", glyph: "M", color: "#0668e1" },
  {
    id: "mistral",
    nameKey: "agent_provider_mistral",
    keyHint: "32 位字母数字密钥",
    glyph: "M",
    color: "#fa520f",
  },
  { id: "grok", nameKey: "agent_provider_grok", keyHint: "xai-...", glyph: "X", color: "#e5e5e5" },
];

/** The chips shown before "More" is pressed. */
export const DEFAULT_PROVIDER_IDS: readonly ProviderId[] = ["openai", "claude", "deepseek", "glm"];

export function providerById(id: ProviderId): Provider {
  return PROVIDERS.find((p) => p.id === id) ?? PROVIDERS[0];
}

/** The stored choice when it names a provider offered here; anything else (Settings' ids too) is OpenAI. */
export function providerFromStored(stored: string | null): ProviderId {
  return PROVIDERS.some((p) => p.id === stored) ? (stored as ProviderId) : "openai";
}

export function visibleProviders(expanded: boolean): readonly Provider[] {
  return expanded ? PROVIDERS : PROVIDERS.filter((p) => DEFAULT_PROVIDER_IDS.includes(p.id));
}

/** Where a visit starts: the working screen needs a key and a profile, onboarding only a key. */
export function stageOnEntry(apiKey: string | null, profile: string | null): Stage {
  if (apiKey && profile) return "ready";
  if (apiKey) return "onboarding";
  return "api-key";
}

/**
 * The badge names the key without showing it: its first 6 and last 4 characters. A key too short
 * for both would be shown whole, so it shows only its head.
 */
export function keyBadge(apiKey: string): string {
  if (apiKey.length <= 10) return `${apiKey.slice(0, Math.min(3, apiKey.length))}...`;
  return `${apiKey.slice(0, 6)}...${apiKey.slice(-4)}`;
}

export type StyleId = "aggressive" | "balanced" | "conservative" | "collaborative";

export interface NegotiationStyle {
  id: StyleId;
  titleKey: TranslationKey;
  descKey: TranslationKey;
  color: string;
}

export const STYLES: readonly NegotiationStyle[] = [
  {
    id: "aggressive",
    titleKey: "agent_style_aggressive",
    descKey: "agent_style_aggressive_desc",
    color: "#ef4444",
  },
  {
    id: "balanced",
    titleKey: "agent_style_balanced",
    descKey: "agent_style_balanced_desc",
    color: "#D4AF37",
  },
  {
    id: "conservative",
    titleKey: "agent_style_conservative",
    descKey: "agent_style_conservative_desc",
    color: "#B8860B",
  },
  {
    id: "collaborative",
    titleKey: "agent_style_collaborative",
    descKey: "agent_style_collaborative_desc",
    color: "#22c55e",
  },
];

export interface AgentProfile {
  companyName: string;
  contactName: string;
  productCategory: string;
  negotiationStyle: StyleId;
}

export function emptyProfile(): AgentProfile {
  return { companyName: "", contactName: "", productCategory: "", negotiationStyle: "balanced" };
}

/** Step 1 asks for the company and a person to speak for it; blanks do not count. */
export function basicInfoComplete(profile: AgentProfile): boolean {
  return profile.companyName.trim() !== "" && profile.contactName.trim() !== "";
}

export const REGIONS = ["CN", "SEA", "EU", "US", "JP", "KR"] as const;

/** A region chip adds its code at the end, or takes it out when it is already chosen. */
export function toggleRegion(regions: readonly string[], code: string): string[] {
  return regions.includes(code) ? regions.filter((r) => r !== code) : [...regions, code];
}

/** A comma-separated field's list: each part trimmed, empty parts dropped. */
export function splitList(text: string): string[] {
  return text
    .split(",")
    .map((part) => part.trim())
    .filter((part) => part !== "");
}

export function joinList(list: readonly string[]): string {
  return list.join(", ");
}

/** A number field's value; an emptied field counts as 0. */
export function numberFromField(text: string): number {
  const value = Number(text);
  return text.trim() === "" || !Number.isFinite(value) ? 0 : value;
}

export type StrategySection = keyof StrategyConfig;

/** The form with one field of one section replaced; the record itself is never changed. */
export function withField<S extends StrategySection, F extends keyof StrategyConfig[S]>(
  config: StrategyConfig,
  section: S,
  field: F,
  value: StrategyConfig[S][F],
): StrategyConfig {
  return { ...config, [section]: { ...config[section], [field]: value } };
}

/**
 * The negotiation a node's rating is for: the number of an "N-<digits>" id, else the digits that
 * end the id (trailing blanks allowed); null when the id ends without digits.
 */
export function ratingNegotiationId(nodeId: string | number | null | undefined): number | null {
  if (nodeId == null) return null;
  const id = String(nodeId);
  const match = /^N-(\d+)$/.exec(id) ?? /(\d+)\s*$/.exec(id);
  return match ? Number(match[1]) : null;
}

export type NodeTone = "active" | "revealed" | "terminated";

export function nodeTone(stage: string | null | undefined): NodeTone {
  if (stage === "combat" || stage === "scanning") return "active";
  if (stage === "locked") return "revealed";
  return "terminated";
}

export interface MonitorCounts {
  active: number;
  revealed: number;
  /** No stage the service reports means a finished deal yet, so this stays 0. */
  completed: number;
  terminated: number;
}

export function monitorCounts(nodes: readonly Pick<NegotiationNode, "stage">[]): MonitorCounts {
  const counts: MonitorCounts = { active: 0, revealed: 0, completed: 0, terminated: 0 };
  for (const { stage } of nodes) {
    if (stage === "combat" || stage === "scanning") counts.active += 1;
    else if (stage === "locked") counts.revealed += 1;
    else if (stage === "terminated") counts.terminated += 1;
  }
  return counts;
}

/** "Round: 3/5", with "?" for an unknown limit; null when the node has no round. */
export function roundLine(node: Pick<NegotiationNode, "round" | "maxRounds">, label: string): string | null {
  if (node.round == null) return null;
  return `${label}: ${node.round}/${node.maxRounds ?? "?"}`;
}

export function matchLine(node: Pick<NegotiationNode, "matchScore">, label: string): string | null {
  if (node.matchScore == null) return null;
  return `${label}: ${node.matchScore}%`;
}
