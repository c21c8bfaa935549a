// The seller's store editor. Without a store the seller chooses how to start (from scratch, a
// short guided start, or a website's address); with one, the editor holds the store's profile
// modules and products, saves and publishes. Signed out, only the sign-in prompt shows.
import type { ReactNode } from "react";
import { useLocale } from "../../shared/i18n";
import { EmptyState, FriendlyError, SkeletonList } from "../../shared/ui";
import type { ViewContext } from "../../shared/views";
import { ChooseScreen } from "./ChooseScreen";
import { GuidedStartScreen, ImportScreen } from "./StartScreens";
import { StoreEditor } from "./StoreEditor";
import { StoreHeader } from "./StoreHeader";
import { useSupplierStore } from "./useSupplierStore";
import "./store.css";

export default function SupplierStore({ back, signedIn, requireSignIn }: ViewContext<"store">) {
  const { t } = useLocale();
  const store = useSupplierStore(t, signedIn);
  const title = `🏪 ${t("supplier")}`;

  let screen: ReactNode;
  if (!signedIn) {
    screen = (
      <>
        <StoreHeader title={title} onBack={back} backLabel={t("back")} />
        <div className="st-centre">
          <EmptyState
            illustration="lock"
            title={t("store_login_required")}
            description={t("store_login_required_desc")}
            primaryAction={{ label: t("auth_login"), onClick: requireSignIn }}
          />
        </div>
      </>
    );
  } else if (store.loading) {
    screen = (
      <>
        <StoreHeader title={title} onBack={back} backLabel={t("back")} />
        <main className="st-body">
          <SkeletonList rows={4} label={t("loading")} />
        </main>
      </>
    );
  } else if (store.error && !store.store && store.mode !== "import" && store.mode !== "ai") {
    screen = (
      <>
        <StoreHeader title={title} onBack={back} backLabel={t("back")} />
        <main className="st-body">
          <FriendlyError
            variant="warning"
            title={t("store_load_failed")}
            message={store.error}
            retryLabel={t("retry")}
            onRetry={store.load}
          />
        </main>
      </>
    );
  } else if (store.mode === "import") {
    screen = <ImportScreen store={store} t={t} />;
  } else if (store.mode === "ai") {
    screen = <GuidedStartScreen store={store} t={t} />;
  } else if (store.mode === "manual") {
    screen = <StoreEditor store={store} t={t} title={title} onBack={() => store.setMode("choose")} />;
  } else {
    screen = <ChooseScreen store={store} t={t} title={title} onBack={back} />;
  }

  return (
    <div className="st-view" data-testid="store-view" data-mode={signedIn ? store.mode : "signed-out"}>
      {screen}
    </div>
  );
}
