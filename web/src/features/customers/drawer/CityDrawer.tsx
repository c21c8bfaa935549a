import { MapPin } from "lucide-react";
import { localeAccessor } from "../../../shared/i18n";
import { plainTypeLabel, typeColor, typeIcon } from "../../../shared/customers/customerTypes";
import type { CityCustomer, CityRecord } from "../../../shared/customers/types";
import { groupCustomers } from "./grouping";
import "./CityDrawer.css";

export interface CityDrawerProps {
  city: CityRecord | null;
  onClose: () => void;
  onCustomerClick: (customer: CityCustomer) => void;
}

/** A customer location's customers, grouped by type, sliding in from the right. */
export default function CityDrawer({ city, onClose, onCustomerClick }: CityDrawerProps) {
  const { t } = localeAccessor();
  if (!city) return null;
  const groups = groupCustomers(city.customers);
  return (
    <div className="city-drawer-overlay" onClick={onClose}>
      <aside className="city-drawer" onClick={(e) => e.stopPropagation()}>
        <header className="city-drawer__header">
          <div className="city-drawer__title">
            <MapPin size={16} />
            <span>{city.cityName}</span>
          </div>
          <button type="button" className="city-drawer__close" onClick={onClose} aria-label="✕">
            ✕
          </button>
        </header>
        <div className="city-drawer__summary">
          {t("city_total_customers").replace("{n}", String(city.customers.length))}
        </div>
        <div className="city-drawer__body">
          {groups.map(({ type, customers }) => {
            const Icon = typeIcon(type);
            return (
              <section key={type} className="city-drawer__group" data-type={type}>
                <div className="city-drawer__group-header">
                  <span
                    className="city-drawer__group-dot"
                    style={{ background: typeColor(type) ?? "#D4AF37" }}
                  />
                  <span className="city-drawer__group-name">
                    {Icon ? <Icon size={12} /> : null}
                    {plainTypeLabel(type, t)}
                  </span>
                  <span className="city-drawer__group-count">{customers.length}</span>
                </div>
                {customers.map((customer, i) => (
                  <div
                    key={`${customer.id}-${i}`}
                    className="city-drawer__customer"
                    role="button"
                    tabIndex={0}
                    onClick={() => onCustomerClick(customer)}
                    onKeyDown={(e) => {
                      if (e.key === "Enter" || e.key === " ") {
                        e.preventDefault();
                        onCustomerClick(customer);
                      }
                    }}
                  >
                    <div className="city-drawer__customer-avatar">
                      {Array.from(customer.anonymousName)[0] ?? ""}
                    </div>
                    <div className="city-drawer__customer-text">
                      <div className="city-drawer__customer-name">{customer.anonymousName}</div>
                      <div className="city-drawer__customer-msg">{customer.lastMessage}</div>
                    </div>
                    <div className="city-drawer__customer-time">{customer.lastMessageTime}</div>
                  </div>
                ))}
              </section>
            );
          })}
        </div>
      </aside>
    </div>
  );
}
