// The first screen of a seller without a store: start from scratch, by a guided start, or from a
// website's address; the capability tiles and the module list are for reading only.
import type { Translate, TranslationKey } from "../../shared/i18n";
import { EmptyState } from "../../shared/ui";
import { StoreHeader } from "./StoreHeader";
import type { SupplierStoreState } from "./useSupplierStore";

const CAPABILITIES: readonly [string, TranslationKey, TranslationKey][] = [
  ["🔗", "store_cap_link_title", "store_cap_link_desc"],
  ["💬", "store_cap_msg_title", "store_cap_msg_desc"],
  ["📅", "store_cap_cal_title", "store_cap_cal_desc"],
  ["🛒", "store_cap_cart_title", "store_cap_cart_desc"],
];

export const STORE_MODULES = [
  "store_mod_banner",
  "store_mod_intro",
  "store_mod_main_products",
  "store_mod_cert",
  "store_mod_history",
  "store_mod_production",
  "store_mod_core_cap",
  "store_mod_market",
  "store_mod_reviews",
  "store_mod_faq",
] as const satisfies readonly TranslationKey[];

interface Props {
  store: SupplierStoreState;
  t: Translate;
  title: string;
  onBack(): void;
}

export function ChooseScreen({ store, t, title, onBack }: Props) {
  const ways: readonly [string, TranslationKey, TranslationKey, () => void][] = [
    ["🔗", "store_import_website_title", "store_import_website_desc", () => store.setMode("import")],
    ["💬", "store_ai_guide_title", "store_ai_guide_desc", () => store.setMode("ai")],
    ["✍️", "store_manual_title", "store_manual_desc", () => store.setMode("manual")],
  ];
  return (
    <>
      <StoreHeader title={title} onBack={onBack} backLabel={t("back")} />
      <main className="st-body">
        <EmptyState
          compact
          illustration="globe"
          title={t("store_empty_title")}
          description={t("store_empty_desc")}
          primaryAction={{ label: t("store_add_supplier"), onClick: () => store.setMode("manual") }}
          secondaryAction={{ label: t("store_ai_recommend"), onClick: () => store.setMode("ai") }}
        />
        <section className="st-card">
          <h2 className="st-card__title">🤖 {t("store_ai_build_title")}</h2>
          <p className="st-card__desc">{t("store_ai_build_desc")}</p>
          <div className="st-tiles">
            {CAPABILITIES.map(([icon, titleKey, descKey]) => (
              <div key={titleKey} className="st-tile">
                <span className="st-tile__icon" aria-hidden>
                  {icon}
                </span>
                <strong>{t(titleKey)}</strong>
                <span>{t(descKey)}</span>
              </div>
            ))}
          </div>
          <h3 className="st-card__subtitle">{t("store_ai_build_way_title")}</h3>
          <div className="st-ways">
            {ways.map(([icon, titleKey, descKey, go]) => (
              <button key={titleKey} type="button" className="st-way" onClick={go}>
                <span className="st-tile__icon" aria-hidden>
                  {icon}
                </span>
                <span className="st-way__text">
                  <strong>{t(titleKey)}</strong>
                  <span>{t(descKey)}</span>
                </span>
              </button>
            ))}
          </div>
        </section>
        <section className="st-card">
          <h2 className="st-card__title">📋 {t("store_module_list_title")}</h2>
          <ul className="st-modules">
            {STORE_MODULES.map((key) => (
              <li key={key}>{t(key)}</li>
            ))}
          </ul>
        </section>
      </main>
    </>
  );
}
