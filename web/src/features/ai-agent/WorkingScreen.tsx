// The working screen: header with the key badge, key editing, the status card, and the strategy
// and monitor tabs.
import { ArrowLeft, Bot, KeyRound, Radar, SlidersHorizontal } from "lucide-react";
import { useState } from "react";
import type { Translate } from "../../shared/i18n";
import { keyBadge } from "./agentRules";
import { MonitorTab } from "./MonitorTab";
import { StrategyTab } from "./StrategyTab";
import { useStrategyForm } from "./useStrategyForm";

type Tab = "config" | "monitor";

export interface WorkingScreenProps {
  t: Translate;
  apiKey: string;
  /** Stores a typed key; false when there was nothing to store. */
  onSaveKey(text: string): boolean;
  onDelete(): void;
  onBack(): void;
}

function KeyInput(props: {
  value: string;
  placeholder: string;
  onChange(value: string): void;
  onEnter(): void;
  autoFocus?: boolean;
}) {
  return (
    <input
      type="password"
      autoComplete="off"
      spellCheck={false}
      className="ag-key-input"
      aria-label={props.placeholder}
      placeholder={props.placeholder}
      autoFocus={props.autoFocus}
      value={props.value}
      onChange={(e) => props.onChange(e.currentTarget.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter") props.onEnter();
      }}
    />
  );
}

export function WorkingScreen({ t, apiKey, onSaveKey, onDelete, onBack }: WorkingScreenProps) {
  const [tab, setTab] = useState<Tab>("config");
  const [editingKey, setEditingKey] = useState(false);
  // Both key editors show and change the same text.
  const [draftKey, setDraftKey] = useState("");
  const strategy = useStrategyForm();
  const blank = draftKey.trim() === "";
  const saveKey = () => {
    if (!blank && onSaveKey(draftKey)) setDraftKey("");
  };

  return (
    <div className="ag-ready" data-testid="ai-agent-ready" data-tab={tab}>
      <header className="ag-header" data-view-header>
        <button type="button" className="ag-back" onClick={onBack}>
          <ArrowLeft size={16} aria-hidden /> {t("agent_back")}
        </button>
        <Bot size={22} aria-hidden className="ag-header__icon" />
        <div className="ag-header__titles">
          <h1 className="ag-header__title">{t("agent_ai_agent_title")}</h1>
          <span className="ag-header__sub">{t("ai_agent_label")}</span>
        </div>
        <div className="ag-header__key">
          {editingKey ? (
            <>
              <KeyInput
                value={draftKey}
                placeholder={t("agent_ph_new_key")}
                onChange={setDraftKey}
                onEnter={saveKey}
                autoFocus
              />
              <button type="button" className="ag-primary ag-small" disabled={blank} onClick={saveKey}>
                {t("ai_agent_save")}
              </button>
              <button
                type="button"
                className="ag-secondary ag-small"
                onClick={() => {
                  setEditingKey(false);
                  setDraftKey("");
                }}
              >
                {t("cancel")}
              </button>
            </>
          ) : (
            <button
              type="button"
              className="ag-key-badge"
              data-testid="ai-agent-key-badge"
              onClick={() => setEditingKey(true)}
            >
              <KeyRound size={14} aria-hidden /> {keyBadge(apiKey)}
            </button>
          )}
        </div>
      </header>

      <main className="ag-body">
        <section className="ag-card ag-status" data-testid="ai-agent-status">
          <div className="ag-status__item">
            <span className="ag-status__dot" aria-hidden />
            <span className="ag-label">{t("agent_status_label")}</span>
            <strong>{t("agent_status_online")}</strong>
          </div>
          <div className="ag-status__item">
            <span className="ag-label">{t("agent_strategy_configured")}</span>
            <strong data-strategy-count="">{strategy.loading ? "..." : "5/5"}</strong>
          </div>
          <div className="ag-status__item">
            <span className="ag-label">{t("ai_agent_api_key")}</span>
            <strong>{t("agent_connected")}</strong>
          </div>
        </section>

        <div className="ag-entries" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={tab === "config"}
            className="ag-card ag-entry"
            onClick={() => setTab("config")}
          >
            <SlidersHorizontal size={20} aria-hidden className="ag-entry__icon" />
            <span className="ag-entry__title">{t("agent_entry_strategy")}</span>
            <span className="ag-entry__desc">{t("agent_entry_strategy_desc")}</span>
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === "monitor"}
            className="ag-card ag-entry"
            onClick={() => setTab("monitor")}
          >
            <Radar size={20} aria-hidden className="ag-entry__icon" />
            <span className="ag-entry__title">
              {t("agent_entry_monitor")} <span className="ag-badge">{t("agent_badge_dev")}</span>
            </span>
            <span className="ag-entry__desc">{t("agent_entry_monitor_desc")}</span>
          </button>
        </div>

        {editingKey && (
          <div className="ag-card ag-keybar" data-testid="ai-agent-keybar">
            <KeyInput
              value={draftKey}
              placeholder={t("agent_ph_key_format")}
              onChange={setDraftKey}
              onEnter={saveKey}
            />
            <button type="button" className="ag-primary ag-small" disabled={blank} onClick={saveKey}>
              {t("agent_save")}
            </button>
            <button type="button" className="ag-danger ag-small" onClick={onDelete}>
              {t("agent_delete")}
            </button>
          </div>
        )}

        <div role="tabpanel">
          {tab === "config" ? <StrategyTab t={t} strategy={strategy} /> : <MonitorTab t={t} />}
        </div>
      </main>
    </div>
  );
}
