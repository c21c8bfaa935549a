import type { Translate, TranslationKey } from "../../../shared/i18n";
import type { InquiryReport } from "../queries";
import { currencySymbol, formatMoney } from "./money";
import { distributionWidths, groupDigits, responsePercent, tierLabelKey } from "./reportRules";

interface FiguresProps {
  report: InquiryReport;
  currency: string;
  lang: string;
  t: Translate;
}

function Figure({ label, value, gold }: { label: string; value: string; gold?: boolean }) {
  return (
    <div className="mr-figure">
      <div className={`mr-figure__value${gold ? " mr-gold" : ""}`}>{value}</div>
      <div className="mr-figure__label">{label}</div>
    </div>
  );
}

const PRICE_POINTS: { key: TranslationKey; field: "min" | "median" | "mean" | "max" }[] = [
  { key: "pr_price_min", field: "min" },
  { key: "pr_price_median", field: "median" },
  { key: "pr_price_avg", field: "mean" },
  { key: "pr_price_max", field: "max" },
];

export function MarketFigures({ report, currency, lang, t }: FiguresProps) {
  const coverage = report.coverage ?? {};
  const price = report.price ?? {};
  const distribution = price.distribution ?? [];
  const widths = distributionWidths(distribution.map((entry) => entry.count ?? 0));
  const tiers = Object.entries(report.tiers ?? {});
  const symbol = currencySymbol(currency);
  const leadTime = report.lead_time_days?.median;
  return (
    <>
      <div className="mr-figures" data-section="coverage">
        <Figure label={t("pr_card_inquired")} value={String(coverage.fanout ?? 0)} />
        <Figure label={t("pr_card_quoted")} value={String(coverage.quoted ?? 0)} gold />
        <Figure label={t("pr_card_response")} value={responsePercent(coverage.response_rate)} />
      </div>

      <section className="mr-section" data-section="price">
        <h3 className="mr-section__title">{t("pr_price_panorama")}</h3>
        <div className="mr-figures">
          {PRICE_POINTS.map(({ key, field }) => (
            <Figure
              key={field}
              label={t(key)}
              value={formatMoney(price[field], currency, lang)}
              gold={field === "min"}
            />
          ))}
        </div>
        {distribution.length > 0 ? (
          <div className="mr-distribution">
            {distribution.map((entry, i) => (
              <div key={`${entry.range}-${i}`} className="mr-distribution__row" data-range={entry.range}>
                <span className="mr-distribution__range">
                  {symbol}
                  {entry.range}
                </span>
                <span className="mr-bar">
                  <span className="mr-bar__fill" style={{ width: `${widths[i]}%` }} />
                </span>
                <span className="mr-distribution__count">
                  {entry.count ?? 0} {t("pr_units_company")}
                </span>
              </div>
            ))}
          </div>
        ) : null}
      </section>

      <section className="mr-section" data-section="tiers">
        <h3 className="mr-section__title">{t("pr_tier_title")}</h3>
        <div className="mr-tiers">
          {tiers.map(([name, tier]) => {
            const key = tierLabelKey(name);
            return (
              <div key={name} className="mr-tier" data-tier={name}>
                <div className="mr-tier__count">
                  {tier?.count ?? 0} {t("pr_units_company")}
                </div>
                <div className="mr-tier__label">{key ? t(key) : name}</div>
                {tier?.mean != null ? (
                  <div className="mr-tier__mean">
                    {t("pr_price_avg")} {formatMoney(tier.mean, currency, lang)}
                  </div>
                ) : null}
              </div>
            );
          })}
        </div>
        {report.note ? <p className="mr-note">{report.note}</p> : null}
      </section>

      <div className="mr-figures" data-section="medians">
        <Figure label={t("pr_moq_median")} value={groupDigits(report.moq?.median, lang)} />
        <Figure
          label={t("pr_delivery_median")}
          value={leadTime != null ? `${leadTime} ${t("pr_days")}` : "—"}
        />
      </div>
    </>
  );
}
