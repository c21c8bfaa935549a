import type { Translate } from "../../../shared/i18n";
import type { InquiryReport } from "../queries";
import { realSellersLine } from "./reportRules";

export function ProvenanceNote({ provenance, t }: { provenance: InquiryReport["provenance"]; t: Translate }) {
  if (!provenance?.has_synthetic) return null;
  const sellers = realSellersLine(provenance.platform_real_sellers);
  return (
    <div className="mr-provenance" data-section="provenance">
      <span className="mr-badge mr-badge--sim">{t("pr_simulated_badge")}</span>
      <p>
        {provenance.synthetic_only
          ? t("pr_simulated_all", { n: provenance.quotes_synthetic ?? 0 })
          : t("pr_simulated_partial", {
              syn: provenance.quotes_synthetic ?? 0,
              total: provenance.quotes_total ?? 0,
            })}
      </p>
      {sellers ? (
        <p className="mr-provenance__sellers">
          {sellers.key === "pr_real_sellers" ? t(sellers.key, { n: sellers.n }) : t(sellers.key)}
        </p>
      ) : null}
    </div>
  );
}
