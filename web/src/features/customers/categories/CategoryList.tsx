import { Globe2, Inbox } from "lucide-react";
import { useLocale } from "../../../shared/i18n";
import { CustomerTypeIcon, roleTypeLabel, typeColor, type CustomerRecord } from "../../../shared/customers";
import type { Role } from "../../../shared/views";
import { heatRow, rowLabel, statusChip, type Category } from "./categoryRules";
import { pressable } from "./pressable";

export interface CategoryListProps {
  category: Category;
  role: Role;
  onBack(): void;
  onCustomer(customer: CustomerRecord): void;
}

/** One type's counterparts in the order of the negotiation list, each opening its conversation. */
export function CategoryList({ category, role, onBack, onCustomer }: CategoryListProps) {
  const { t } = useLocale();
  const colour = typeColor(category.type) ?? "#D4AF37";
  const label = roleTypeLabel(category.type, role, t);
  return (
    <section className="cat-list" data-type={category.type} style={{ ["--cat-colour" as string]: colour }}>
      <div className="cat-list__head">
        <button type="button" className="cat-back" onClick={onBack}>
          {`← ${t("back_to_categories")}`}
        </button>
        <span className="cat-list__icon" style={{ color: colour }}>
          <CustomerTypeIcon type={category.type} size={18} />
        </span>
        <h2 className="cat-list__title">{label}</h2>
        <span className="cat-list__count">{t("count_unit_people", { n: category.customers.length })}</span>
      </div>
      {category.customers.length === 0 ? (
        <div className="cat-list__empty">
          <Inbox size={36} aria-hidden />
          <span>{t("cat_empty_customers", { cat: label })}</span>
        </div>
      ) : (
        <div className="cat-table">
          <div className="cat-table__head">
            <span>{t("col_customer_country")}</span>
            <span>{t("col_heat_level")}</span>
            <span>{t("col_negotiation_status")}</span>
            <span>{t("col_last_message")}</span>
          </div>
          {category.customers.map((customer, i) => {
            const heat = heatRow(customer.customerType);
            const status = statusChip(customer.lastMessageTime);
            return (
              <div
                key={`${customer.id}-${i}`}
                className="cat-row"
                data-testid="customer-row"
                data-customer={customer.id}
                aria-label={rowLabel(customer)}
                {...pressable(() => onCustomer(customer))}
              >
                <span className="cat-row__who">
                  <span className="cat-row__avatar">{Array.from(customer.anonymousName)[0] ?? ""}</span>
                  <span className="cat-row__names">
                    <span className="cat-row__name">{customer.anonymousName}</span>
                    <span className="cat-row__place">
                      <Globe2 size={12} aria-hidden />
                      {customer.city || t("unknown_location")}
                    </span>
                  </span>
                </span>
                <span className="cat-row__heat" data-heat={heat.key}>
                  <span className="cat-row__dot" style={{ background: heat.color }} />
                  <span style={{ color: heat.color }}>{t(heat.key)}</span>
                </span>
                <span className={`cat-status cat-status--${status.token}`}>{t(status.key)}</span>
                <span className="cat-row__msg">{customer.lastMessage || "—"}</span>
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
