// The globe's one doorway to localisation, so the scene code depends on three plain functions.
export {
  countryDisplayName,
  countryNameByCode,
  currentLanguage,
  onLanguageChange,
  translate,
} from "../../../shared/i18n";
