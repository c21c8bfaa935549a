// The user's trading counterparts sorted into the seven customer types, with the deals in
// progress above them; a type opens its list, and a counterpart in it opens the conversation.
import { useState } from "react";
import { EmptyState, FriendlyError } from "../../../shared/ui";
import { useLocale } from "../../../shared/i18n";
import type { CustomerRecord } from "../../../shared/customers";
import type { ViewContext } from "../../../shared/views";
import { CategoryGrid } from "./CategoryGrid";
import { CategoryList } from "./CategoryList";
import { grouped } from "./categoryRules";
import { DealsStrip } from "./DealsStrip";
import { useCategoriesData, type CategoriesServices } from "./useCategoriesData";
import "./categories.css";

export interface CustomerCategoriesProps extends ViewContext<"categories"> {
  /** Tests hand in their own gateway calls; the view itself uses the real ones. */
  services?: CategoriesServices;
}

export default function CustomerCategories({
  role,
  signedIn,
  back,
  requireSignIn,
  navigate,
  services,
}: CustomerCategoriesProps) {
  const { t, lang } = useLocale();
  const data = useCategoriesData(signedIn, services);
  const [chosen, setChosen] = useState<string | null>(null);
  const title = t(role === "buyer" ? "supplier" : "customer");
  const subtitle = role === "buyer" ? "SUPPLIER" : "CUSTOMER";

  // The frame remembers the customer and shows the conversation with it.
  const openCustomer = (_type: string, customers: CustomerRecord[]) =>
    navigate("chat", { customer: customers[0] });

  const header = (total?: number) => (
    <header className="cat-header" data-view-header>
      <button type="button" className="cat-back" onClick={back}>
        {`← ${t("back")}`}
      </button>
      <div className="cat-heading">
        <h1 className="cat-title">{title}</h1>
        <span className="cat-subtitle">{subtitle}</span>
      </div>
      {total === undefined ? null : (
        <div className="cat-total">
          <strong data-testid="cat-grand-total">{grouped(total, lang)}</strong>
          <span>{t("total_customers")}</span>
        </div>
      )}
    </header>
  );

  if (!signedIn)
    return (
      <div className="cat-view" data-testid="categories-view">
        {header()}
        <EmptyState
          illustration="lock"
          title={t("cat_login_required")}
          description={t("cat_login_required_desc")}
          primaryAction={{ label: t("auth_login"), onClick: requireSignIn }}
        />
      </div>
    );

  if (data.status === "loading")
    return (
      <div className="cat-view" data-testid="categories-view">
        {header()}
        <div className="cat-loading" role="status">
          <span className="cat-spinner" aria-hidden />
          {t("cat_loading_customers")}
        </div>
      </div>
    );

  if (data.status === "error")
    return (
      <div className="cat-view" data-testid="categories-view">
        {header()}
        <div className="cat-body">
          <FriendlyError
            variant="warning"
            title={t("cat_load_failed")}
            message={data.message}
            retryLabel={t("retry")}
            // Everything the interface holds is rebuilt, as after a fresh start.
            onRetry={() => window.location.reload()}
          />
        </div>
      </div>
    );

  const { categories, deals } = data;
  const list =
    chosen === null ? null : (categories.byType.get(chosen) ?? { type: chosen, total: 0, customers: [] });
  return (
    <div className="cat-view" data-testid="categories-view">
      {header(categories.grandTotal)}
      <div className="cat-body">
        {list ? (
          <CategoryList
            category={list}
            role={role}
            onBack={() => setChosen(null)}
            onCustomer={(customer) => openCustomer(list.type, [customer])}
          />
        ) : (
          <>
            <DealsStrip deals={deals} lang={lang} />
            <h2 className="cat-section-title">
              {t(role === "buyer" ? "supplier_assets_7cat" : "customer_assets_7cat")}
            </h2>
            {categories.grandTotal === 0 ? (
              <EmptyState
                compact
                illustration="radar"
                title={t(role === "buyer" ? "cat_empty_title_buyer" : "cat_empty_title_seller")}
                description={t("cat_empty_desc")}
              />
            ) : null}
            <CategoryGrid
              categories={categories}
              role={role}
              chosen={chosen}
              onChoose={setChosen}
              lang={lang}
            />
          </>
        )}
      </div>
    </div>
  );
}
