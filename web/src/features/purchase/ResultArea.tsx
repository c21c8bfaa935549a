// The area under the form, one screen per phase: the broadcast under way, quotes arriving, the
// failure with its way out, and the finished market report.
import { Radar, RotateCw } from "lucide-react";
import type { Translate } from "../../shared/i18n";
import { MarketReport } from "./report/MarketReport";
import { formatMoney } from "./report/money";
import { groupedCount, suggestionLabel, suppliersAsked, type Currency } from "./purchaseRules";
import type { FlowState } from "./usePurchaseFlow";

export interface ResultAreaProps {
  state: FlowState;
  t: Translate;
  lang: string;
  currency: Currency;
  guestToken: boolean;
  onRetry(): void;
  onSuggestion(category: string): void;
  onLock(): void;
  locking: boolean;
  onRequireSignIn(): void;
}

function Quoting({ state, t, lang, currency }: Pick<ResultAreaProps, "state" | "t" | "lang" | "currency">) {
  const n = suppliersAsked(state.report, state.answer);
  const got = state.report?.coverage?.quoted ?? 0;
  const price = state.report?.price;
  const money = (value: number | null | undefined) => formatMoney(value, currency, lang);
  const banded = got > 0 && price?.min != null && price?.max != null;
  return (
    <section className="pr-card pr-progress" data-phase="quoting" aria-live="polite">
      <h2 className="pr-progress__title">{t("pr_sent_to", { n })}</h2>
      <p className="pr-progress__line">
        <span className="pr-pulse" aria-hidden />
        {t("pr_quoting_progress", { got, total: n })}
      </p>
      {banded && (
        <p className="pr-progress__band">
          {t("pr_price_band", { min: money(price.min), max: money(price.max), mean: money(price.mean) })}
        </p>
      )}
    </section>
  );
}

function Failure({ state, t, lang, onRetry, onSuggestion }: ResultAreaProps) {
  return (
    <section className="pr-card pr-failure" data-phase="error" role="alert">
      <h2 className="pr-failure__title">{t("pr_error_title")}</h2>
      <p>{state.error}</p>
      {state.echo && <p className="pr-muted">{t("pr_query_echo", { query: state.echo })}</p>}
      {!lang.startsWith("zh") && <p className="pr-muted">{t("pr_no_match_intl_guide")}</p>}
      {state.suggestions.length > 0 && (
        <div className="pr-failure__suggest">
          <p>{t("pr_no_match_suggest")}</p>
          <div className="pr-chips">
            {state.suggestions.map((s, i) => (
              <button
                key={`${s.category ?? ""}-${i}`}
                type="button"
                className="pr-chip"
                onClick={() => onSuggestion(s.category ?? "")}
              >
                {suggestionLabel(s, lang)}
                <span className="pr-chip__count">{groupedCount(s.products ?? 0, lang)}</span>
              </button>
            ))}
          </div>
        </div>
      )}
      <button type="button" className="pr-button" onClick={onRetry}>
        <RotateCw size={14} aria-hidden /> {t("retry")}
      </button>
    </section>
  );
}

export function ResultArea(props: ResultAreaProps) {
  const { state, t, lang, currency } = props;
  switch (state.phase) {
    case "idle":
      return null;
    case "broadcasting":
      return (
        <section className="pr-card pr-progress" data-phase="broadcasting" aria-live="polite">
          <h2 className="pr-progress__title">
            <Radar size={18} className="pr-spin-slow" aria-hidden /> {t("pr_broadcasting_title")}
          </h2>
          <p className="pr-muted">{t("pr_broadcasting_desc")}</p>
        </section>
      );
    case "quoting":
      return <Quoting state={state} t={t} lang={lang} currency={currency} />;
    case "error":
      return <Failure {...props} />;
    case "done":
      return state.report ? (
        <div data-phase="done">
          <MarketReport
            report={state.report}
            inquiry={state.detail}
            currency={currency}
            lang={lang}
            guestToken={props.guestToken}
            onLock={props.onLock}
            locking={props.locking}
            lockResult={state.lockResult}
            onRequireSignIn={props.onRequireSignIn}
          />
        </div>
      ) : null;
  }
}
