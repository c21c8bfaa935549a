// Stands in for a view whose feature has not been built yet, so every navigation target draws.
import { useLocale, type TranslationKey } from "../shared/i18n";
import { EmptyState, type Illustration } from "../shared/ui";
import type { ViewContext } from "../shared/views";

export interface PendingViewProps extends ViewContext {
  labelKey: TranslationKey;
  illustration: Illustration;
}

export default function PendingView({ view, params, back, labelKey, illustration }: PendingViewProps) {
  const { t } = useLocale();
  const country = (params as { country?: { name: string } }).country;
  return (
    <div
      style={{
        position: "absolute",
        inset: 0,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
      }}
    >
      <EmptyState
        title={t(labelKey)}
        description={view === "country-map" && country ? country.name : undefined}
        illustration={illustration}
        secondaryAction={view === "home" ? undefined : { label: t("global_network"), onClick: back }}
      />
    </div>
  );
}
