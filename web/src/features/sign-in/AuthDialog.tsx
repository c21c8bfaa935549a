/**
 * The registration and sign-in dialog.
 *
 * Props:
 * - `onAuthenticated(role)`: called once after a successful registration or sign-in, with the
 *   role the session now has ("buyer" or "seller"). The token, the login e-mail and the role are
 *   already stored by then. The owner is expected to close the dialog.
 * - `onClose()` (optional): called when the user presses Escape inside the dialog.
 *
 * The dialog draws only its own card; the owner supplies the dimmed backdrop and decides what a
 * click on it does. Closing (unmounting) the dialog discards everything typed into it.
 */
import { useId, useState, type KeyboardEvent } from "react";
import { CircleAlert, LoaderCircle } from "lucide-react";
import { detectLanguage, localeAccessor, type TranslationKey } from "../../shared/i18n";
import { referralCode } from "../../shared/gateway/identity";
import type { UserRole } from "../../shared/gateway/session";
import { AgreementBox } from "./AgreementBox";
import { AuthHeader } from "./AuthHeader";
import { AuthInput } from "./AuthInput";
import { EMPTY_VALUES, type AuthField, type AuthTab, type AuthValues } from "./authForm";
import { RegionChoices } from "./RegionChoices";
import { defaultCountryFor } from "./registrationCountries";
import { RoleCards } from "./RoleCards";
import { useAuthFlow } from "./useAuthFlow";
import "./AuthDialog.css";

export interface AuthDialogProps {
  onAuthenticated: (role: UserRole) => void;
  onClose?: () => void;
  /** The tab it opens on; registering unless the user asked to sign in. */
  initialTab?: AuthTab;
}

interface FieldSpec {
  field: AuthField;
  label: TranslationKey;
  placeholder: TranslationKey;
  type: "email" | "password" | "text" | "tel";
  autoComplete: string;
}

const LOGIN_FIELDS: FieldSpec[] = [
  {
    field: "email",
    label: "auth_email",
    placeholder: "auth_email_placeholder",
    type: "email",
    autoComplete: "email",
  },
  {
    field: "password",
    label: "auth_password",
    placeholder: "auth_password_placeholder",
    type: "password",
    autoComplete: "current-password",
  },
];

const REGISTER_FIELDS: FieldSpec[] = [
  LOGIN_FIELDS[0],
  { ...LOGIN_FIELDS[1], autoComplete: "new-password" },
  {
    field: "companyName",
    label: "auth_company_name",
    placeholder: "auth_company_name_placeholder",
    type: "text",
    autoComplete: "organization",
  },
  {
    field: "contactName",
    label: "auth_contact_name",
    placeholder: "auth_contact_name_placeholder",
    type: "text",
    autoComplete: "name",
  },
  {
    field: "phone",
    label: "auth_phone",
    placeholder: "auth_phone_placeholder",
    type: "tel",
    autoComplete: "tel",
  },
];

export function AuthDialog({ onAuthenticated, onClose, initialTab = "register" }: AuthDialogProps) {
  const { lang, changeLang, t } = localeAccessor();
  const titleId = useId();
  const [tab, setTab] = useState<AuthTab>(initialTab);
  const [values, setValues] = useState<AuthValues>(EMPTY_VALUES);
  const [role, setRole] = useState<UserRole>("buyer");
  const [country, setCountry] = useState(() => defaultCountryFor(detectLanguage()));
  const [agreed, setAgreed] = useState(false);
  const [referral] = useState(() => referralCode());
  const flow = useAuthFlow(onAuthenticated);
  const registering = tab === "register";

  // Switching keeps what was typed; only the banner belongs to the tab it was raised on.
  const switchTab = (next: AuthTab) => {
    flow.clearBanner();
    setTab(next);
  };

  const type = (field: AuthField, value: string) => {
    setValues((current) => ({ ...current, [field]: value }));
    flow.clearFieldError(field);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "Escape" && onClose) {
      event.stopPropagation();
      onClose();
    }
  };

  const submitDisabled = flow.busy || (registering && !agreed);
  const fields = registering ? REGISTER_FIELDS : LOGIN_FIELDS;

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-labelledby={titleId}
      className={`authdlg${flow.shaking ? " authdlg--shake" : ""}`}
      data-shaking={flow.shaking || undefined}
      onKeyDown={onKeyDown}
    >
      <AuthHeader t={t} titleId={titleId} />

      <div className="authdlg__tabs" role="tablist">
        {(["register", "login"] as const).map((name) => (
          <button
            key={name}
            type="button"
            role="tab"
            aria-selected={tab === name}
            className={`authdlg__tab${tab === name ? " authdlg__tab--active" : ""}`}
            onClick={() => switchTab(name)}
          >
            {t(name === "register" ? "auth_register" : "auth_login")}
          </button>
        ))}
        <span className={`authdlg__indicator authdlg__indicator--${tab}`} aria-hidden="true" />
      </div>

      {flow.banner && (
        <div key={flow.banner.seq} className="authdlg__banner" role="alert">
          <CircleAlert size={16} aria-hidden="true" />
          <span>{flow.banner.key ? t(flow.banner.key) : flow.banner.text}</span>
        </div>
      )}

      <form
        className="authdlg__form"
        onSubmit={(event) => {
          event.preventDefault();
          if (submitDisabled) return;
          void flow.submit(tab, values, { role, country, language: lang, referralCode: referral });
        }}
      >
        {registering && (
          <>
            <RoleCards role={role} onChange={setRole} t={t} />
            <RegionChoices
              country={country}
              onCountry={setCountry}
              lang={lang}
              onLanguage={changeLang}
              t={t}
            />
          </>
        )}

        {fields.map((spec) => (
          <AuthInput
            key={spec.field}
            label={t(spec.label)}
            placeholder={t(spec.placeholder)}
            type={spec.type}
            autoComplete={spec.autoComplete}
            value={values[spec.field]}
            required={registering}
            message={registering && flow.fieldErrors[spec.field] ? t("auth_required_field") : null}
            onChange={(value) => type(spec.field, value)}
            onBlur={registering ? () => flow.checkField(spec.field, values[spec.field]) : undefined}
          />
        ))}

        {registering && <AgreementBox agreed={agreed} onChange={setAgreed} t={t} />}

        <button
          type="submit"
          className={`authdlg__submit${registering && !agreed ? " authdlg__submit--blocked" : ""}`}
          disabled={submitDisabled}
          aria-busy={flow.busy || undefined}
        >
          {flow.busy ? (
            <>
              <LoaderCircle className="authdlg__spinner" size={16} aria-hidden="true" />
              {t("auth_loading")}
            </>
          ) : (
            t(registering ? "auth_register_btn" : "auth_login_btn")
          )}
        </button>
      </form>

      <p className="authdlg__switch">
        {t(registering ? "auth_already_have_account" : "auth_no_account")}{" "}
        <button
          type="button"
          className="authdlg__link"
          onClick={() => switchTab(registering ? "login" : "register")}
        >
          {t(registering ? "auth_login" : "auth_register")}
        </button>
      </p>
    </div>
  );
}
