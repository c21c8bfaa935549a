// The store editor: the profile modules in their fixed order, the product list with its add form,
// and save and publish. Without a store (reached from the choose screen) the actions do nothing.
import type { ReactNode } from "react";
import type { Translate, TranslationKey } from "../../shared/i18n";
import { FriendlyError } from "../../shared/ui";
import { ProductModule } from "./ProductModule";
import { StoreHeader } from "./StoreHeader";
import type { StoreField } from "./storeRules";
import type { SupplierStoreState } from "./useSupplierStore";

interface Props {
  store: SupplierStoreState;
  t: Translate;
  title: string;
  onBack(): void;
}

interface FieldSpec {
  field: StoreField;
  placeholder: TranslationKey;
  multiline?: boolean;
}

/** An upload area that is shown but not yet working. */
function ComingSoon({ label, t }: { label: TranslationKey; t: Translate }) {
  return (
    <div className="st-upload" aria-disabled="true">
      {t(label)}
      {t("store_upload_coming_soon")}
    </div>
  );
}

function Module({
  icon,
  title,
  required,
  children,
}: {
  icon: string;
  title: string;
  required?: boolean;
  children: ReactNode;
}) {
  return (
    <section className="st-card st-module">
      <h2 className="st-card__title">
        <span aria-hidden>{icon}</span> {title}
        {required ? <span className="st-required">*</span> : null}
      </h2>
      {children}
    </section>
  );
}

export function StoreEditor({ store, t, title, onBack }: Props) {
  const input = ({ field, placeholder, multiline }: FieldSpec) => {
    const common = {
      className: multiline ? "st-input st-textarea" : "st-input",
      value: store.form[field],
      placeholder: t(placeholder),
      "aria-label": t(placeholder),
      "data-field": field,
    };
    return multiline ? (
      <textarea {...common} rows={4} onChange={(e) => store.setField(field, e.target.value)} />
    ) : (
      <input {...common} onChange={(e) => store.setField(field, e.target.value)} />
    );
  };

  const publishLabel = store.busy ? t("loading") : `🚀 ${t("store_publish_btn")}`;
  return (
    <>
      <StoreHeader title={title} onBack={onBack} backLabel={t("back")}>
        <button
          type="button"
          className="st-button st-plus"
          title={t("store_add_supplier")}
          aria-label={t("store_add_supplier")}
          onClick={() => store.setMode("choose")}
        >
          +
        </button>
        <button
          type="button"
          className="st-button st-button--primary"
          onClick={store.publish}
          disabled={store.busy}
        >
          {publishLabel}
        </button>
      </StoreHeader>
      <main className="st-body">
        {store.error ? (
          <FriendlyError
            compact
            variant="warning"
            title={t("store_save_failed")}
            message={store.error}
            retryLabel={t("retry")}
            onRetry={store.load}
          />
        ) : null}
        {store.success ? (
          <p className="st-success" role="status">
            {store.success}
          </p>
        ) : null}

        <Module icon="🏪" title={t("store_name_title")} required>
          {input({ field: "name", placeholder: "store_ph_store_name" })}
        </Module>
        <Module icon="🎨" title={t("store_banner_title")} required>
          <ComingSoon label="store_upload_banner" t={t} />
        </Module>
        <Module icon="📹" title={t("store_intro_title")} required>
          <ComingSoon label="store_upload_video" t={t} />
          {input({ field: "companyIntro", placeholder: "store_ph_intro", multiline: true })}
        </Module>
        <Module icon="📦" title={t("store_main_products_title")} required>
          {input({ field: "mainProducts", placeholder: "store_ph_main_products" })}
          <ComingSoon label="store_upload_product_imgs" t={t} />
        </Module>
        <Module icon="📦" title={t("store_product_list_title")}>
          <ProductModule store={store} t={t} />
        </Module>
        <Module icon="📜" title={t("store_cert_title")}>
          {input({ field: "certifications", placeholder: "store_ph_cert" })}
          <ComingSoon label="store_upload_cert" t={t} />
        </Module>
        <Module icon="⭐" title={t("store_core_cap_title")}>
          {input({ field: "coreCapabilities", placeholder: "store_ph_core_cap" })}
        </Module>
        <Module icon="🗺️" title={t("store_market_title")}>
          {input({ field: "mainMarkets", placeholder: "store_ph_market" })}
        </Module>
        <Module icon="🏭" title={t("store_production_title")}>
          {input({ field: "productionFlow", placeholder: "store_ph_production", multiline: true })}
          <ComingSoon label="store_upload_factory" t={t} />
        </Module>
        <Module icon="📅" title={t("store_history_title")}>
          {input({ field: "developmentHistory", placeholder: "store_ph_history", multiline: true })}
        </Module>
        <Module icon="❓" title={t("store_faq_title")}>
          {input({ field: "faq", placeholder: "store_ph_faq", multiline: true })}
        </Module>

        <div className="st-bottom">
          <button type="button" className="st-button" onClick={store.save} disabled={store.busy}>
            {store.busy ? t("loading") : `💾 ${t("store_save_btn")}`}
          </button>
          <button
            type="button"
            className="st-button st-button--primary"
            onClick={store.publish}
            disabled={store.busy}
          >
            {store.busy ? t("loading") : `🚀 ${t("store_publish_store_btn")}`}
          </button>
        </div>
      </main>
    </>
  );
}
