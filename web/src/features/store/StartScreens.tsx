// The two ways of creating a store with help: from the address of the seller's website (the
// service reads the site; the client sends only the address) and the guided start by name.
import type { Translate } from "../../shared/i18n";
import { FriendlyError } from "../../shared/ui";
import { StoreHeader } from "./StoreHeader";
import type { SupplierStoreState } from "./useSupplierStore";

interface Props {
  store: SupplierStoreState;
  t: Translate;
}

export function ImportScreen({ store, t }: Props) {
  const address = store.importUrl.trim();
  return (
    <>
      <StoreHeader
        title={`🔗 ${t("store_import_website_title")}`}
        onBack={() => store.setMode("choose")}
        backLabel={t("back")}
      />
      <main className="st-body">
        <section className="st-card">
          <h2 className="st-card__title">{t("store_import_url_title")}</h2>
          <p className="st-card__desc">{t("store_import_url_desc")}</p>
          <form
            className="st-inline-form"
            onSubmit={(event) => {
              event.preventDefault();
              if (address && !store.busy) store.createImported();
            }}
          >
            <input
              className="st-input"
              type="url"
              value={store.importUrl}
              placeholder="https://www.example-factory.com"
              aria-label={t("store_import_url_title")}
              onChange={(e) => store.setImportUrl(e.target.value)}
            />
            <button type="submit" className="st-button st-button--primary" disabled={!address || store.busy}>
              {store.busy ? t("loading") : `🤖 ${t("store_import_btn")}`}
            </button>
          </form>
          {store.error ? (
            <div className="st-error">
              <FriendlyError
                compact
                variant="warning"
                title={t("store_import_failed")}
                message={store.error}
              />
            </div>
          ) : null}
        </section>
      </main>
    </>
  );
}

export function GuidedStartScreen({ store, t }: Props) {
  const name = store.form.name.trim();
  return (
    <>
      <StoreHeader
        title={`💬 ${t("store_ai_guide_title")}`}
        onBack={() => store.setMode("choose")}
        backLabel={t("back")}
      />
      <main className="st-body">
        <section className="st-card">
          <h2 className="st-card__title">{t("store_ai_guide_hint_title")}</h2>
          <p className="st-card__desc">{t("store_ai_guide_hint_desc")}</p>
          <form
            className="st-guide"
            onSubmit={(event) => {
              event.preventDefault();
              if (name && !store.busy) store.createGuided();
            }}
          >
            <label className="st-guide__ask">
              <span>🤖 {t("store_ai_guide_enter_name")}</span>
              <input
                className="st-input"
                value={store.form.name}
                placeholder={t("auth_company_name")}
                onChange={(e) => store.setField("name", e.target.value)}
              />
            </label>
            <button type="submit" className="st-button st-button--primary" disabled={!name || store.busy}>
              {store.busy ? t("loading") : `🚀 ${t("store_ai_start_btn")}`}
            </button>
          </form>
          {store.error ? (
            <div className="st-error">
              <FriendlyError
                compact
                variant="warning"
                title={t("store_create_failed")}
                message={store.error}
              />
            </div>
          ) : null}
        </section>
      </main>
    </>
  );
}
