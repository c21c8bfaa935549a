// Stands in for a view whose module has not been built yet, so every navigation target draws.
import { useLocale } from "../shared/i18n";
import { EmptyState } from "../shared/ui";
import { viewRegistry } from "./viewRegistry";
import type { FrameViewProps } from "./viewProps";

export default function PendingView({ view, country, back }: FrameViewProps) {
  const { t } = useLocale();
  const entry = viewRegistry[view];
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
        title={t(entry.labelKey)}
        description={view === "country-map" && country ? country.name : undefined}
        illustration={entry.illustration}
        secondaryAction={view === "home" ? undefined : { label: t("global_network"), onClick: back }}
      />
    </div>
  );
}
