// The strategy form's life: loaded on every entry into the working screen, edited in memory, saved
// whole. Every save-bar message stays 3 s; a newer one restarts the wait.
import { useMutation, useQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { defaultStrategy, type StrategyConfig } from "../../shared/gateway";
import type { TranslationKey } from "../../shared/i18n";
import { agentKeys, fetchStrategy, saveStrategy } from "./queries";

export const MESSAGE_MS = 3000;

export interface SaveMessage {
  key: TranslationKey;
  tone: "ok" | "error" | "info";
  /** Tells two equal messages apart, so a repeated one is shown for its own 3 s. */
  serial: number;
}

export function useStrategyForm() {
  const loaded = useQuery({
    queryKey: agentKeys.strategy,
    queryFn: fetchStrategy,
    // Each visit asks afresh: the settings view may have changed the strategy meanwhile.
    staleTime: 0,
    gcTime: 0,
  });
  const [form, setForm] = useState<StrategyConfig>(defaultStrategy);
  const [placedFrom, setPlacedFrom] = useState<StrategyConfig | undefined>(undefined);
  if (loaded.data && loaded.data !== placedFrom) {
    setPlacedFrom(loaded.data);
    setForm(loaded.data);
  }

  const failure = loaded.error;
  useEffect(() => {
    if (failure) console.warn("[ai-agent] strategy load failed:", failure);
  }, [failure]);

  const [message, setMessage] = useState<SaveMessage | null>(null);
  const show = (key: TranslationKey, tone: SaveMessage["tone"]) =>
    setMessage((prev) => ({ key, tone, serial: (prev?.serial ?? 0) + 1 }));
  useEffect(() => {
    if (!message) return;
    const timer = setTimeout(() => setMessage(null), MESSAGE_MS);
    return () => clearTimeout(timer);
  }, [message]);

  // The answer is not laid back over the form: what the user sees is what was sent.
  const save = useMutation({
    mutationFn: (config: StrategyConfig) => saveStrategy(config),
    onSuccess: () => show("settings_strategy_saved", "ok"),
    onError: () => show("agent_save_failed", "error"),
  });

  return {
    form,
    setForm,
    loading: loaded.isPending,
    saving: save.isPending,
    message,
    save: () => save.mutate(form),
    restoreDefaults: () => {
      setForm(defaultStrategy());
      show("agent_default_restored", "info");
    },
  };
}

export type StrategyForm = ReturnType<typeof useStrategyForm>;
