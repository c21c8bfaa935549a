import { useLocale } from "../../../shared/i18n";
import { CustomerTypeIcon, roleTypeLabel, typeColor } from "../../../shared/customers";
import type { Role } from "../../../shared/views";
import { barShare, grouped, type Categories } from "./categoryRules";
import { pressable } from "./pressable";

export interface CategoryGridProps {
  categories: Categories;
  role: Role;
  chosen: string | null;
  onChoose(type: string): void;
  lang: string;
}

/** The seven cards in their fixed order, each with its total and its share of all customers. */
export function CategoryGrid({ categories, role, chosen, onChoose, lang }: CategoryGridProps) {
  const { t } = useLocale();
  return (
    <div className="cat-grid">
      {categories.shown.map(({ type, total }) => {
        const colour = typeColor(type) ?? "#D4AF37";
        const share = barShare(total, categories.grandTotal);
        const label = roleTypeLabel(type, role, t);
        return (
          <div
            key={type}
            className="cat-card"
            data-type={type}
            aria-pressed={chosen === type}
            aria-label={label}
            style={{ ["--cat-colour" as string]: colour }}
            {...pressable(() => onChoose(type))}
          >
            <span className="cat-card__icon" style={{ background: `${colour}22`, color: colour }}>
              <CustomerTypeIcon type={type} size={20} />
            </span>
            <span className="cat-card__text">
              <span className="cat-card__label">
                {label}
                <span className="cat-card__badge">{total}</span>
              </span>
              <span className="cat-card__count">{t("count_customers", { n: grouped(total, lang) })}</span>
              <span className="cat-card__bar">
                <span className="cat-card__track">
                  <span className="cat-card__fill" style={{ width: `${share}%`, background: colour }} />
                </span>
                <span className="cat-card__share">{`${share}%`}</span>
              </span>
            </span>
            <span className="cat-card__arrow" aria-hidden>
              ›
            </span>
          </div>
        );
      })}
    </div>
  );
}
