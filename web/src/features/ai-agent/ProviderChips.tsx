// The provider chips: the four most used, or all of them once "More" is pressed.
import { useState } from "react";
import type { Translate } from "../../shared/i18n";
import { visibleProviders, type Provider, type ProviderId } from "./agentRules";

export function ProviderIcon({ provider }: { provider: Provider }) {
  return (
    <span className="ag-provider-icon" style={{ background: provider.color }} aria-hidden>
      {provider.glyph}
    </span>
  );
}

export interface ProviderChipsProps {
  t: Translate;
  selected: ProviderId;
  onSelect(id: ProviderId): void;
}

export function ProviderChips({ t, selected, onSelect }: ProviderChipsProps) {
  const [expanded, setExpanded] = useState(false);
  return (
    <div className="ag-chips" role="group" aria-label={t("agent_supported_providers")}>
      {visibleProviders(expanded).map((provider) => (
        <button
          key={provider.id}
          type="button"
          className="ag-chip"
          data-provider={provider.id}
          aria-pressed={provider.id === selected}
          title={t(provider.nameKey)}
          onClick={() => onSelect(provider.id)}
        >
          <ProviderIcon provider={provider} />
          <span>{t(provider.nameKey)}</span>
        </button>
      ))}
      <button
        type="button"
        className="ag-chip ag-chip--more"
        aria-expanded={expanded}
        onClick={() => setExpanded((was) => !was)}
      >
        {t(expanded ? "agent_providers_less" : "agent_providers_more")}
      </button>
    </div>
  );
}
