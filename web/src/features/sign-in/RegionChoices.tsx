import { useId, useMemo } from "react";
import { countryOptions, listLanguages, type Translate } from "../../shared/i18n";
import { REGISTRATION_COUNTRIES } from "./registrationCountries";

/** Country and interface language, side by side on the registration tab. */
export function RegionChoices({
  country,
  onCountry,
  lang,
  onLanguage,
  t,
}: {
  country: string;
  onCountry: (code: string) => void;
  lang: string;
  onLanguage: (code: string) => void;
  t: Translate;
}) {
  const countryId = useId();
  const languageId = useId();
  // `t` is renewed when a language has finished loading, which is when names and collation change.
  const countries = useMemo(() => {
    void t;
    return countryOptions(REGISTRATION_COUNTRIES);
  }, [t]);
  const languages = useMemo(() => listLanguages(), []);
  return (
    <div className="authdlg__row">
      <div className="authdlg__field">
        <label htmlFor={countryId} className="authdlg__label">
          {t("auth_country")}
        </label>
        <select
          id={countryId}
          className="authdlg__input"
          value={country}
          onChange={(event) => onCountry(event.target.value)}
        >
          {countries.map((option) => (
            <option key={option.code} value={option.code}>
              {option.name}
            </option>
          ))}
        </select>
      </div>
      <div className="authdlg__field">
        <label htmlFor={languageId} className="authdlg__label">
          {t("select_language")}
        </label>
        <select
          id={languageId}
          className="authdlg__input"
          value={lang}
          onChange={(event) => onLanguage(event.target.value)}
        >
          {languages.map((language) => (
            <option key={language.code} value={language.code}>
              {`${language.nativeName} (${language.name})`}
            </option>
          ))}
        </select>
      </div>
    </div>
  );
}
