// The countries a new account can name, and which one the form starts on.

/** In this order before sorting by name. */
export const REGISTRATION_COUNTRIES: readonly string[] = (
  "CN US JP KR DE FR GB IT ES PT NL BE CH AT SE NO DK FI RU IN BR MX AU CA TR SA AE SG MY TH VN ID PH PL CZ HU " +
  "ZA EG NG AR CL CO PE IE NZ IL PK BD LK NP KZ UA RO GR BG HR RS KE ET TZ GH MA DZ TN IQ IR JO KW QA BH OM LB " +
  "UZ MM KH LA MN"
).split(" ");

const COUNTRY_BY_SYSTEM_LANGUAGE: Readonly<Record<string, string>> = {
  zh: "CN",
  en: "US",
  ja: "JP",
  ko: "KR",
  fr: "FR",
  de: "DE",
  es: "ES",
  pt: "BR",
  ru: "RU",
  ar: "SA",
  tr: "TR",
  vi: "VN",
};

/** The preset country for a detected system language; most of the service's users are in China. */
export function defaultCountryFor(systemLanguage: string): string {
  return Object.prototype.hasOwnProperty.call(COUNTRY_BY_SYSTEM_LANGUAGE, systemLanguage)
    ? COUNTRY_BY_SYSTEM_LANGUAGE[systemLanguage]
    : "CN";
}
