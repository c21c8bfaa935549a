// A matched buyer's card, for reading only, and the placeholder cards shown while matching.
import { Globe } from "lucide-react";
import type { CSSProperties } from "react";
import type { Translate } from "../../shared/i18n";
import { Skeleton } from "../../shared/ui";
import {
  companySizeLabel,
  customerTypeLabel,
  entranceIndex,
  industryLabel,
  locationLabel,
} from "./findCustomersRules";
import type { CustomerSearchItem } from "./queries";

interface ResultCardProps {
  item: CustomerSearchItem;
  position: number;
  lang: string;
  t: Translate;
}

export function ResultCard({ item, position, lang, t }: ResultCardProps) {
  const inactive = item.activity_level === "inactive";
  const industry = industryLabel(item, lang);
  return (
    <article
      className="fc-card"
      data-testid="fc-card"
      style={{ "--fc-index": entranceIndex(position) } as CSSProperties}
    >
      <div className="fc-card__tags">
        <span className="fc-tag fc-tag--industry">{industry}</span>
        <span className="fc-tag fc-tag--location">
          <Globe size={12} aria-hidden /> {locationLabel(item)}
        </span>
        {item.is_synth ? <span className="fc-tag fc-tag--synth">{t("find_customers_synth_tag")}</span> : null}
        <span className={inactive ? "fc-status fc-status--inactive" : "fc-status"}>
          {inactive ? t("find_customers_inactive") : t("find_customers_active")}
        </span>
      </div>
      <dl className="fc-card__grid">
        <div>
          <dt>{t("find_customers_type")}</dt>
          <dd data-field="type">{customerTypeLabel(item.customer_type, lang)}</dd>
        </div>
        <div>
          <dt>{t("find_customers_size")}</dt>
          <dd data-field="size">{companySizeLabel(item.company_size, lang)}</dd>
        </div>
        <div>
          <dt>{t("find_customers_industry")}</dt>
          <dd>{industry}</dd>
        </div>
        <div>
          <dt>ID</dt>
          <dd>{`#${item.id}`}</dd>
        </div>
      </dl>
      {inactive ? (
        <p className="fc-card__note">
          {t("find_customers_inactive_tip")} —— {t("find_customers_inactive_guide")}
        </p>
      ) : null}
    </article>
  );
}

function PlaceholderCard() {
  return (
    <div className="fc-card fc-card--placeholder" aria-hidden>
      <div className="fc-card__tags">
        <Skeleton width={88} height={18} />
        <Skeleton width={120} height={18} />
        <Skeleton width={56} height={18} style={{ marginLeft: "auto" }} />
      </div>
      <div className="fc-card__lines">
        <Skeleton width="65%" height={14} />
        <Skeleton width="45%" height={14} />
        <Skeleton width="55%" height={14} />
        <Skeleton width="40%" height={14} />
        <Skeleton width="85%" height={12} />
      </div>
    </div>
  );
}

export function SearchingCards() {
  return (
    <div className="fc-cards">
      <PlaceholderCard />
      <PlaceholderCard />
      <PlaceholderCard />
    </div>
  );
}
