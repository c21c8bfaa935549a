// The strategy tab: five cards that edit every field of the strategy, and the save bar.
import { BadgeCheck, BarChart3, Filter, MessageSquareReply, Receipt, type LucideIcon } from "lucide-react";
import { useState, type ReactNode } from "react";
import type { StrategyConfig } from "../../shared/gateway";
import type { Translate, TranslationKey } from "../../shared/i18n";
import { REGIONS, toggleRegion, withField, type StrategySection } from "./agentRules";
import { ResetDialog } from "./ResetDialog";
import { ListField, NumberField, SelectField, TextField, Toggle } from "./StrategyFields";
import type { StrategyForm } from "./useStrategyForm";

const CURRENCIES = [
  { value: "CNY", label: "CNY ¥" },
  { value: "USD", label: "USD $" },
  { value: "EUR", label: "EUR €" },
];

/** The fields of a section that hold values of type V. */
type FieldOf<S extends StrategySection, V> = {
  [F in keyof StrategyConfig[S]]: StrategyConfig[S][F] extends V ? F : never;
}[keyof StrategyConfig[S]];

function Card(props: {
  title: string;
  subtitle: string;
  icon: LucideIcon;
  section: string;
  children: ReactNode;
}) {
  const Icon = props.icon;
  return (
    <section className="ag-card ag-strategy-card" data-section={props.section}>
      <header className="ag-strategy-card__head">
        <Icon size={18} aria-hidden className="ag-strategy-card__icon" />
        <h3>{props.title}</h3>
        <span className="ag-strategy-card__sub">{props.subtitle}</span>
      </header>
      <div className="ag-strategy-card__body">{props.children}</div>
    </section>
  );
}

export interface StrategyTabProps {
  t: Translate;
  strategy: StrategyForm;
}

export function StrategyTab({ t, strategy }: StrategyTabProps) {
  const [confirming, setConfirming] = useState(false);
  const { form, setForm } = strategy;

  if (strategy.loading) {
    return (
      <div className="ag-loading" role="status">
        <span className="ag-spinner" aria-hidden /> {t("agent_loading_strategy")}
      </div>
    );
  }

  const set =
    <S extends StrategySection, F extends keyof StrategyConfig[S]>(section: S, field: F) =>
    (value: StrategyConfig[S][F]) =>
      setForm((current) => withField(current, section, field, value));
  const num = <S extends StrategySection>(section: S, field: FieldOf<S, number>, key: TranslationKey) => (
    <NumberField
      label={t(key)}
      value={form[section][field] as number}
      onChange={(value) => set(section, field)(value as StrategyConfig[S][typeof field])}
    />
  );
  const toggle = <S extends StrategySection>(section: S, field: FieldOf<S, boolean>, key: TranslationKey) => (
    <Toggle
      t={t}
      label={t(key)}
      value={form[section][field] as boolean}
      onChange={(value) => set(section, field)(value as StrategyConfig[S][typeof field])}
    />
  );

  return (
    <div className="ag-strategy" data-testid="ai-agent-strategy">
      <Card title={t("agent_strategy_quotation")} subtitle="QUOTATION" icon={Receipt} section="quotation">
        {num("quotation", "targetProfitMargin", "settings_target_profit_margin")}
        {num("quotation", "floorPrice", "settings_floor_price")}
        {num("quotation", "targetPrice", "settings_target_profit")}
        <SelectField
          label={t("settings_currency")}
          value={form.quotation.currency}
          options={CURRENCIES}
          onChange={set("quotation", "currency")}
        />
        {num("quotation", "maxConcessionPerRound", "settings_max_concession")}
      </Card>

      <Card title={t("agent_strategy_selection")} subtitle="SELECTION" icon={Filter} section="selection">
        <div className="ag-field">
          <span className="ag-label">{t("agent_fld_prefer_regions")}</span>
          <div className="ag-regions" role="group" aria-label={t("agent_fld_prefer_regions")}>
            {REGIONS.map((code) => (
              <button
                key={code}
                type="button"
                className="ag-region"
                aria-pressed={form.selection.regions.includes(code)}
                onClick={() =>
                  setForm((current) =>
                    withField(current, "selection", "regions", toggleRegion(current.selection.regions, code)),
                  )
                }
              >
                {code}
              </button>
            ))}
          </div>
        </div>
        {toggle("selection", "preferLargeFactory", "settings_prefer_large")}
        {num("selection", "maxSupplierCount", "settings_max_suppliers")}
        {num("selection", "minProductionCapacity", "settings_min_capacity")}
        {toggle("selection", "acceptTradingCompany", "settings_accept_trading")}
      </Card>

      <Card title={t("agent_strategy_quality")} subtitle="QUALITY" icon={BadgeCheck} section="quality">
        {toggle("quality", "requireISO9001", "agent_fld_force_iso")}
        {toggle("quality", "requireSiteInspection", "settings_factory_video")}
        {toggle("quality", "requireSample", "agent_fld_sample_test")}
        <ListField
          label={t("agent_fld_cert_list")}
          placeholder={t("agent_ph_cert")}
          value={form.quality.requiredCertifications}
          onChange={set("quality", "requiredCertifications")}
        />
      </Card>

      <Card title={t("agent_strategy_reply")} subtitle="REPLY" icon={MessageSquareReply} section="reply">
        {num("reply", "timeoutMinutes", "agent_fld_abandon")}
        {num("reply", "maxRounds", "settings_max_rounds")}
        {num("reply", "concurrency", "settings_concurrent")}
        {num("reply", "autoAcceptThreshold", "agent_fld_auto_accept")}
        {toggle("reply", "autoBlacklistOnTimeout", "settings_auto_blacklist")}
      </Card>

      <Card title={t("agent_strategy_reporting")} subtitle="REPORTING" icon={BarChart3} section="reporting">
        <SelectField
          label={t("settings_report_mode")}
          value={form.reporting.mode}
          options={[
            { value: "per_deal", label: t("agent_report_per_deal") },
            { value: "daily_digest", label: t("agent_report_daily") },
          ]}
          onChange={set("reporting", "mode")}
        />
        {form.reporting.mode === "daily_digest" && (
          <TextField
            label={t("agent_fld_push_time")}
            placeholder={t("agent_ph_push_time")}
            value={form.reporting.digestTime}
            onChange={set("reporting", "digestTime")}
          />
        )}
        {toggle("reporting", "pushToMobile", "agent_fld_push_phone")}
        <ListField
          label={t("agent_fld_email_cc")}
          value={form.reporting.emailCC}
          onChange={set("reporting", "emailCC")}
        />
      </Card>

      <div className="ag-savebar" data-testid="ai-agent-savebar">
        <span
          className={`ag-savebar__message${strategy.message ? ` ag-savebar__message--${strategy.message.tone}` : ""}`}
          role="status"
          aria-live="polite"
        >
          {strategy.message ? t(strategy.message.key) : ""}
        </span>
        <button
          type="button"
          className="ag-secondary"
          disabled={strategy.saving}
          onClick={() => setConfirming(true)}
        >
          {t("agent_restore_default")}
        </button>
        <button type="button" className="ag-primary" disabled={strategy.saving} onClick={strategy.save}>
          {t(strategy.saving ? "agent_saving" : "agent_save_strategy")}
        </button>
      </div>

      {confirming && (
        <ResetDialog
          t={t}
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            strategy.restoreDefaults();
            setConfirming(false);
          }}
        />
      )}
    </div>
  );
}
