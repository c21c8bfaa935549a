export {
  currentLanguage,
  loadDictionary,
  onLanguageChange,
  setLanguage,
  translate,
  translateDynamic,
  weekdayName,
  type LanguageListener,
  type TranslateParams,
} from "./translate";
export type { Translate, TranslationKey } from "./keys";
export { countryDisplayName, countryNameByCode, countryOptions, type CountryOption } from "./countries";
export { detectLanguage, initLanguage, matchSystemLanguage } from "./startup";
export { isRightToLeft, listLanguages, type LanguageEntry } from "./languages";
export { followTextDirection } from "./textDirection";
export { LANGUAGE_CONFIRMED_KEY, isLanguageConfirmed, markLanguageConfirmed } from "./firstRun";
export { LanguagePicker, type LanguagePickerProps } from "./LanguagePicker";
export { localeAccessor, useLocale, type LocaleAccess } from "./useLocale";
