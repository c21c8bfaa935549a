// The seller's desk: quotes the seller's agent made, which wait for the seller to confirm or revise
// them before buyers see them, the agent's other quotes, and deal results registered after offline
// deals. Every failure reads the same one line; the lists keep what they showed.
import { ArrowLeft, BriefcaseBusiness, RefreshCw } from "lucide-react";
import { useState } from "react";
import { useLocale } from "../../shared/i18n";
import type { ViewContext } from "../../shared/views";
import { DealCard, OtherQuoteCard, PendingQuoteCard } from "./WorkbenchCards";
import { countPendingDeals, splitQuotes } from "./workbenchRules";
import { runningKey, useWorkbench } from "./useWorkbench";
import "./workbench.css";

export default function SellerWorkbench({ back }: ViewContext<"workbench">) {
  const { t } = useLocale();
  const wb = useWorkbench();
  const [reviseOpen, setReviseOpen] = useState<string | number | null>(null);
  const { pending, others } = splitQuotes(wb.quotes);
  const pendingDeals = countPendingDeals(wb.results);
  const busy = wb.running !== null;

  return (
    <div className="wb-view" data-testid="workbench-view">
      <header className="wb-header" data-view-header>
        <button type="button" className="wb-back" onClick={back} aria-label={t("back")}>
          <ArrowLeft size={16} aria-hidden /> {t("back")}
        </button>
        <h1 className="wb-title">
          <BriefcaseBusiness size={20} aria-hidden /> {t("wb_title")}
        </h1>
        <button type="button" className="wb-refresh" onClick={wb.reload} disabled={wb.loading}>
          <RefreshCw size={15} aria-hidden className={wb.loading ? "wb-spin" : undefined} />
          {t("wb_refresh")}
        </button>
      </header>
      <main className="wb-body">
        {wb.failed ? (
          <div className="wb-banner wb-banner--error" role="alert">
            {t("wb_err")}
          </div>
        ) : null}
        {wb.success ? (
          <button type="button" className="wb-banner wb-banner--ok" role="status" onClick={wb.clearSuccess}>
            {t(wb.success)}
          </button>
        ) : null}

        <section className="wb-section" data-testid="wb-pending">
          <h2 className="wb-section__title">
            {t("wb_pending_quotes")} <span className="wb-count">{pending.length}</span>
          </h2>
          <p className="wb-hint">{t("wb_pending_hint")}</p>
          {pending.length === 0 && wb.loaded && !wb.loading ? (
            <p className="wb-empty">{t("wb_no_quotes")}</p>
          ) : null}
          {pending.map((quote) => (
            <PendingQuoteCard
              key={quote.quote_id}
              quote={quote}
              t={t}
              reviseOpen={reviseOpen === quote.quote_id}
              confirming={wb.running === runningKey("confirm-quote", quote.quote_id)}
              revising={wb.running === runningKey("revise-quote", quote.quote_id)}
              busy={busy}
              onConfirm={() => wb.confirmQuote(quote.quote_id)}
              onToggleRevise={() =>
                setReviseOpen((open) => (open === quote.quote_id ? null : quote.quote_id))
              }
              onRevise={(revision) => wb.reviseQuote(quote.quote_id, revision, () => setReviseOpen(null))}
            />
          ))}
        </section>

        <section className="wb-section" data-testid="wb-others">
          <h2 className="wb-section__title">
            {t("wb_all_quotes")} <span className="wb-count">{others.length}</span>
          </h2>
          {others.length === 0 && wb.loaded && !wb.loading ? (
            <p className="wb-empty">{t("wb_no_quotes")}</p>
          ) : null}
          {others.map((quote) => (
            <OtherQuoteCard key={quote.quote_id} quote={quote} t={t} />
          ))}
        </section>

        <section className="wb-section" data-testid="wb-deals">
          <h2 className="wb-section__title">
            {t("wb_deal_results")}
            {pendingDeals > 0 ? <span className="wb-count">{pendingDeals}</span> : null}
          </h2>
          {wb.results.length === 0 && wb.loaded && !wb.loading ? (
            <p className="wb-empty">{t("wb_empty")}</p>
          ) : null}
          {wb.results.map((result) => (
            <DealCard
              key={result.id}
              result={result}
              t={t}
              running={wb.running === runningKey("confirm-deal", result.id)}
              busy={busy}
              onConfirm={() => wb.confirmDeal(result.id)}
            />
          ))}
        </section>
      </main>
    </div>
  );
}
