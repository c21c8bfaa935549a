// Second stage: a short business profile and a negotiation style, kept on this device only.
import { ArrowLeft, Check, Handshake, Scale, ShieldCheck, Swords, type LucideIcon } from "lucide-react";
import { useState, type ChangeEvent, type CSSProperties } from "react";
import type { Translate, TranslationKey } from "../../shared/i18n";
import { basicInfoComplete, emptyProfile, STYLES, type AgentProfile, type StyleId } from "./agentRules";
import { saveProfile } from "./agentStorage";

const STYLE_ICONS: Record<StyleId, LucideIcon> = {
  aggressive: Swords,
  balanced: Scale,
  conservative: ShieldCheck,
  collaborative: Handshake,
};

const STEPS: readonly TranslationKey[] = ["agent_basic_info", "agent_negotiation_style"];

export interface OnboardingProps {
  t: Translate;
  /** Leaves the view. */
  onBack(): void;
  /** The profile is stored; the working screen comes next. */
  onFinish(): void;
}

export function Onboarding({ t, onBack, onFinish }: OnboardingProps) {
  const [step, setStep] = useState<1 | 2>(1);
  const [profile, setProfile] = useState<AgentProfile>(emptyProfile);
  const edit = (field: "companyName" | "contactName" | "productCategory") => ({
    value: profile[field],
    onChange: (e: ChangeEvent<HTMLInputElement>) => {
      const value = e.currentTarget.value;
      setProfile((p) => ({ ...p, [field]: value }));
    },
  });

  return (
    <div className="ag-center" data-testid="ai-agent-onboarding" data-step={step}>
      <button type="button" className="ag-back ag-back--corner" onClick={onBack}>
        <ArrowLeft size={16} aria-hidden /> {t("agent_back")}
      </button>
      <section className="ag-card ag-onboarding">
        <ol className="ag-steps">
          {STEPS.map((key, i) => {
            const n = i + 1;
            const done = n < step;
            return (
              <li
                key={key}
                className={`ag-step${n === step ? " ag-step--current" : ""}${done ? " ag-step--done" : ""}`}
                aria-current={n === step ? "step" : undefined}
              >
                <span className="ag-step__dot">{done ? <Check size={12} aria-label="✓" /> : n}</span>
                {t(key)}
              </li>
            );
          })}
        </ol>
        {step === 1 ? (
          <>
            <h2 className="ag-section-title">{t("agent_basic_info")}</h2>
            <p className="ag-muted">{t("agent_basic_desc")}</p>
            <label className="ag-field">
              <span className="ag-label">{t("agent_company_name")}</span>
              <input autoFocus placeholder={t("agent_ph_company")} {...edit("companyName")} />
            </label>
            <label className="ag-field">
              <span className="ag-label">{t("agent_contact_name")}</span>
              <input placeholder={t("agent_ph_contact")} {...edit("contactName")} />
            </label>
            <label className="ag-field">
              <span className="ag-label">{t("agent_product_category")}</span>
              <input placeholder={t("agent_ph_category")} {...edit("productCategory")} />
            </label>
            <div className="ag-actions">
              <button
                type="button"
                className="ag-primary"
                disabled={!basicInfoComplete(profile)}
                onClick={() => setStep(2)}
              >
                {t("agent_next")}
              </button>
            </div>
          </>
        ) : (
          <>
            <h2 className="ag-section-title">{t("agent_choose_style")}</h2>
            <p className="ag-muted">{t("agent_choose_style_desc")}</p>
            <div className="ag-styles" role="radiogroup" aria-label={t("agent_negotiation_style")}>
              {STYLES.map((style) => {
                const Icon = STYLE_ICONS[style.id];
                const chosen = profile.negotiationStyle === style.id;
                return (
                  <button
                    key={style.id}
                    type="button"
                    role="radio"
                    aria-checked={chosen}
                    data-style={style.id}
                    className={`ag-style${chosen ? " ag-style--chosen" : ""}`}
                    style={{ "--ag-accent": style.color } as CSSProperties}
                    onClick={() => setProfile((p) => ({ ...p, negotiationStyle: style.id }))}
                  >
                    <Icon size={20} aria-hidden className="ag-style__icon" />
                    <span className="ag-style__title">{t(style.titleKey)}</span>
                    <span className="ag-style__desc">{t(style.descKey)}</span>
                    {chosen && <Check size={16} aria-hidden className="ag-style__check" />}
                  </button>
                );
              })}
            </div>
            <div className="ag-actions">
              <button type="button" className="ag-secondary" onClick={() => setStep(1)}>
                {t("agent_prev")}
              </button>
              <button
                type="button"
                className="ag-primary"
                onClick={() => {
                  saveProfile(profile);
                  onFinish();
                }}
              >
                {t("agent_finish")}
              </button>
            </div>
          </>
        )}
      </section>
    </div>
  );
}
