// The request form: product, budget and requirements cards, and the publish button.
import { Send } from "lucide-react";
import { useState, type ReactNode } from "react";
import type { Translate } from "../../shared/i18n";
import {
  CURRENCIES,
  CURRENCY_KEYS,
  parseBudget,
  parseQuantity,
  REGIONS,
  type Currency,
  type PurchaseForm,
} from "./purchaseRules";

export interface RequestFormProps {
  form: PurchaseForm;
  onChange(form: PurchaseForm): void;
  t: Translate;
  /** Broadcasting or quoting: nothing may change until the run is over. */
  locked: boolean;
  broadcasting: boolean;
  onPublish(): void;
}

function Field({ id, label, children }: { id: string; label: string; children: ReactNode }) {
  return (
    <div className="pr-field">
      <label htmlFor={id}>{label}</label>
      {children}
    </div>
  );
}

const numberText = (value: number | null) => (value === null ? "" : String(value));

interface NumberInputProps {
  id: string;
  value: number | null;
  parse(text: string): number | null;
  onValue(value: number | null): void;
  placeholder: string;
  disabled: boolean;
  min?: number;
}

/**
 * Keeps the text as typed, so "1." on the way to "1.5" is not rewritten to "1"; a value set from
 * outside (a prefill) shows as soon as it differs from what the text means.
 */
function NumberInput({ value, parse, onValue, ...rest }: NumberInputProps) {
  const [text, setText] = useState(() => numberText(value));
  const shown = parse(text) === value ? text : numberText(value);
  return (
    <input
      type="number"
      {...rest}
      value={shown}
      onChange={(e) => {
        setText(e.target.value);
        onValue(parse(e.target.value));
      }}
    />
  );
}

export function RequestForm({ form, onChange, t, locked, broadcasting, onPublish }: RequestFormProps) {
  const set = <K extends keyof PurchaseForm>(key: K, value: PurchaseForm[K]) =>
    onChange({ ...form, [key]: value });
  const chosenRegions = form.targetRegions === "" ? [] : form.targetRegions.split(",");

  return (
    <div className="pr-form">
      <section className="pr-card">
        <h2 className="pr-card__title">{t("pr_section_product")}</h2>
        <Field id="pr-name" label={`${t("pr_fld_product_name")} *`}>
          <input
            id="pr-name"
            type="text"
            value={form.productName}
            placeholder={t("pr_ph_product_name")}
            disabled={locked}
            onChange={(e) => set("productName", e.target.value)}
          />
        </Field>
        <Field id="pr-specs" label={t("pr_fld_specs")}>
          <textarea
            id="pr-specs"
            rows={2}
            value={form.specs}
            placeholder={t("pr_ph_specs")}
            disabled={locked}
            onChange={(e) => set("specs", e.target.value)}
          />
        </Field>
        <Field id="pr-quantity" label={`${t("pr_fld_quantity")} *`}>
          <NumberInput
            id="pr-quantity"
            min={1}
            value={form.quantity}
            parse={parseQuantity}
            placeholder={t("pr_ph_quantity")}
            disabled={locked}
            onValue={(value) => set("quantity", value)}
          />
        </Field>
      </section>

      <section className="pr-card">
        <h2 className="pr-card__title">{t("pr_section_budget")}</h2>
        <div className="pr-row">
          <Field id="pr-budget-min" label={t("pr_lbl_min_budget")}>
            <NumberInput
              id="pr-budget-min"
              value={form.budgetMin}
              parse={parseBudget}
              placeholder={t("pr_ph_budget")}
              disabled={locked}
              onValue={(value) => set("budgetMin", value)}
            />
          </Field>
          <Field id="pr-budget-max" label={t("pr_lbl_max_budget")}>
            <NumberInput
              id="pr-budget-max"
              value={form.budgetMax}
              parse={parseBudget}
              placeholder={t("pr_ph_budget")}
              disabled={locked}
              onValue={(value) => set("budgetMax", value)}
            />
          </Field>
          <Field id="pr-currency" label={t("pr_lbl_currency")}>
            <select
              id="pr-currency"
              value={form.currency}
              disabled={locked}
              onChange={(e) => set("currency", e.target.value as Currency)}
            >
              {CURRENCIES.map((code) => (
                <option key={code} value={code}>
                  {t(CURRENCY_KEYS[code])}
                </option>
              ))}
            </select>
          </Field>
        </div>
      </section>

      <section className="pr-card">
        <h2 className="pr-card__title">{t("pr_section_requirements")}</h2>
        <Field id="pr-delivery" label={t("pr_fld_delivery")}>
          <input
            id="pr-delivery"
            type="date"
            value={form.deliveryDeadline}
            disabled={locked}
            onChange={(e) => set("deliveryDeadline", e.target.value)}
          />
        </Field>
        <Field id="pr-quality" label={t("pr_fld_quality")}>
          <textarea
            id="pr-quality"
            rows={2}
            value={form.qualityReq}
            placeholder={t("pr_ph_quality")}
            disabled={locked}
            onChange={(e) => set("qualityReq", e.target.value)}
          />
        </Field>
        <Field id="pr-regions" label={t("pr_fld_region")}>
          <select
            id="pr-regions"
            multiple
            size={4}
            value={chosenRegions}
            disabled={locked}
            onChange={(e) =>
              set("targetRegions", Array.from(e.target.selectedOptions, (option) => option.value).join(","))
            }
          >
            {REGIONS.map(({ code, key }) => (
              <option key={code} value={code}>
                {t(key)}
              </option>
            ))}
          </select>
        </Field>
      </section>

      <button
        type="button"
        className="pr-button pr-button--primary pr-submit"
        disabled={locked}
        onClick={onPublish}
      >
        <Send size={16} aria-hidden /> {t(broadcasting ? "pr_broadcasting_btn" : "pr_submit_btn")}
      </button>
    </div>
  );
}
