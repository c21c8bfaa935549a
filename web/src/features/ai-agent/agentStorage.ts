// What the agent keeps on this device. The model key never leaves it: nothing here is sent to the
// gateway, and the onboarding profile stays local too.
import { readStored, removeStored, writeStored } from "../../shared/platform/storage";
import { providerFromStored, type AgentProfile, type ProviderId } from "./agentRules";

/** Shared with the settings view, which edits the same key. */
export const API_KEY_KEY = "tessam_api_key";
export const LLM_PROVIDER_KEY = "tessam_llm_provider";
export const ONBOARDED_KEY = "tessam_onboarded";

export function storedApiKey(): string | null {
  return readStored(API_KEY_KEY);
}

export function storedProfile(): string | null {
  return readStored(ONBOARDED_KEY);
}

export function storedProvider(): ProviderId {
  return providerFromStored(readStored(LLM_PROVIDER_KEY));
}

/** Saves a typed key with its provider; answers false (and stores nothing) for a blank one. */
export function saveApiKey(text: string, provider: ProviderId): boolean {
  const key = text.trim();
  if (key === "") return false;
  writeStored(API_KEY_KEY, key);
  writeStored(LLM_PROVIDER_KEY, provider);
  return true;
}

/** Forgets the key and the profile; the provider choice stays for the next key. */
export function forgetApiKey(): void {
  removeStored(API_KEY_KEY);
  removeStored(ONBOARDED_KEY);
}

export function saveProfile(profile: AgentProfile): void {
  writeStored(ONBOARDED_KEY, JSON.stringify(profile));
}
