import type { CSSProperties } from "react";
import type { Translate, TranslationKey } from "../../../shared/i18n";
import type { InquiryReport, TopCandidate } from "../queries";
import { CountUp } from "./CountUp";
import { amountSuffix, currencySymbol, unitLabel } from "./money";
import { funnelWidth, groupDigits, verdictTone } from "./reportRules";

type Advisor = NonNullable<InquiryReport["advisor"]>;

interface Money {
  currency: string;
  lang: string;
  t: Translate;
}

const FUNNEL: { key: TranslationKey; field: keyof NonNullable<Advisor["funnel"]> }[] = [
  { key: "pr_funnel_all", field: "scanned" },
  { key: "pr_funnel_matched", field: "matched" },
  { key: "pr_funnel_quoted", field: "quoted" },
  { key: "pr_funnel_best", field: "recommended" },
];

function Funnel({ funnel, t }: { funnel: Advisor["funnel"]; t: Translate }) {
  const scanned = funnel?.scanned ?? 0;
  return (
    <div className="mr-funnel">
      {FUNNEL.map(({ key, field }, row) => {
        const count = funnel?.[field] ?? 0;
        const last = row === FUNNEL.length - 1;
        return (
          <div
            key={field}
            className={`mr-funnel__row${last ? " mr-gold" : ""}`}
            data-funnel={field}
            style={{ animationDelay: `${(0.1 + 0.08 * row).toFixed(2)}s` }}
          >
            <span className="mr-funnel__label">{t(key)}</span>
            <span className="mr-bar">
              <span
                className={`mr-bar__fill${last ? " mr-bar__fill--gold" : ""}`}
                style={
                  {
                    width: `${funnelWidth(count, scanned)}%`,
                    animationDelay: `${(0.15 + 0.08 * row).toFixed(2)}s`,
                  } as CSSProperties
                }
              />
            </span>
            <CountUp className="mr-funnel__count" value={count} />
          </div>
        );
      })}
    </div>
  );
}

function Candidate({ candidate, money }: { candidate: TopCandidate; money: Money }) {
  const { currency, lang, t } = money;
  const trust = Math.round(candidate.trust ?? 0);
  return (
    <div className="mr-candidate" data-candidate="">
      <div className="mr-candidate__label">
        {candidate.label}
        {candidate.synthetic ? <span className="mr-tag mr-tag--sim">{t("pr_simulated_tag")}</span> : null}
      </div>
      <div className="mr-candidate__price mr-gold">
        {typeof candidate.price === "number" ? (
          <CountUp
            value={candidate.price}
            prefix={currencySymbol(currency)}
            suffix={`${amountSuffix(currency, lang)}${unitLabel(currency, t)}`}
          />
        ) : (
          "—"
        )}
      </div>
      <div className="mr-candidate__supplier">{candidate.supplier}</div>
      <div className="mr-candidate__trust">
        {candidate.synthetic ? t("pr_trust_sim", { n: trust }) : t("pr_trust_score", { n: trust })}
      </div>
      <div className="mr-candidate__terms">
        {t("pr_moq")} {groupDigits(candidate.moq, lang)} · {t("pr_lead_time")}{" "}
        {candidate.lead_time_days ?? "—"} {t("pr_days")}
      </div>
      {candidate.reason ? <p className="mr-candidate__reason">{candidate.reason}</p> : null}
    </div>
  );
}

export function AdvisorSection({ advisor, money }: { advisor: Advisor; money: Money }) {
  const { t } = money;
  const verdict = advisor.verdict ?? {};
  const candidates = advisor.top_candidates ?? [];
  const strategy = advisor.strategy ?? [];
  const risks = advisor.risks ?? [];
  return (
    <>
      <div className={`mr-verdict mr-tone--${verdictTone(verdict.level)}`} data-section="verdict">
        {verdict.label ? <span className="mr-badge mr-verdict__badge">{verdict.label}</span> : null}
        {verdict.headline ? <h3 className="mr-verdict__headline">{verdict.headline}</h3> : null}
        {verdict.detail ? <p className="mr-verdict__detail">{verdict.detail}</p> : null}
        <Funnel funnel={advisor.funnel} t={t} />
      </div>
      {candidates.length > 0 ? (
        <section className="mr-section" data-section="candidates">
          <h3 className="mr-section__title mr-gold">{t("pr_locked_best", { n: candidates.length })}</h3>
          <div className="mr-candidates">
            {candidates.map((candidate, i) => (
              <Candidate key={i} candidate={candidate} money={money} />
            ))}
          </div>
        </section>
      ) : null}
      {strategy.length > 0 ? (
        <section className="mr-section" data-section="strategy">
          <h3 className="mr-section__title">{t("pr_negotiation_strategy")}</h3>
          <ul className="mr-list">
            {strategy.map((item, i) => (
              <li key={item.key ?? i}>
                <strong>{item.title}</strong> <span>{item.advice}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      {risks.length > 0 ? (
        <section className="mr-section" data-section="risks">
          <h3 className="mr-section__title">{t("pr_risk_radar")}</h3>
          <ul className="mr-list">
            {risks.map((risk, i) => (
              <li key={i} className={`mr-risk mr-risk--${risk.level ?? "info"}`} data-risk-level={risk.level}>
                <strong>{risk.title}</strong> <span>{risk.advice}</span>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
      <div className="mr-divider" data-section="divider" role="separator">
        <span>{t("pr_market_detail")}</span>
      </div>
    </>
  );
}
