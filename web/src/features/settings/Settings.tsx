// The settings view: the account, the part of the negotiation strategy kept on the account, the
// model and key the user's agent runs on (kept on this device), the interface language and the
// update panel. The account's sections show only to a signed-in user.
import {
  Crown,
  KeyRound,
  Languages,
  Lightbulb,
  Lock,
  LogOut,
  Rocket,
  ShoppingCart,
  Store,
  UserRound,
} from "lucide-react";
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { storedLoginEmail, type UserRole } from "../../shared/gateway";
import { listLanguages, useLocale, type Translate } from "../../shared/i18n";
import { UpdatePanel } from "../../shared/update";
import type { ViewContext } from "../../shared/views";
import { ProductLogo } from "./ProductLogo";
import {
  avatarLetter,
  keyConfigured,
  keyPlaceholder,
  PROVIDERS,
  readModelSettings,
  writeModelSettings,
  type ModelSettings,
} from "./settingsRules";
import { SAVED_NOTICE_MS, StrategySection } from "./StrategySection";
import "./settings.css";

function Section({
  id,
  icon,
  title,
  children,
}: {
  id: string;
  icon: ReactNode;
  title: string;
  children: ReactNode;
}) {
  return (
    <section className="st-group" data-section={id} aria-labelledby={`st-head-${id}`}>
      <h2 className="st-group__title" id={`st-head-${id}`}>
        {icon}
        {title}
      </h2>
      {children}
    </section>
  );
}

function RoleBadge({ role, t }: { role: UserRole; t: Translate }) {
  const seller = role === "seller";
  const Icon = seller ? Store : ShoppingCart;
  return (
    <span className={`st-role st-role--${seller ? "seller" : "buyer"}`} data-role={role}>
      <Icon size={13} aria-hidden />
      {t(seller ? "settings_role_seller" : "settings_role_buyer")}
    </span>
  );
}

function SignInCard({ t, onSignIn }: { t: Translate; onSignIn(): void }) {
  return (
    <div className="st-card st-signin" data-testid="settings-sign-in">
      <Lock size={28} aria-hidden className="st-signin__icon" />
      <div className="st-signin__title">{t("settings_login_required")}</div>
      <p className="st-signin__desc">{t("settings_login_desc")}</p>
      <button type="button" className="st-button st-button--primary" onClick={onSignIn}>
        {t("auth_login_btn")}
      </button>
    </div>
  );
}

function AccountCard({ role, t, onSignOut }: { role: UserRole; t: Translate; onSignOut?: () => void }) {
  const [email] = useState(storedLoginEmail);
  return (
    <div className="st-card" data-testid="settings-account">
      <div className="st-profile">
        <span className="st-avatar" aria-hidden>
          {avatarLetter(email)}
        </span>
        <div className="st-profile__who">
          <div className="st-profile__email" data-field="email">
            {email || t("settings_no_email")}
          </div>
          <RoleBadge role={role} t={t} />
        </div>
        {/* Profile editing has no screen of its own yet. */}
        <button type="button" className="st-button">
          {`${t("settings_edit_profile")} →`}
        </button>
      </div>
      <div className="st-row">
        <span className="st-row__label">{t("settings_current_role")}</span>
        <RoleBadge role={role} t={t} />
      </div>
      {onSignOut ? (
        <div className="st-row">
          <button type="button" className="st-button st-button--danger" onClick={onSignOut}>
            <LogOut size={14} aria-hidden /> {t("settings_sign_out")}
          </button>
        </div>
      ) : null}
    </div>
  );
}

function ModelCard({
  model,
  onChange,
  t,
}: {
  model: ModelSettings;
  onChange(next: ModelSettings): void;
  t: Translate;
}) {
  const configured = keyConfigured(model.apiKey);
  return (
    <div className="st-card" data-testid="settings-model">
      <div className="st-field">
        <label htmlFor="st-provider">{t("settings_model_provider")}</label>
        <select
          id="st-provider"
          value={model.provider}
          onChange={(e) => onChange({ ...model, provider: e.target.value })}
        >
          {PROVIDERS.map((p) => (
            <option key={p.id} value={p.id}>
              {t(p.labelKey)}
            </option>
          ))}
        </select>
      </div>
      <div className="st-field">
        <label htmlFor="st-api-key">{t("settings_api_key")}</label>
        <input
          id="st-api-key"
          type="password"
          autoComplete="off"
          spellCheck={false}
          value={model.apiKey}
          placeholder={keyPlaceholder(model.provider)}
          onChange={(e) => onChange({ ...model, apiKey: e.target.value })}
        />
      </div>
      <div className="st-row" data-testid="settings-connection" data-configured={configured}>
        <span className="st-row__label">{t("settings_connection_status")}</span>
        <span className={`st-status st-status--${configured ? "on" : "off"}`}>
          <span className="st-status__dot" aria-hidden />
          {t(configured ? "settings_configured" : "settings_unconfigured")}
        </span>
      </div>
      <p className="st-hint">
        <Lightbulb size={14} aria-hidden /> {t("settings_api_key_hint")}
      </p>
    </div>
  );
}

function LanguageCard({
  selected,
  onSelect,
  t,
}: {
  selected: string;
  onSelect(code: string): void;
  t: Translate;
}) {
  const languages = useMemo(() => listLanguages(), []);
  return (
    <div className="st-card">
      <div className="st-field">
        <label htmlFor="st-language">
          {`${t("settings_ui_lang")} (${t("settings_lang_count", { n: languages.length })})`}
        </label>
        <select id="st-language" value={selected} onChange={(e) => onSelect(e.target.value)}>
          {languages.map((l) => (
            <option key={l.code} value={l.code}>
              {`${l.nativeName} (${l.name})`}
            </option>
          ))}
        </select>
      </div>
    </div>
  );
}

export default function Settings({ back, signedIn, role, requireSignIn, signOut }: ViewContext<"settings">) {
  const { t, lang, changeLang } = useLocale();
  const [model, setModel] = useState(readModelSettings);
  // Follows the interface language, whoever switches it; choosing here switches at once.
  const [selectedLang, setSelectedLang] = useState(lang);
  const [shownLang, setShownLang] = useState(lang);
  if (lang !== shownLang) {
    setShownLang(lang);
    setSelectedLang(lang);
  }

  const [saved, setSaved] = useState(false);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(savedTimer.current), []);

  const chooseLanguage = (code: string) => {
    setSelectedLang(code);
    if (code !== lang) changeLang(code);
  };

  const saveSettings = () => {
    // The model fields are on screen only for a signed-in user; nothing else may write them.
    if (signedIn) writeModelSettings(model);
    if (selectedLang !== lang) changeLang(selectedLang);
    setSaved(true);
    clearTimeout(savedTimer.current);
    savedTimer.current = setTimeout(() => setSaved(false), SAVED_NOTICE_MS);
  };

  return (
    <div className="st-view" data-testid="settings-view">
      <header className="st-header">
        <button type="button" className="st-back" onClick={back}>
          {`← ${t("back")}`}
        </button>
        <h1 className="st-title">{t("settings_settings")}</h1>
        <span className="st-header__logo">
          <ProductLogo size="small" />
        </span>
      </header>
      <div className="st-body">
        {signedIn ? (
          <>
            <Section id="account" icon={<UserRound size={16} aria-hidden />} title={t("settings_account")}>
              <AccountCard role={role} t={t} onSignOut={signOut} />
            </Section>
            <Section id="strategy" icon={<Crown size={16} aria-hidden />} title={t("settings_strategy")}>
              <StrategySection t={t} />
            </Section>
            <Section id="model" icon={<KeyRound size={16} aria-hidden />} title={t("settings_ai_config")}>
              <ModelCard model={model} onChange={setModel} t={t} />
            </Section>
          </>
        ) : (
          <SignInCard t={t} onSignIn={requireSignIn} />
        )}
        <Section id="language" icon={<Languages size={16} aria-hidden />} title={t("settings_language")}>
          <LanguageCard selected={selectedLang} onSelect={chooseLanguage} t={t} />
        </Section>
        <Section id="update" icon={<Rocket size={16} aria-hidden />} title={t("update_section")}>
          <div className="st-card">
            <UpdatePanel />
          </div>
        </Section>
        <button type="button" className="st-button st-button--primary st-button--wide" onClick={saveSettings}>
          {saved ? `✓ ${t("settings_saved")}` : t("settings_save")}
        </button>
      </div>
    </div>
  );
}
