// The product list module: the store's products as chips, and the add-product form.
import { useState } from "react";
import type { Translate, TranslationKey } from "../../shared/i18n";
import { numberInput, numberShown, productChip, type EditorProductForm } from "./storeRules";
import type { SupplierStoreState } from "./useSupplierStore";

type TextField = "title" | "sku" | "material";
type NumberField = "price_min" | "price_max" | "stock";

const TEXT_FIELDS: readonly [TextField, TranslationKey][] = [
  ["title", "store_ph_product_name"],
  ["sku", "store_sku_placeholder"],
  ["material", "store_ph_material"],
];

const NUMBER_FIELDS: readonly [NumberField, TranslationKey][] = [
  ["price_min", "store_ph_min_price"],
  ["price_max", "store_ph_max_price"],
  ["stock", "store_ph_stock"],
];

export function ProductModule({ store, t }: { store: SupplierStoreState; t: Translate }) {
  return (
    <>
      {store.products.length === 0 ? (
        <p className="st-muted">{t("store_no_products")}</p>
      ) : (
        <ul className="st-products">
          {store.products.map((product) => (
            <li key={product.id} className="st-product" data-testid="store-product">
              {productChip(product)}
            </li>
          ))}
        </ul>
      )}
      {store.productEditorOpen ? (
        <ProductForm store={store} t={t} />
      ) : (
        <button
          type="button"
          className="st-button st-add-product"
          onClick={() => store.setProductEditorOpen(true)}
        >
          + {t("store_add_product_btn")}
        </button>
      )}
    </>
  );
}

/** The add-product form; number fields keep what is typed while their value is the number it reads as. */
function ProductForm({ store, t }: { store: SupplierStoreState; t: Translate }) {
  const form: EditorProductForm = store.productForm;
  const [typed, setTyped] = useState<Partial<Record<NumberField, string>>>({});
  const shown = (field: NumberField) =>
    typed[field] !== undefined && numberInput(typed[field]) === form[field]
      ? typed[field]
      : numberShown(form[field]);
  return (
    <form
      className="st-product-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (!store.busy) store.addProduct();
      }}
    >
      {TEXT_FIELDS.map(([field, placeholder]) => (
        <input
          key={field}
          className="st-input"
          value={form[field]}
          placeholder={t(placeholder)}
          aria-label={t(placeholder)}
          onChange={(e) => store.setProductField(field, e.target.value)}
        />
      ))}
      <div className="st-row">
        {NUMBER_FIELDS.map(([field, placeholder]) => (
          <input
            key={field}
            className="st-input"
            inputMode="decimal"
            value={shown(field)}
            placeholder={t(placeholder)}
            aria-label={t(placeholder)}
            onChange={(e) => {
              setTyped((held) => ({ ...held, [field]: e.target.value }));
              store.setProductField(field, numberInput(e.target.value));
            }}
          />
        ))}
      </div>
      <div className="st-row">
        <button type="submit" className="st-button st-button--primary" disabled={store.busy}>
          {store.busy ? t("loading") : `✓ ${t("store_add_btn")}`}
        </button>
        <button type="button" className="st-button" onClick={() => store.setProductEditorOpen(false)}>
          {t("cancel")}
        </button>
      </div>
    </form>
  );
}
