// The AI agent view: connect a model key, tell the agent who it works for, then the working
// screen with the strategy and the negotiations. The first two stages live on this device only.
import { useState } from "react";
import { useLocale } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { stageOnEntry, type ProviderId, type Stage } from "./agentRules";
import { forgetApiKey, saveApiKey, storedApiKey, storedProfile, storedProvider } from "./agentStorage";
import { KeyStage } from "./KeyStage";
import { Onboarding } from "./Onboarding";
import { WorkingScreen } from "./WorkingScreen";
import "./aiAgent.css";

export default function AIAgent({ back }: ViewContext<"ai-agent">) {
  const { t } = useLocale();
  const [stage, setStage] = useState<Stage>(() => stageOnEntry(storedApiKey(), storedProfile()));
  const [provider, setProvider] = useState<ProviderId>(storedProvider);
  const [apiKey, setApiKey] = useState<string | null>(storedApiKey);

  /**
   * Stores a typed key; without a profile yet, the agent's setup comes next. A profile can outlive
   * its key (the settings view may empty the key alone); connecting again then goes straight to
   * the working screen rather than leaving the user on the key screen.
   */
  const connect = (text: string): boolean => {
    if (!saveApiKey(text, provider)) return false;
    setApiKey(storedApiKey());
    if (storedProfile() === null) setStage("onboarding");
    else if (stage === "api-key") setStage("ready");
    return true;
  };

  const disconnect = () => {
    forgetApiKey();
    setApiKey(null);
    setStage("api-key");
  };

  return (
    <div className="ag-view" data-testid="ai-agent-view" data-stage={stage}>
      <div className="ag-backdrop" aria-hidden />
      {stage === "api-key" && (
        <KeyStage t={t} provider={provider} onProvider={setProvider} onConnect={connect} onBack={back} />
      )}
      {stage === "onboarding" && <Onboarding t={t} onBack={back} onFinish={() => setStage("ready")} />}
      {stage === "ready" && (
        <WorkingScreen t={t} apiKey={apiKey ?? ""} onSaveKey={connect} onDelete={disconnect} onBack={back} />
      )}
    </div>
  );
}
