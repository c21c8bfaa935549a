// The market report the purchase view shows once an inquiry has quotes. It makes no request of
// its own: the view hands it the answers and the lock action.
import { localeAccessor } from "../../../shared/i18n";
import type { InquiryDetail, InquiryReport } from "../queries";
import { AdvisorSection } from "./AdvisorSection";
import { MarketFigures } from "./MarketFigures";
import { ProvenanceNote } from "./ProvenanceNote";
import { QuoteList } from "./QuoteList";
import "./report.css";
import "./print.css";

export interface MarketReportProps {
  /** The report endpoint's answer (signed-in or public path). */
  report: InquiryReport;
  /** The inquiry with its quotes; fetched only for a signed-in request, otherwise null. */
  inquiry: InquiryDetail | null;
  /** The form's currency code ("CNY", "USD", "EUR"). */
  currency: string;
  /** The interface language code, e.g. "zh" or "en". */
  lang: string;
  /** Whether the request was a guest's (an anonymous inquiry's access token is held). */
  guestToken: boolean;
  /** Locks the best candidates and starts negotiation. */
  onLock: () => void;
  /** While the lock action runs. */
  locking: boolean;
  /** The line the last lock run left (success or failure text), or null before any run. */
  lockResult: string | null;
  /** Opens the sign-in dialog; stands in for the lock button for a guest. */
  onRequireSignIn: () => void;
}

export function MarketReport(props: MarketReportProps) {
  const { report, inquiry, currency, lang, guestToken, onLock, locking, lockResult, onRequireSignIn } = props;
  const { t } = localeAccessor();
  const quotes = !guestToken ? (inquiry?.quotes ?? []) : [];
  return (
    <div className="mr-report" data-market-report="">
      <ProvenanceNote provenance={report.provenance} t={t} />
      {report.advisor ? <AdvisorSection advisor={report.advisor} money={{ currency, lang, t }} /> : null}

      <div className="mr-title-row" data-section="title">
        <h2 className="mr-title">{t("pr_report_title")}</h2>
        <button
          type="button"
          className="mr-export"
          title={t("pr_export_hint")}
          onClick={() => window.print()}
        >
          {t("pr_export_pdf")}
        </button>
      </div>

      <MarketFigures report={report} currency={currency} lang={lang} t={t} />

      {quotes.length > 0 ? <QuoteList quotes={quotes} currency={currency} lang={lang} t={t} /> : null}

      <div className="mr-actions" data-section="actions">
        {guestToken ? (
          <button type="button" className="mr-lock" onClick={onRequireSignIn}>
            {t("pr_sign_in_to_lock")}
          </button>
        ) : (
          <>
            <button type="button" className="mr-lock" disabled={locking} onClick={onLock}>
              {locking ? t("pr_locking") : t("pr_lock_btn")}
            </button>
            {lockResult ? <p className="mr-lock-result">{lockResult}</p> : null}
          </>
        )}
      </div>
    </div>
  );
}

export default MarketReport;
