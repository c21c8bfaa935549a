// The globe's one doorway to localisation, so the scene code depends on three plain functions.
export { countryDisplayName, currentLanguage, onLanguageChange, translate } from "../../i18n";
