// First stage: choose a provider and give the agent a model key, which stays on this device.
import { ArrowLeft, Lock, ShieldCheck } from "lucide-react";
import { useState } from "react";
import type { Translate } from "../../shared/i18n";
import { providerById, type ProviderId } from "./agentRules";
import { ProviderChips } from "./ProviderChips";

export interface KeyStageProps {
  t: Translate;
  provider: ProviderId;
  onProvider(id: ProviderId): void;
  /** Stores the typed key; false when there was nothing to store. */
  onConnect(text: string): boolean;
  onBack(): void;
}

export function keyPlaceholder(t: Translate, id: ProviderId): string {
  const provider = providerById(id);
  return `${t(provider.nameKey)} · ${provider.keyHint}`;
}

export function KeyStage({ t, provider, onProvider, onConnect, onBack }: KeyStageProps) {
  const [text, setText] = useState("");
  const connect = () => {
    if (onConnect(text)) setText("");
  };
  return (
    <div className="ag-center" data-testid="ai-agent-key-stage">
      <button type="button" className="ag-back ag-back--corner" onClick={onBack}>
        <ArrowLeft size={16} aria-hidden /> {t("back")}
      </button>
      <section className="ag-card ag-connect">
        <div className="ag-connect__lock" aria-hidden>
          <Lock size={26} />
        </div>
        <h1 className="ag-connect__title">{t("ai_agent")}</h1>
        <p className="ag-muted">{t("agent_connect_ai_subtitle")}</p>
        <p className="ag-label">{t("agent_supported_providers")}</p>
        <ProviderChips t={t} selected={provider} onSelect={onProvider} />
        <label className="ag-field">
          <span className="ag-label">{t("ai_agent_api_key")}</span>
          <input
            type="password"
            autoComplete="off"
            spellCheck={false}
            autoFocus
            value={text}
            placeholder={keyPlaceholder(t, provider)}
            onChange={(e) => setText(e.currentTarget.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") connect();
            }}
          />
        </label>
        <p className="ag-hint">
          <ShieldCheck size={14} aria-hidden /> {t("agent_key_local_hint")}
        </p>
        <button type="button" className="ag-primary" disabled={text.trim() === ""} onClick={connect}>
          {t("agent_connect_ai")}
        </button>
      </section>
    </div>
  );
}
