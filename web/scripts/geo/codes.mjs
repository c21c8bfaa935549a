// The code and language lists every generated geography file is built for.

const words = (text) => text.trim().split(/\s+/);

/**
 * Countries whose outline every build must have; the build writes an outline for every other
 * country of the source as well (`outlineSourceCodes`).
 */
export const OUTLINE_CODES = words(`
AD AE AF AL AM AO AQ AR AT AU AZ BA BB BD BE BF BG BH BI BJ BN BO BR BS BT BW BY BZ CA CD CF CG CH CI
CL CM CN CO CR CU CV CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FR GA GB GE GH GL GM GN GQ
GR GT GW GY HN HR HT HU ID IE IL IN IQ IR IS IT JM JO JP KE KG KH KI KM KP KR KW KZ LA LB LI LK LR LS
LT LU LV LY MA MD ME MG MK ML MM MN MR MT MU MV MW MX MY MZ NA NC NE NG NI NL NO NP NZ OM PA PE PG PH
PK PL PR PS PT PY QA RO RS RU RW SA SB SC SD SE SI SK SL SN SO SR SS SV SY SZ TD TF TG TH TJ TL TM TN
TO TR TT TW TZ UA UG US UY UZ VE VN VU XK YE ZA ZM ZW`);

/** Outline-only countries: too small or too remote for a useful region map. */
export const OUTLINE_ONLY = ["AQ", "FK", "KI", "MV", "XK"];

export const REGION_CODES = OUTLINE_CODES.filter((c) => !OUTLINE_ONLY.includes(c));

/** Region-name files also name the regions of these two, which have no region file. */
export const REGION_NAME_CODES = [...REGION_CODES, "FK", "XK"].sort();

/** Interface languages other than English; one region-name file each. */
export const REGION_NAME_LANGUAGES = words(`
af am ar as az be bg bn bs ca chr cs cy da de el es et eu fa fi fil fr fy ga gd gl gu he hi hr hu hy id
is it ja ka kk km kn ko kok ky lb lo lt lv mi mk ml mn mr ms mt my nb ne nl nn or pa pl ps pt qu ro ru
sa sk sl sq sr sr-latn sv sw ta te th tr tt ug uk ur uz vi zh`);

/** Languages whose region-name files also carry names not tied to a country. */
export const ALL_KEY_LANGUAGES = ["zh", "ja", "ko"];

/** Countries whose Japanese and Korean region names are built into the interface. */
export const BUILTIN_JA_KO_COUNTRIES = ["CN", "DE", "FR", "JP", "KR", "RU", "US"];

/** Countries whose regions are also named in their own language, with the Natural Earth column. */
export const NATIVE_NAME_COUNTRIES = {
  AE: "ar",
  AM: "hy",
  BG: "bg",
  BT: "dz",
  BY: "be",
  CN: "zh",
  CY: "el",
  DJ: "ar",
  DZ: "ar",
  EG: "ar",
  ER: "ti",
  GR: "el",
  IR: "fa",
  JP: "ja",
  KP: "ko",
  KR: "ko",
  KW: "ar",
  LY: "ar",
  NP: "ne",
  PK: "ur",
  QA: "ar",
  RS: "sr",
  RU: "ru",
  SA: "ar",
  SD: "ar",
  TH: "th",
  TJ: "tg",
  TW: "zh",
  UA: "uk",
  YE: "ar",
};
