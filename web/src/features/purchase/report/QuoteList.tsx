import type { Translate } from "../../../shared/i18n";
import type { InquiryQuote } from "../queries";
import { formatUnitPrice } from "./money";
import { groupDigits, trustBand } from "./reportRules";

interface QuoteListProps {
  quotes: InquiryQuote[];
  currency: string;
  lang: string;
  t: Translate;
}

export function QuoteList({ quotes, currency, lang, t }: QuoteListProps) {
  return (
    <section className="mr-section" data-section="quotes">
      <h3 className="mr-section__title">{t("pr_quote_list", { n: quotes.length })}</h3>
      <ul className="mr-quotes">
        {quotes.map((quote, i) => (
          <li key={`${quote.quote_id}-${i}`} className="mr-quote" data-quote={quote.quote_id}>
            <div className="mr-quote__price mr-gold">
              {formatUnitPrice(quote.unit_price, currency, lang, t)}
            </div>
            <div className="mr-quote__body">
              <div className="mr-quote__title">
                {quote.product_title}
                {quote.is_synth ? <span className="mr-tag mr-tag--sim">{t("ai_demo_quote")}</span> : null}
                {quote.seller_confirmed ? (
                  <span className="mr-badge mr-badge--confirmed">{t("quote_seller_confirmed_badge")}</span>
                ) : null}
              </div>
              <div className="mr-quote__meta">
                {quote.seller_name} · {t("pr_match_score", { n: Math.round((quote.match_score ?? 0) * 100) })}
                {quote.trust_score != null ? (
                  <>
                    {" "}
                    <span
                      className={`mr-trust mr-trust--${trustBand(quote.trust_score)}`}
                      data-trust={trustBand(quote.trust_score)}
                    >
                      {t("pr_trust_score", { n: Math.round(quote.trust_score) })}
                    </span>
                  </>
                ) : null}
                {" · "}
                {t("pr_moq")} {groupDigits(quote.moq, lang)} · {t("pr_lead_time")}{" "}
                {quote.lead_time_days ?? "—"} {t("pr_days")}
              </div>
            </div>
          </li>
        ))}
      </ul>
    </section>
  );
}
