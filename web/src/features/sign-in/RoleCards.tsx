import type { KeyboardEvent } from "react";
import { Check, Factory, ShoppingCart } from "lucide-react";
import type { UserRole } from "../../shared/gateway/session";
import type { Translate } from "../../shared/i18n";

const CARDS = [
  { role: "buyer", Icon: ShoppingCart, title: "auth_role_buyer", desc: "auth_role_buyer_desc" },
  { role: "seller", Icon: Factory, title: "auth_role_seller", desc: "auth_role_seller_desc" },
] as const;

/** Buyer or seller, as a radio group whose cards answer to click, Enter and Space. */
export function RoleCards({
  role,
  onChange,
  t,
}: {
  role: UserRole;
  onChange: (role: UserRole) => void;
  t: Translate;
}) {
  const onKey = (event: KeyboardEvent, value: UserRole) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onChange(value);
    }
  };
  return (
    <div className="authdlg__roles" role="radiogroup">
      {CARDS.map(({ role: value, Icon, title, desc }) => {
        const chosen = value === role;
        return (
          <div
            key={value}
            role="radio"
            aria-checked={chosen}
            tabIndex={0}
            className={`authdlg__role${chosen ? " authdlg__role--chosen" : ""}`}
            onClick={() => onChange(value)}
            onKeyDown={(event) => onKey(event, value)}
          >
            <Icon size={22} aria-hidden="true" />
            <span className="authdlg__role-title">{t(title)}</span>
            <span className="authdlg__role-desc">{t(desc)}</span>
            {chosen && <Check className="authdlg__role-check" size={16} aria-hidden="true" />}
          </div>
        );
      })}
    </div>
  );
}
