import { translateDynamic, useLocale } from "../../../shared/i18n";
import type { MyDeals } from "../../../shared/gateway";
import { cutProductName, dealChips, grouped } from "./categoryRules";

export interface DealsStripProps {
  deals: MyDeals | null;
  lang: string;
}

/** The user's deals in progress: summary pills over a sideways row of one card per request. */
export function DealsStrip({ deals, lang }: DealsStripProps) {
  const { t } = useLocale();
  const list = deals?.deals ?? [];
  if (list.length === 0) return null;
  const summary = deals?.summary ?? {};
  const pending = summary.pending_action ?? 0;
  const texts = { t, lookup: translateDynamic };
  return (
    <section className="cat-deals" aria-label={t("my_deals")}>
      <div className="cat-deals__head">
        <h2 className="cat-section-title">{t("my_deals")}</h2>
        <div className="cat-pills">
          {pending > 0 ? (
            <span className="cat-pill cat-pill--hot" data-pill="pending">
              <strong>{grouped(pending, lang)}</strong> {t("pending_your_confirm")}
            </span>
          ) : null}
          <span className="cat-pill" data-pill="active">
            <strong>{grouped(summary.active_negotiations ?? 0, lang)}</strong> {t("status_negotiating")}
          </span>
          <span className="cat-pill" data-pill="completed">
            <strong>{grouped(summary.completed ?? 0, lang)}</strong> {t("deal_closed")}
          </span>
        </div>
      </div>
      <div className="cat-deals__row">
        {list.map((deal, i) => {
          const name = deal.product_name ?? "";
          return (
            <article
              key={`${String(deal.purchase_request_id)}-${i}`}
              className={(deal.pending_action ?? 0) > 0 ? "cat-deal cat-deal--hot" : "cat-deal"}
              data-testid="deal-card"
            >
              <div className="cat-deal__name" title={name}>
                {cutProductName(name)}
              </div>
              <div className="cat-deal__qty">
                {grouped(deal.quantity ?? 0, lang)} {t("unit_pcs")}
              </div>
              <div className="cat-deal__chips">
                {dealChips(deal, texts).map((chip) => (
                  <span
                    key={chip.kind}
                    className={`cat-chip cat-chip--${chip.kind}`}
                    data-chip={chip.kind}
                    title={chip.tooltip}
                  >
                    <strong>{chip.count}</strong>
                    {chip.kind === "stalled" ? chip.text : ` ${chip.text}`}
                  </span>
                ))}
              </div>
              <div className="cat-deal__footer">
                {t("deal_total_negotiations", { n: deal.total_negotiations ?? 0 })}
              </div>
            </article>
          );
        })}
      </div>
    </section>
  );
}
