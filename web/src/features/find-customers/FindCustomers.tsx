// The seller's customer search: one sentence about what they sell and to whom, matched against
// the service's global buyer pool. Until the first search a guide offers examples, hot categories
// and the device's recent searches; after it, only the search and its outcome remain.
import { ArrowLeft, Search, TriangleAlert } from "lucide-react";
import { useState, type FormEvent } from "react";
import { useLocale, type TranslationKey } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { QUERY_MAX_LENGTH } from "./findCustomersRules";
import { ResultCard, SearchingCards } from "./ResultCards";
import { useCustomerSearch } from "./useCustomerSearch";
import "./findCustomers.css";

const EXAMPLES = [
  "find_customers_example_led",
  "find_customers_example_auto",
  "find_customers_example_home",
] as const satisfies readonly TranslationKey[];

const HOT_CATEGORIES = [
  "find_customers_hot_led",
  "find_customers_hot_textile",
  "find_customers_hot_electronics",
  "find_customers_hot_home",
  "find_customers_hot_machinery",
  "find_customers_hot_chemical",
] as const satisfies readonly TranslationKey[];

export default function FindCustomers({ back }: ViewContext<"find-customers">) {
  const { t, lang } = useLocale();
  const [text, setText] = useState("");
  const { state, history, run, clearHistory } = useCustomerSearch(t);
  const searching = state.phase === "searching";

  const submit = (event: FormEvent) => {
    event.preventDefault();
    run(text);
  };
  const searchWith = (query: string) => {
    setText(query);
    run(query);
  };

  return (
    <div className="fc-view" data-testid="find-customers-view">
      <header className="fc-top" data-view-header>
        <button type="button" className="fc-back" onClick={back}>
          <ArrowLeft size={16} aria-hidden /> {t("back")}
        </button>
        <span className="fc-badge">{t("nav_find_customers")}</span>
      </header>
      <main className="fc-body">
        <h1 className="fc-title">{t("nav_find_customers")}</h1>
        <p className="fc-sub">{t("find_customers_guide_sub")}</p>

        <form className="fc-form" onSubmit={submit} role="search">
          <input
            className="fc-input"
            type="text"
            value={text}
            maxLength={QUERY_MAX_LENGTH}
            placeholder={t("find_customers_placeholder")}
            aria-label={t("find_customers_placeholder")}
            disabled={searching}
            onChange={(e) => setText(e.target.value)}
          />
          <button type="submit" className="fc-submit" disabled={searching}>
            <Search size={16} aria-hidden />
            {searching ? t("find_customers_searching") : t("nav_find_customers")}
          </button>
        </form>
        {state.error ? (
          <p className="fc-error" role="alert">
            <TriangleAlert size={16} aria-hidden /> {state.error}
          </p>
        ) : null}

        {state.phase === "idle" ? (
          <section className="fc-guide" data-testid="fc-guide">
            <div className="fc-guide__block">
              <h2 className="fc-guide__label">{t("find_customers_example_label")}</h2>
              <div className="fc-chips">
                {EXAMPLES.map((key) => (
                  <button
                    key={key}
                    type="button"
                    className="fc-chip fc-chip--example"
                    onClick={() => setText(t(key))}
                  >
                    {t(key)}
                  </button>
                ))}
              </div>
            </div>
            <div className="fc-guide__block">
              <h2 className="fc-guide__label">{t("find_customers_hot_label")}</h2>
              <div className="fc-chips">
                {HOT_CATEGORIES.map((key) => (
                  <button
                    key={key}
                    type="button"
                    className="fc-chip fc-chip--hot"
                    onClick={() => searchWith(t(key))}
                  >
                    {t(key)}
                  </button>
                ))}
              </div>
            </div>
            {history.length > 0 ? (
              <div className="fc-guide__block" data-testid="fc-history">
                <h2 className="fc-guide__label">
                  {t("find_customers_history_label")}
                  <button type="button" className="fc-clear" onClick={clearHistory}>
                    {t("find_customers_history_clear")}
                  </button>
                </h2>
                <div className="fc-chips">
                  {history.map((query) => (
                    <button
                      key={query}
                      type="button"
                      className="fc-chip fc-chip--history"
                      onClick={() => searchWith(query)}
                    >
                      {query}
                    </button>
                  ))}
                </div>
              </div>
            ) : null}
          </section>
        ) : null}

        {searching ? (
          <section className="fc-searching" role="status" aria-busy="true">
            <h2 className="fc-searching__title">{t("find_customers_searching")}</h2>
            <SearchingCards />
          </section>
        ) : null}

        {state.phase === "done" && state.result ? (
          <section className="fc-results">
            <div className="fc-results__head">
              <span>{t("find_customers_result_count", { n: state.result.total ?? 0 })}</span>
              {state.result.matched_labels && state.result.matched_labels.length > 0 ? (
                <span className="fc-results__labels">
                  {t("find_customers_matched_labels")}
                  {state.result.matched_labels.map((label) => (
                    <strong key={label}>{label}</strong>
                  ))}
                </span>
              ) : null}
            </div>
            <div className="fc-cards">
              {(state.result.items ?? []).map((item, position) => (
                <ResultCard
                  key={`${item.id}-${position}`}
                  item={item}
                  position={position}
                  lang={lang}
                  t={t}
                />
              ))}
            </div>
          </section>
        ) : null}
      </main>
    </div>
  );
}
